#pragma once
// What every exchange with the shop shares: the text that names a failed exchange, the limits
// from the configuration, and the answer body whose read failures count as transport failures.
#include <functional>
#include <string>

#include "common/error.h"
#include "ports/input_stream.h"

namespace kva::shop {

// A failure of the transport, already carrying the exchange's suffix.
class TransportError : public KvaError {
public:
    using KvaError::KvaError;
};

// " - URL:<endpoint> - SOAPAction:\"\"": appended to transport failures, so that the entry
// points recognise an unreachable shop.
std::string exchangeSuffix(const std::string& endpoint);

// A purchase request may have reached the shop, but its answer was lost or could not be read;
// the text is the technical one with the exchange's suffix.
class KaufAntwortVerloren : public KvaError {
public:
    using KvaError::KvaError;
};

// Passes the body through; a failure while reading raises TransportError with the suffix. A body
// cut off at the HTTP level ends the input instead, and cutOff() then tells why. A refusal of
// the size limit passes unchanged: it is no sign of an unreachable shop.
class TransportStream : public platform::InputStream {
public:
    TransportStream(platform::InputStream& body, std::string suffix)
        : body_(body), suffix_(std::move(suffix)) {}
    std::size_t read(char* buffer, std::size_t size) override;
    std::size_t sizeHint() const override { return body_.sizeHint(); }
    bool lends() const override { return body_.lends(); }
    std::size_t lend(const platform::LentPieceTaker& take) override;

    // Why the body ended early; empty when it came whole.
    const std::string& cutOff() const { return cutOff_; }

private:
    // Runs a read of the body with its failures turned as described above.
    std::size_t passFailures(const std::function<std::size_t()>& read);

    platform::InputStream& body_;
    std::string suffix_;
    std::string cutOff_;
};

// Runs read over the body. A body cut at the HTTP level (too few bytes, a broken chunk, a lost
// connection) ends in the same error as an answer whose XML ends early, whatever read made of the
// shortened input. Running out of memory becomes a German error.
void readAnswer(TransportStream& body, const std::function<void()>& read);

// An error text of the shop (a fault string) cut to a length a message box and a log line can
// show.
std::string readableShopText(const std::string& text);

// Longest shop error text kept, in characters.
inline constexpr std::size_t kReadableShopTextLength = 500;

} // namespace kva::shop
