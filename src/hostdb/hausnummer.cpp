#include "hostdb/hausnummer.h"

namespace kva::hostdb {

std::string Trenne_Hausnummer(const std::string& text, HausnummerTeil teil) {
    // In UTF-8 the bytes '0' to '9' only ever stand for those digits.
    const std::size_t digit = text.find_first_of("0123456789");
    if (teil == HausnummerTeil::Strasse) {
        return digit == std::string::npos ? text : text.substr(0, digit);
    }
    return digit == std::string::npos ? std::string() : text.substr(digit);
}

} // namespace kva::hostdb
