/*
 * Rounds decimal numbers by working on their printed digits: the value is printed, cut at the
 * wanted place, carried by hand and parsed again.
 */
#include "hostdb/OV_Mathe.h"

#include <charconv>
#include <cmath>
#include <string>

namespace kva::hostdb {

double Runden(int n, double x) {
    if (!std::isfinite(x)) {
        return x;
    }
    // The 15 significant digits a number-to-text conversion prints.
    char buffer[64];
    // For Runden(2, 1.005) this prints 1.00500000000000e+00. keep becomes 0 + 2 + 1 = 3, kept is
    // "100", the next digit 5 rounds it up to "101", and "101e-2" gives 1.01.
    const auto printed = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x),
                                       std::chars_format::scientific, 14);
    const std::string s(buffer, printed.ptr);
    const std::size_t e = s.find('e');
    std::string digits = s.substr(0, 1) + s.substr(2, e - 2); // 15 digits without the point
    const int exponent = std::stoi(s.substr(e + 1));
    // digits[i] has the weight 10^(exponent - i); keep those down to 10^-n.
    const int keep = exponent + n + 1;
    // The first digit lies more than one place below the last kept one, so it cannot round up:
    // 0.0006 with n = 2 gives keep = -1. The test must also precede the conversion of keep to an
    // unsigned size.
    if (keep < 0) {
        return 0.0;
    }
    std::string kept = digits.substr(0, std::min<std::size_t>(keep, digits.size()));
    // Beyond the 15 printed digits zeros are filled in, so that the exponent -n still fits.
    kept.append(keep > static_cast<int>(kept.size()) ? keep - kept.size() : 0, '0');
    const bool roundUp = keep < static_cast<int>(digits.size()) && digits[keep] >= '5';
    if (roundUp) {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[i] == '9') {
            kept[i--] = '0';
        }
        if (i >= 0) {
            ++kept[i];
        } else {
            // The carry ran past the first digit: 9.96 with n = 1 turns "99" into "00" and then
            // "100", which is 10.0. With keep = 0 this also turns 0.006 into 0.01 for n = 2.
            kept.insert(kept.begin(), '1');
        }
    }
    if (kept.empty()) {
        return 0.0;
    }
    const std::string text = kept + "e" + std::to_string(-n);
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return x < 0 ? -value : value;
}

double RundenMult(int n, double a, double b) {
    // Rounding the factors first changes results: for n = 2, 1.005 times 2 gives 1.01 * 2 = 2.02,
    // not 2.01.
    return Runden(n, Runden(n, b) * Runden(n, a));
}

bool IstNull(double x) {
    return std::fabs(x) < 0.00001;
}

} // namespace kva::hostdb
