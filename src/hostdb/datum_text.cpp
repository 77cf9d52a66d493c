#include "hostdb/datum_text.h"

#include <cstdio>

#include "ports/environment.h"

namespace kva::hostdb {
namespace {

// Pads with zeros but never shortens: 5 with width 2 gives "05", 12 with width 1 stays "12".
std::string digits(int value, std::size_t width) {
    std::string s = std::to_string(value);
    if (s.size() < width) {
        s.insert(0, width - s.size(), '0');
    }
    return s;
}

// Replaces the runs of pattern letters (d, M, y, h, H, m, s, t) by the value's parts; every
// other character is copied. A pattern with an AM/PM mark ("h:mm:ss tt") counts "h" hours on the
// 12-hour clock, as the mark needs; "t" is "A" or "P", "tt" "AM" or "PM".
std::string applyPattern(const std::string& pattern, const DbTimestamp& v) {
    const bool twelveHours = pattern.find('t') != std::string::npos;
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        std::size_t n = 1;
        while (i + n < pattern.size() && pattern[i + n] == c) {
            ++n;
        }
        switch (c) {
        case 'd':
            out += digits(v.day, n);
            break;
        case 'M':
            out += digits(v.month, n);
            break;
        case 'y':
            out += n <= 2 ? digits(v.year % 100, 2) : digits(v.year, 4);
            break;
        case 'h':
            out += digits(twelveHours && v.hour % 12 == 0 ? 12
                          : twelveHours                   ? v.hour % 12
                                                          : v.hour,
                          n);
            break;
        case 'H':
            out += digits(v.hour, n);
            break;
        case 't':
            out += std::string(v.hour < 12 ? "AM" : "PM").substr(0, n == 1 ? 1 : 2);
            break;
        case 'm':
            out += digits(v.minute, n);
            break;
        case 's':
            out += digits(v.second, n);
            break;
        default:
            out.append(n, c);
            break;
        }
        i += n;
    }
    return out;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads the text along the pattern: letter runs take numbers (at most as many digits as the
// run is long, at least one; four for a year run of more than two letters), "t" runs take AM
// or PM ("t" alone A or P), every other pattern character must stand in the text as it is.
bool readPattern(const std::string& pattern, const std::string& text, std::size_t& at,
                 DbTimestamp& v) {
    bool pm = false, am = false;
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        std::size_t n = 1;
        while (i + n < pattern.size() && pattern[i + n] == c) {
            ++n;
        }
        i += n;
        if (c == 't') {
            const std::size_t length = n == 1 ? 1 : 2;
            const std::string mark = text.substr(at, length);
            am = mark == std::string("AM").substr(0, length) ||
                 mark == std::string("am").substr(0, length);
            pm = mark == std::string("PM").substr(0, length) ||
                 mark == std::string("pm").substr(0, length);
            if (!am && !pm) {
                return false;
            }
            at += length;
            continue;
        }
        int* target = c == 'd'                 ? &v.day
                      : c == 'M'               ? &v.month
                      : c == 'y'               ? &v.year
                      : (c == 'h' || c == 'H') ? &v.hour
                      : c == 'm'               ? &v.minute
                      : c == 's'               ? &v.second
                                               : nullptr;
        if (!target) {
            if (at >= text.size() || text[at] != c) {
                return false;
            }
            ++at;
            continue;
        }
        const std::size_t most = c == 'y' && n > 2 ? 4 : std::max<std::size_t>(n, 2);
        std::size_t digits = 0;
        int value = 0;
        while (digits < most && at < text.size() && isDigit(text[at])) {
            value = value * 10 + (text[at++] - '0');
            ++digits;
        }
        if (digits == 0) {
            return false;
        }
        *target = c == 'y' && digits <= 2 ? 2000 + value : value;
    }
    if (pm && v.hour < 12) {
        v.hour += 12;
    }
    if (am && v.hour == 12) {
        v.hour = 0;
    }
    return true;
}

} // namespace

std::optional<DbTimestamp> parseDatumZeit(const Locale& locale, const std::string& text) {
    DbTimestamp v;
    std::size_t at = 0;
    if (!readPattern(locale.shortDateFormat, text, at, v)) {
        return std::nullopt;
    }
    // Text that ends after the date is accepted, and the time parts keep the initial values of
    // DbTimestamp. Otherwise exactly one blank must follow, and then a time that reaches the end
    // of the text.
    if (at < text.size()) {
        if (text[at] != ' ') {
            return std::nullopt;
        }
        ++at;
        if (!readPattern(locale.longTimeFormat, text, at, v) || at != text.size()) {
            return std::nullopt;
        }
    }
    // The patterns check just the shape of the text; the ranges are checked here, so month 13 or
    // hour 24 gives no value.
    const bool valid = v.month >= 1 && v.month <= 12 && v.day >= 1 && v.day <= 31 && v.hour < 24 &&
                       v.minute < 60 && v.second < 60;
    return valid ? std::optional<DbTimestamp>(v) : std::nullopt;
}

std::string formatDatum(const Locale& locale, const DbTimestamp& value) {
    return applyPattern(locale.shortDateFormat, value);
}

std::string formatDatumZeit(const Locale& locale, const DbTimestamp& value) {
    return formatDatum(locale, value) + " " + applyPattern(locale.longTimeFormat, value);
}

DbTimestamp heute() {
    DbTimestamp tag = jetzt();
    tag.hour = tag.minute = tag.second = 0;
    return tag;
}

DbTimestamp jetzt() {
    // The clock is read once, so date and time belong to the same moment. The parts are passed by
    // position and must follow the member order of DbTimestamp.
    const platform::DateTime now = platform::localNow();
    return DbTimestamp{now.year, now.month, now.day, now.hour, now.minute, now.second};
}

} // namespace kva::hostdb
