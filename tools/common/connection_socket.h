#pragma once
// The socket of a request's connection, for the test servers' faults below the HTTP level. The
// server library does not hand out its sockets, so the socket is found by the two port numbers
// of the connection.
#include <sys/socket.h>
#include <unistd.h>

#include <netinet/in.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include <httplib.h>

namespace testservers {

inline int portOf(int fd, bool peer) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int failed = peer ? getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length)
                            : getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    if (failed != 0 || address.ss_family != AF_INET) {
        return -1;
    }
    return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

// -1 when the connection is gone.
inline int socketOf(const httplib::Request& request) {
    for (int fd = 3; fd < 4096; ++fd) {
        if (portOf(fd, true) == request.remote_port && portOf(fd, false) == request.local_port) {
            return fd;
        }
    }
    return -1;
}

// Makes the server's close of the connection a reset (RST) instead of an orderly end.
inline void resetOnClose(const httplib::Request& request) {
    const int fd = socketOf(request);
    if (fd < 0) {
        return;
    }
    linger abort{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
}

// Writes bytes on the connection past the server library's framing (a broken chunk).
inline void writeRaw(const httplib::Request& request, const std::string& bytes) {
    const int fd = socketOf(request);
    if (fd >= 0) {
        [[maybe_unused]] const auto written = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
}

// Ends the connection without an answer.
inline void dropConnection(const httplib::Request& request) {
    const int fd = socketOf(request);
    if (fd >= 0) {
        shutdown(fd, SHUT_RDWR);
    }
}

// The body, cut after `sent` bytes, in the way `kind` names: "short" announces the whole length
// and ends the connection early, "reset" does the same with a reset, "brokenchunk" sends chunks
// and then bytes that are no chunk.
inline void serveCutBody(const httplib::Request& request, httplib::Response& response,
                         const std::string& kind, const std::string& body, std::size_t sent,
                         const std::string& contentType) {
    const std::string head = body.substr(0, std::min(sent, body.size()));
    if (kind == "brokenchunk") {
        response.set_chunked_content_provider(
            contentType, [head, &request](std::size_t, httplib::DataSink& sink) {
                sink.write(head.data(), head.size());
                writeRaw(request, "zz-no-chunk\r\n");
                return false;
            });
        return;
    }
    const bool reset = kind == "reset";
    response.set_content_provider(
        body.size(), contentType,
        [head, reset, &request](std::size_t, std::size_t, httplib::DataSink& sink) {
            sink.write(head.data(), head.size());
            if (reset) {
                // The client has read the headers and the first bytes before the reset comes
                // (a reset makes the client's system drop what it has not read yet).
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                resetOnClose(request);
            }
            return false;
        });
}

} // namespace testservers
