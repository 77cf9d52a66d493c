#pragma once
// Writing the shop's answers: the records in the field order of the shop's schema, whatever
// order the scenario lists them in, inside a SOAP 1.1 envelope.
#include <string>

#include "generated_files.h"

namespace shopsim {

// The "return" elements of a result of the given type, from a scenario value. type is
// "string", "boolean", "int", "base64Binary", "status", a record name ("dienstleistungWS",
// "kartenWS", "standortWS", "stringStatusWS", "byteArrayStatusWS") or "list:" and a record name.
std::string renderReturn(const Json& value, const std::string& type);

// The whole answer of operation, with returns as body of its "...Response" element.
std::string responseEnvelope(const std::string& ns, const std::string& operation,
                             const std::string& returns);
std::string faultEnvelope(const std::string& faultstring);

std::string xmlEscape(const std::string& text);

} // namespace shopsim
