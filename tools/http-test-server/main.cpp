// A loopback HTTP server for the contract tests of the Http port. It picks a free port, prints
// "PORT <n>" and serves until it is killed.
//
//   http-test-server                    origin server (endpoints below)
//   http-test-server --proxy            plain HTTP forward proxy for absolute-URI requests; every
//                                       answer it relays carries "X-Test-Proxy: used"
//   http-test-server --tls CERT KEY     the origin endpoints over HTTPS with the given certificate
//
// Origin endpoints:
//   /echo            GET or POST: "<method>\n", one "<name>: <value>\n" per request header, an
//                    empty line, then the request body
//   /status/<n>      answers with status n
//   /slow?ms=<n>     waits n ms before the headers
//   /stall           sends the headers, then no data
//   /big?bytes=<n>   streams n bytes: byte i is 'a' + i % 26 (&chunked=1: without a length)
//   /port            the client's port number: requests of one connection share it
//   /truncated       announces 1000 bytes, sends 100 and closes
//   /reset           announces 1000 bytes, sends 100 and resets the connection
//   /brokenchunk     a chunked body whose second chunk is no chunk
//   /drip?ms=<n>     "drip" one byte every n ms
//   /badlength       a status line and headers of its own whose Content-Length is no number
//   /hangup?key=<k>  POST: reads the request whole, then closes the connection without an answer
//   /hangups?key=<k> how many requests /hangup saw with that key
//   /tls-session     over HTTPS: "resumed" when the connection's handshake resumed an earlier
//                    TLS session, "full" when it made a new one
#include <httplib.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "../common/connection_socket.h"

namespace {

constexpr auto kStallTime = std::chrono::seconds(30);

std::size_t numberParameter(const httplib::Request& request, const char* name,
                            std::size_t fallback) {
    if (!request.has_param(name)) {
        return fallback;
    }
    return static_cast<std::size_t>(std::stoull(request.get_param_value(name)));
}

std::string lowerAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// httplib lists the socket addresses among the request headers.
bool isSocketEntry(const std::string& name) {
    const std::string lower = lowerAscii(name);
    return lower == "local_addr" || lower == "local_port" || lower == "remote_addr" ||
           lower == "remote_port";
}

void echo(const httplib::Request& request, httplib::Response& response) {
    std::string text = request.method + "\n";
    for (const auto& [name, value] : request.headers) {
        if (!isSocketEntry(name)) {
            text += name + ": " + value + "\n";
        }
    }
    text += "\n" + request.body;
    response.set_content(text, "text/plain");
}

void tlsSession(const httplib::Request& request, httplib::Response& response) {
    if (request.ssl == nullptr) {
        response.status = 404;
        return;
    }
    const bool resumed = SSL_session_reused(request.ssl) == 1;
    response.set_content(resumed ? "resumed" : "full", "text/plain");
}

void addOriginRoutes(httplib::Server& server) {
    server.Get("/echo", echo);
    server.Get("/tls-session", tlsSession);
    server.Post("/echo", echo);
    const auto status = [](const httplib::Request& request, httplib::Response& response) {
        response.status = std::stoi(request.matches[1]);
        response.set_content("status " + std::to_string(response.status), "text/plain");
    };
    server.Get(R"(/status/(\d{3}))", status);
    server.Post(R"(/status/(\d{3}))", status);
    server.Get("/slow", [](const httplib::Request& request, httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::milliseconds(numberParameter(request, "ms", 0)));
        response.set_content("slow", "text/plain");
    });
    server.Get("/stall", [](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(10, "text/plain",
                                      [](std::size_t, std::size_t, httplib::DataSink&) {
                                          std::this_thread::sleep_for(kStallTime);
                                          return false;
                                      });
    });
    server.Get("/big", [](const httplib::Request& request, httplib::Response& response) {
        const std::size_t total = numberParameter(request, "bytes", 0);
        const auto piece = [total](std::size_t offset, httplib::DataSink& sink) {
            std::string part(std::min<std::size_t>(total - offset, 32 * 1024), '\0');
            for (std::size_t i = 0; i < part.size(); ++i) {
                part[i] = static_cast<char>('a' + (offset + i) % 26);
            }
            if (part.empty()) {
                sink.done();
                return true;
            }
            return sink.write(part.data(), part.size());
        };
        if (numberParameter(request, "chunked", 0) != 0) {
            response.set_chunked_content_provider("application/octet-stream", piece);
            return;
        }
        response.set_content_provider(
            total, "application/octet-stream",
            [piece](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                return piece(offset, sink);
            });
    });
    // A SOAP answer that carries a product of bytes base64 characters (a multiple of 4, from the
    // letters of /big) in its "ergebnis" element.
    server.Get("/product", [](const httplib::Request& request, httplib::Response& response) {
        const std::size_t characters = numberParameter(request, "bytes", 0);
        const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><S:Envelope "
                                 "xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/"
                                 "\"><S:Body><ns2:getErgebnisResponse "
                                 "xmlns:ns2=\"http://webservice.example/\"><return><ergebnis>";
        const std::string tail =
            "</ergebnis></return></ns2:getErgebnisResponse></S:Body></S:Envelope>";
        std::string body = head;
        body.reserve(head.size() + characters + tail.size());
        for (std::size_t i = 0; i < characters; ++i) {
            body += static_cast<char>('a' + i % 26);
        }
        body += tail;
        if (numberParameter(request, "chunked", 0) != 0) {
            auto shared = std::make_shared<std::string>(std::move(body));
            response.set_chunked_content_provider("text/xml", [shared](std::size_t offset,
                                                                       httplib::DataSink& sink) {
                if (offset == shared->size()) {
                    sink.done();
                    return true;
                }
                const std::size_t count = std::min<std::size_t>(shared->size() - offset, 32 * 1024);
                return sink.write(shared->data() + offset, count);
            });
            return;
        }
        response.set_content(body, "text/xml");
    });
    static std::mutex hangupMutex;
    static std::map<std::string, int> hangups;
    server.Post("/hangup", [](const httplib::Request& request, httplib::Response& response) {
        {
            const std::lock_guard<std::mutex> lock(hangupMutex);
            ++hangups[request.get_param_value("key")];
        }
        testservers::dropConnection(request);
        response.status = 500;
    });
    server.Get("/hangups", [](const httplib::Request& request, httplib::Response& response) {
        const std::lock_guard<std::mutex> lock(hangupMutex);
        response.set_content(std::to_string(hangups[request.get_param_value("key")]), "text/plain");
    });
    server.Get("/port", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(std::to_string(request.remote_port), "text/plain");
    });
    for (const char* kind : {"truncated", "reset", "brokenchunk"}) {
        server.Get(std::string("/") + kind,
                   [kind](const httplib::Request& request, httplib::Response& response) {
                       const std::string mode = kind == std::string("truncated") ? "short" : kind;
                       testservers::serveCutBody(request, response, mode, std::string(1000, 'x'),
                                                 100, "text/plain");
                   });
    }
    server.Get("/badlength", [](const httplib::Request& request, httplib::Response& response) {
        testservers::writeRaw(request, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                                       "Content-Length: zwölf\r\n\r\nbeschädigt");
        testservers::dropConnection(request);
        response.status = 500;
    });
    server.Get("/drip", [](const httplib::Request& request, httplib::Response& response) {
        const auto pause = std::chrono::milliseconds(numberParameter(request, "ms", 200));
        const std::string text = "drip";
        response.set_content_provider(
            text.size(), "text/plain",
            [text, pause](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                std::this_thread::sleep_for(pause);
                return sink.write(text.data() + offset, 1);
            });
    });
}

