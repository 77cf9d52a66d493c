#include "common/locale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kva {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Rewrites a C-locale number text ("1.5e+20") into this locale's form.
std::string localise(std::string s, char decimalSeparator) {
    for (char& c : s) {
        if (c == '.') {
            c = decimalSeparator;
        }
    }
    return s;
}

} // namespace

Locale Locale::german() {
    return Locale{};
}

// Builds a C-locale copy in c while checking the text. With a decimal comma, "1,5" becomes "1.5",
// while "1.5" stops at the point and is refused because i has not reached e. Digits on one side of
// the separator are enough, so ",5" is 0.5.
std::optional<double> Locale::parseDouble(std::string_view text) const {
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && text[b] == ' ') {
        ++b;
    }
    while (e > b && text[e - 1] == ' ') {
        --e;
    }
    std::string c; // the same number in C-locale form, checked character by character
    std::size_t i = b;
    if (i < e && (text[i] == '+' || text[i] == '-')) {
        c.push_back(text[i++]);
    }
    bool digits = false;
    bool separator = false;
    for (; i < e; ++i) {
        if (isDigit(text[i])) {
            digits = true;
            c.push_back(text[i]);
        } else if (text[i] == decimalSeparator && !separator) {
            separator = true;
            c.push_back('.');
        } else {
            break;
        }
    }
    if (!digits) {
        return std::nullopt;
    }
    if (i < e && (text[i] == 'e' || text[i] == 'E')) {
        c.push_back('e');
        ++i;
        if (i < e && (text[i] == '+' || text[i] == '-')) {
            c.push_back(text[i++]);
        }
        bool expDigits = false;
        for (; i < e && isDigit(text[i]); ++i) {
            expDigits = true;
            c.push_back(text[i]);
        }
        if (!expDigits) {
            return std::nullopt;
        }
    }
    if (i != e) {
        return std::nullopt;
    }
    char* end = nullptr;
    const double value = std::strtod(c.c_str(), &end);
    // A value too large for a double, such as 1E999, comes back from strtod as infinity and is
    // refused here.
    if (end != c.c_str() + c.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Tries 1 to 14 significant digits until the text reads back as the same double, else uses 15.
// 1500 stops at two digits as "1.5E+03"; exponent 3 then selects plain notation with max(0, 2 - 1
// - 3) = 0 decimals, giving "1500".
std::string Locale::formatGeneral(double value) const {
    if (std::isnan(value)) {
        return "NAN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "INF" : "-INF";
    }
    char buf[64];
    int precision = 1;
    for (; precision < 15; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*E", precision - 1, value);
        if (std::strtod(buf, nullptr) == value) {
            break;
        }
    }
    // Printed again because a loop that ran out leaves the 14-digit text in buf while precision is
    // 15.
    std::snprintf(buf, sizeof buf, "%.*E", precision - 1, value);
    const int exponent = std::atoi(std::strchr(buf, 'E') + 1);
    std::string s;
    if (exponent >= -5 && exponent < 15) {
        // Plain notation with just the digits needed.
        std::snprintf(buf, sizeof buf, "%.*f", std::max(0, precision - 1 - exponent), value);
        s = buf;
        // Zeros may go only after a decimal point; without this check 1500 would shrink to 15.
        if (s.find('.') != std::string::npos) {
            s.erase(s.find_last_not_of('0') + 1);
            if (s.back() == '.') {
                s.pop_back();
            }
        }
    } else {
        // Mantissa without trailing zeros, exponent without "+" and leading zeros: "1E20".
        std::string mantissa(buf, std::strchr(buf, 'E'));
        if (mantissa.find('.') != std::string::npos) {
            mantissa.erase(mantissa.find_last_not_of('0') + 1);
            if (mantissa.back() == '.') {
                mantissa.pop_back();
            }
        }
        s = mantissa + "E" + std::to_string(exponent);
    }
    return localise(s, decimalSeparator);
}

std::string Locale::formatFixed(double value, int decimals) const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return localise(buf, decimalSeparator);
}

// Reads sign, prefix and digits in that order, so "-$10" is -16. A sign or prefix with no digits
// after it, and trailing blanks, give nullopt.
std::optional<std::int32_t> parseInt32(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == text.size()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (isDigit(c)) {
            digit = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return std::nullopt;
        }
        value = value * base + digit;
        // The limit is one above the largest positive result so that -2147483648 can pass; the
        // check after the loop refuses 2147483648 without a minus. Stopping here also keeps long
        // digit runs from overflowing the 64-bit value.
        if (value > 0x80000000LL) {
            return std::nullopt;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > 0x7FFFFFFFLL || value < -0x80000000LL) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

} // namespace kva
