/*
 * Turns an event into the text line that the file appender writes. format joins nine fields and
 * passes the free texts through field(), so a reader can split the line at "|" and find each value
 * at a fixed position. formatShortDate also supplies the day for log file names and for the rename
 * check.
 */
#include "logging/nx_formater.h"

#include <cstdio>

#include "common/text.h"

namespace kva::logging {

namespace {

// The separator may not appear inside a field.
std::string field(const std::string& value) {
    return text::replaceAll(value, "|", "-");
}

} // namespace

const char* levelWord(TNxLoggerLevel level, bool withException) {
    switch (level) {
    case NXLL_TRACE:
        return "trace";
    case NXLL_DEBUG:
        return "debug";
    case NXLL_INFO:
        return "info";
    case NXLL_WARN:
        return "warn";
    case NXLL_ERROR:
        return withException ? "exception" : "error";
    case NXLL_FATAL:
        return "fatal";
    }
    return "";
}

std::string formatShortDate(const platform::DateTime& t) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d.%02d.%02d", t.year, t.month, t.day);
    return buffer;
}

std::string formatTimestamp(const platform::DateTime& t) {
    const std::string date = formatShortDate(t);
    // One millisecond after midnight the text already ends in " 00:00:00.001"; only the exact zero
    // gives the bare date.
    if (t.hour == 0 && t.minute == 0 && t.second == 0 && t.millisecond == 0) {
        return date;
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, " %02d:%02d:%02d.%03d", t.hour, t.minute, t.second,
                  t.millisecond);
    return date + buffer;
}

std::string TNxLogFormaterDefault::format(const TNxLoggerMessage& event) const {
    std::string level = levelWord(event.fLevel, event.fException);
    // The module shares the level's field: an error with module "db" gives "error.db", without a
    // module just "error".
    if (!event.fModule.empty()) {
        level += "." + field(event.fModule);
    }
    return field(event.fApplicationId) + "|" + formatTimestamp(event.fTimestamp) + "|" + level +
           "|" + field(event.fMessage) + "|" + field(event.fInstanceId) + "|" +
           field(event.fLogUser) + "|" + field(event.fCategory) + "|" + field(event.fLanguage) +
           "|" + field(event.fThreadId);
}

} // namespace kva::logging
