#pragma once
// Finds the endpoint of one port of one service in a service description (WSDL 1.1).
#include <string>

#include "ports/input_stream.h"

namespace kva::shop {

// The soap:address location of port in service; raises KvaError (text contains "WSDL") when
// the description is malformed, lacks the port or gives no http(s) address.
std::string readWsdlEndpoint(platform::InputStream& input, const std::string& service,
                             const std::string& port);

} // namespace kva::shop
