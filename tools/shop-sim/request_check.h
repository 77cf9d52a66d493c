#pragma once
// Holds a request's records to the shop's schema, as a strict server would: every element known,
// the fields in wire order, each at most once unless it is a list, the required ones present.
#include <string>

#include "xml_request.h"

namespace shopsim {

// What is wrong with the records among the operation's parameters; empty when they fit.
std::string recordProblem(const XmlNode& operation);

} // namespace shopsim
