#include "hostdb/datum_text.h"

#include <cstdio>

#include "platform/environment.h"

namespace kva::hostdb {
namespace {

std::string digits(int value, std::size_t width) {
    std::string s = std::to_string(value);
    if (s.size() < width) {
        s.insert(0, width - s.size(), '0');
    }
    return s;
}

// Replaces the runs of pattern letters (d, M, y, h, m, s) by the value's parts; every other
// character is copied.
std::string applyPattern(const std::string& pattern, const DbTimestamp& v) {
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
        case 'H':
            out += digits(v.hour, n);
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

} // namespace

std::string formatDatum(const Locale& locale, const DbTimestamp& value) {
    return applyPattern(locale.shortDateFormat, value);
}

std::string formatDatumZeit(const Locale& locale, const DbTimestamp& value) {
    return formatDatum(locale, value) + " " + applyPattern(locale.longTimeFormat, value);
}

DbTimestamp heute() {
    const platform::DateTime now = platform::localNow();
    return DbTimestamp{now.year, now.month, now.day, 0, 0, 0};
}

} // namespace kva::hostdb
