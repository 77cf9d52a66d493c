#pragma once
// Error texts of the SOAP runtime that mean the shop cannot be reached, timed out or answered
// with something that is no service reply.
#include <string>

namespace kva::session {

bool istTransportfehler(const std::string& fehlerText);

} // namespace kva::session
