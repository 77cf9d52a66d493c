#pragma once
// HTTP(S) client port. Every exchange has a connection and a receive time-out and an overall
// deadline, so a dead or dripping shop never holds the host. Failures raise KvaError with a
// German text; the texts contain the words the entry points map to the offline message:
// "Zeitlimit" for a time-out.
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/error.h"
#include "ports/input_stream.h"

namespace kva::platform {

struct HttpOptions {
    // Explicit proxy "host:port"; empty means the system's proxy settings (Linux: the usual
    // environment variables; Windows: the user's settings).
    std::string proxy;
    int connectTimeoutMs = 15000;
    // Longest wait for the next piece of the answer.
    int receiveTimeoutMs = 60000;
    // Longest time of a whole exchange, from sending the request to the answer's last byte.
    int totalTimeoutMs = 600000;
    // Largest answer body accepted, in bytes.
    std::size_t maxBodyBytes = std::size_t{256} * 1024 * 1024;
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
    // False for a request that must reach the server at most once (it buys): it goes over a
    // connection of its own, never a kept-alive one that could turn out dead, so the transport has
    // no reason to send it again; a failure after it may have arrived raises HttpAnswerLostError.
    bool idempotent = true;
};

// The body of an answer ended before it was complete: fewer bytes than its Content-Length, a
// broken chunked encoding, or the connection lost in the middle of the body.
class HttpCutOffError : public KvaError {
public:
    using KvaError::KvaError;
};

// A request that is not idempotent may have reached the server, but no answer came (the
// connection ended or timed out after the request was sent). It is never sent again.
class HttpAnswerLostError : public KvaError {
public:
    using KvaError::KvaError;
};

// The answer announced or brought more than HttpOptions::maxBodyBytes.
class HttpTooLargeError : public KvaError {
public:
    using KvaError::KvaError;
};

// The answer of an exchange; its body is read as a stream while it arrives.
class HttpResponse : public InputStream {
public:
    virtual int status() const = 0;
    // The value of a response header (case-insensitive name); empty when missing.
    virtual std::string header(const std::string& name) const = 0;
};

// Exchanges that share kept-alive connections: the requests of one exported call go over one
// connection per server. One exchange at a time: the previous response must be destroyed before
// the next send, and no response may outlive its session.
class HttpSession {
public:
    virtual ~HttpSession() = default;
    // Sends the request and returns once the status line and headers have arrived.
    virtual std::unique_ptr<HttpResponse> send(const HttpRequest& request,
                                               const HttpOptions& options) = 0;
};

std::unique_ptr<HttpSession> createHttpSession();

// One exchange in a session of its own.
std::unique_ptr<HttpResponse> httpSend(const HttpRequest& request, const HttpOptions& options);

// The text of a size refusal, shared by both targets.
std::string tooLargeText(std::size_t maxBodyBytes);

} // namespace kva::platform
