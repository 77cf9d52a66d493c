#pragma once
// HTTP(S) client port. Every exchange has a connection and a receive time-out, so a dead shop
// never hangs the host. Failures raise KvaError with a German text; the texts contain the words
// the entry points map to the offline message: "Zeitlimit" for a time-out.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/input_stream.h"

namespace kva::platform {

struct HttpOptions {
    // Explicit proxy "host:port"; empty means the system's proxy settings (Linux: the usual
    // environment variables; Windows: the user's settings).
    std::string proxy;
    int connectTimeoutMs = 15000;
    // Longest wait for the next piece of the answer.
    int receiveTimeoutMs = 60000;
    // A PEM file of certificate authorities trusted for https in addition to the system's
    // roots (Linux; tests trust a CA they made). Empty: the system's roots only. The Windows
    // implementation trusts the system's certificate store only and ignores it.
    std::string extraCaFile;
};

struct HttpRequest {
    std::string method = "GET"; // "GET" or "POST"
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

// The answer of an exchange; its body is read as a stream while it arrives.
class HttpResponse : public InputStream {
public:
    virtual int status() const = 0;
    // The value of a response header (case-insensitive name); empty when missing.
    virtual std::string header(const std::string& name) const = 0;
};

// Sends the request and returns once the status line and headers have arrived.
std::unique_ptr<HttpResponse> httpSend(const HttpRequest& request, const HttpOptions& options);

} // namespace kva::platform
