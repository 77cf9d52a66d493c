#pragma once
// What the user reads when a map or download call fails.
#include <string>

namespace kva::library {

// Texts of the SOAP runtime for an unreachable or misbehaving shop become the offline message;
// every other text stays as it is.
std::string meldungFuerFehler(const std::string& fehlerText);

// The text of the error box of the map and download calls and of a failed factor call.
std::string fehlerboxText(const std::string& meldung);

} // namespace kva::library
