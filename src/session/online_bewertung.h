#pragma once
// Number texts of the online valuation's results.
#include <string>

namespace kva::session {

// A market value as the shop writes it ("1.234.567,89", "123.456,78", "950,5", "1.234") turned
// into a number text with a decimal point ("1234567.89"): with a comma, every "." before it
// groups thousands and the comma is the decimal separator; without one, dots that each stand
// before exactly three digits group thousands, and any other text (already "123456.78") stays.
std::string normalisiereZahl(const std::string& text);

} // namespace kva::session
