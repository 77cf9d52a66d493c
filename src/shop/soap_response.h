#pragma once
// Reads a SOAP 1.1 answer: a fault becomes an error with its fault string, the operation's
// "...Response" element goes to readResponse, anything that is not SOAP becomes an error that
// names the HTTP status and content type.
#include <functional>
#include <string>

#include "ports/input_stream.h"
#include "shop/soap_reader.h"

namespace kva::shop {

struct AnswerInfo {
    int httpStatus = 0;
    std::string contentType;
    // Appended to the text of an answer that is not SOAP (names the exchange).
    std::string suffix;
};

void readSoapResponse(platform::InputStream& body, const std::string& operation,
                      const AnswerInfo& info, const std::function<void(SoapReader&)>& readResponse,
                      const Base64Following* following = nullptr);

} // namespace kva::shop