bool isHopByHop(const std::string& name) {
    static const char* const names[] = {"connection",        "proxy-connection", "keep-alive",
                                        "transfer-encoding", "content-length",   "host"};
    const std::string lower = lowerAscii(name);
    return isSocketEntry(lower) ||
           std::find(std::begin(names), std::end(names), lower) != std::end(names);
}

// Relays an absolute-URI request ("GET http://host:port/path HTTP/1.1") to its origin.
void relay(const httplib::Request& request, httplib::Response& response) {
    const std::string prefix = "http://";
    const std::string& target = request.target;
    if (target.rfind(prefix, 0) != 0) {
        response.status = 400;
        response.set_content("absolute http URI expected", "text/plain");
        return;
    }
    const auto slash = target.find('/', prefix.size());
    const std::string authority = target.substr(prefix.size(), slash - prefix.size());
    const std::string path = slash == std::string::npos ? "/" : target.substr(slash);
    const auto colon = authority.rfind(':');
    const std::string host = authority.substr(0, colon);
    const int port = colon == std::string::npos ? 80 : std::stoi(authority.substr(colon + 1));

    httplib::Headers headers;
    for (const auto& [name, value] : request.headers) {
        if (!isHopByHop(name)) {
            headers.emplace(name, value);
        }
    }
    httplib::Client client(host, port);
    const auto answer = request.method == "POST"
                            ? client.Post(path.c_str(), headers, request.body,
                                          request.get_header_value("Content-Type").c_str())
                            : client.Get(path.c_str(), headers);
    if (!answer) {
        response.status = 502;
        response.set_content("origin not reachable", "text/plain");
        return;
    }
    response.status = answer->status;
    for (const auto& [name, value] : answer->headers) {
        if (!isHopByHop(name)) {
            response.set_header(name.c_str(), value);
        }
    }
    response.set_header("X-Test-Proxy", "used");
    response.body = answer->body;
}

int serve(httplib::Server& server) {
    server.set_write_timeout(60, 0);
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port < 0) {
        std::cerr << "cannot bind a port\n";
        return 1;
    }
    std::cout << "PORT " << port << std::endl;
    return server.listen_after_bind() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--proxy") {
        httplib::Server server;
        server.Get(".*", relay);
        server.Post(".*", relay);
        return serve(server);
    }
    if (mode == "--tls") {
        if (argc < 4) {
            std::cerr << "usage: http-test-server --tls CERT KEY\n";
            return 2;
        }
        httplib::SSLServer server(argv[2], argv[3]);
        if (!server.is_valid()) {
            std::cerr << "cannot load certificate\n";
            return 1;
        }
        addOriginRoutes(server);
        return serve(server);
    }
    httplib::Server server;
    addOriginRoutes(server);
    return serve(server);
}
