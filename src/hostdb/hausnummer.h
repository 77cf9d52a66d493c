#pragma once
// Street and house number of an address whose street may carry the number.
#include <string>

namespace kva::hostdb {

enum class HausnummerTeil { Strasse, Hausnummer };

// Splits at the first digit 0 to 9: the street part is what comes before it (the whole text when
// there is none), the house-number part the rest (empty when there is no digit).
std::string Trenne_Hausnummer(const std::string& text, HausnummerTeil teil);

} // namespace kva::hostdb
