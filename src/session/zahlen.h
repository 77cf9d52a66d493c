#pragma once
// Number texts of the session: ids and values from the host and the job database, numbers from
// the shop.
#include <optional>
#include <string>
#include <string_view>

namespace kva::session {

// A decimal id or code as the host passes it; a text that is not a whole number is a KvaError.
int alsGanzzahl(const std::string& text);
// A number in the local number format; a text that is not one is a KvaError.
double alsZahl(const std::string& text);
// A number text of the shop (decimal point) read as the number it denotes.
double shopZahl(const std::string& text);
// A value the shop delivered, when it is one: nothing for an empty text, a text that is no
// number, and infinite or undefined numbers.
std::optional<double> shopWert(const std::string& text);
// The first "," becomes "." (local format to the shop's).
std::string mitDezimalpunkt(std::string_view text);
// The first "." becomes "," (the shop's format to the host's notice texts).
std::string mitDezimalkomma(std::string_view text);

} // namespace kva::session
