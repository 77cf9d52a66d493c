#pragma once
// Number and date formats as the hosts see them. Every "read in the local number format" and
// every general-format number text goes through a Locale, never through the C locale.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kva {

struct Locale {
    char decimalSeparator = ',';
    char thousandsSeparator = '.';
    std::string shortDateFormat = "dd.MM.yyyy";
    std::string longTimeFormat = "hh:mm:ss";

    // German settings: the default on Linux and what the hosts run under.
    static Locale german();
    // The process's locale: read from the user's settings on Windows, German on Linux.
    static const Locale& current();
    // Replaces the process's locale (tests).
    static void setCurrent(const Locale& locale);

    // A decimal number in this locale: optional blanks around it, optional sign, digits with
    // at most one decimal separator, optional exponent. No thousands separators. Empty on failure.
    std::optional<double> parseDouble(std::string_view text) const;
    // The shortest general-format text (at most 15 significant digits) with this locale's
    // decimal separator, e.g. 1,25 or 1500 or 1E20.
    std::string formatGeneral(double value) const;
    // A fixed number of decimals, no thousands separators.
    std::string formatFixed(double value, int decimals) const;
};

// A signed 32-bit integer as the hosts' StrToInt reads it: optional leading blanks, optional
// sign, decimal digits, or hexadecimal with "$" or "0x". Empty on failure or overflow.
std::optional<std::int32_t> parseInt32(std::string_view text);

} // namespace kva
