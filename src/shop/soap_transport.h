#pragma once
// What every exchange with the shop shares: the text that names a failed exchange, and the
// answer body whose read failures count as transport failures.
#include <string>

#include "common/error.h"
#include "platform/input_stream.h"

namespace kva::shop {

// A failure of the transport, already carrying the exchange's suffix.
class TransportError : public KvaError {
public:
    using KvaError::KvaError;
};

// " - URL:<endpoint> - SOAPAction:\"\"": appended to transport failures, so that the entry
// points recognise an unreachable shop.
std::string exchangeSuffix(const std::string& endpoint);

// Passes the body through; a failure while reading raises TransportError with the suffix.
class TransportStream : public platform::InputStream {
public:
    TransportStream(platform::InputStream& body, std::string suffix)
        : body_(body), suffix_(std::move(suffix)) {}
    std::size_t read(char* buffer, std::size_t size) override;
    std::size_t sizeHint() const override { return body_.sizeHint(); }

private:
    platform::InputStream& body_;
    std::string suffix_;
};

} // namespace kva::shop
