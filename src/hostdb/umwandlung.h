#pragma once
// Conversions of texts the host or the user gave into numbers, raising the conversion error with
// the German text the hosts show when the text is not a number.
#include <cstdint>
#include <string>

namespace kva::hostdb {

std::int32_t textZuInteger(const std::string& text);
// Read in the local number format.
double textZuZahl(const std::string& text);
// Read with "." as decimal separator (numbers that travel between flows and shop).
double punktTextZuZahl(const std::string& text);

} // namespace kva::hostdb
