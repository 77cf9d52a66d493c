// korvana-shop-sim: a stand-in for the online shop on 127.0.0.1, answering the SOAP operations
// the library sends and serving the shop's web pages, driven by a scenario file.
//
//   korvana-shop-sim [--port N] [--port-file FILE] [--scenario FILE] [--record FILE]
//                    [--tls-cert FILE --tls-key FILE [--tls-port N] [--tls-port-file FILE]]
//
// --port 0 (the default) picks a free port. The chosen port is printed as "PORT <n>" and, with
// --port-file, written to FILE. With a certificate the web pages are also served over https on
// a second port, printed as "TLSPORT <n>". See README.md for the scenario format.
#include <sys/socket.h>

#include <netinet/in.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

#include "fault_plan.h"
#include "request_log.h"
#include "shop_operations.h"
#include "soap_answer.h"
#include "web_pages.h"

namespace {

using shopsim::Json;

struct Options {
    int port = 0;
    std::string portFile;
    std::string scenarioFile;
    std::string recordFile;
    std::string tlsCert;
    std::string tlsKey;
    int tlsPort = 0;
    std::string tlsPortFile;
};

bool parsePort(const std::string& value, int& port) {
    std::size_t used = 0;
    try {
        port = std::stoi(value, &used);
    } catch (const std::exception&) {
        return false;
    }
    return used == value.size() && port >= 0 && port <= 65535;
}

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (i + 1 >= argc) {
            return false;
        }
        const std::string value = argv[++i];
        if (name == "--port") {
            if (!parsePort(value, options.port)) {
                return false;
            }
        } else if (name == "--tls-port") {
            if (!parsePort(value, options.tlsPort)) {
                return false;
            }
        } else if (name == "--tls-cert") {
            options.tlsCert = value;
        } else if (name == "--tls-key") {
            options.tlsKey = value;
        } else if (name == "--tls-port-file") {
            options.tlsPortFile = value;
        } else if (name == "--port-file") {
            options.portFile = value;
        } else if (name == "--scenario") {
            options.scenarioFile = value;
        } else if (name == "--record") {
            options.recordFile = value;
        } else {
            return false;
        }
    }
    return options.tlsCert.empty() == options.tlsKey.empty();
}

Json loadScenario(const std::string& file) {
    if (file.empty()) {
        return Json::object();
    }
    std::ifstream in(file);
    if (!in) {
        throw std::runtime_error("cannot open scenario " + file);
    }
    return Json::parse(in);
}

int localPort(int fd) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        address.ss_family != AF_INET) {
        return -1;
    }
    return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

int peerPort(int fd) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        address.ss_family != AF_INET) {
        return -1;
    }
    return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

// Drops the request's connection without an answer. The server library does not hand out its
// socket, so the socket is found by the two port numbers of the connection.
void dropConnection(const httplib::Request& request) {
    for (int fd = 3; fd < 4096; ++fd) {
        if (peerPort(fd) == request.remote_port && localPort(fd) == request.local_port) {
            shutdown(fd, SHUT_RDWR);
            return;
        }
    }
}

// Applies a fault of the scenario; false when the normal answer is to follow (after a delay).
bool applyFault(const Json& fault, const httplib::Request& request, httplib::Response& response,
                const shopsim::Answer& normal) {
    const std::string kind = fault.value("kind", "");
    if (kind == "delay") {
        std::this_thread::sleep_for(std::chrono::milliseconds(fault.value("ms", 1000)));
        return false;
    }
    if (kind == "refuse") {
        dropConnection(request);
        response.status = 500;
        return true;
    }
    if (kind == "http500") {
        response.status = 500;
        response.set_content("<html><body><h1>500 Internal Server Error</h1></body></html>",
                             "text/html");
    } else if (kind == "soapfault") {
        response.status = 500;
        response.set_content(shopsim::faultEnvelope(fault.value("faultstring", "Interner Fehler")),
                             "text/xml; charset=utf-8");
    } else if (kind == "truncated") {
        // Cut inside the first result element, so that elements stay open.
        std::size_t cut = normal.body.find("<return");
        if (cut == std::string::npos) {
            cut = normal.body.find("Response");
        }
        cut = std::min(cut + 12, normal.body.size() - 1);
        response.set_content(normal.body.substr(0, cut), normal.contentType);
    } else if (kind == "garbage") {
        response.set_content(std::string("\x01\x7f garbage <<& \xff\xfe ]]>", 22), "text/xml");
    } else if (kind == "html") {
        response.set_content("<!DOCTYPE html><html><head><title>Wartung</title></head><body>"
                             "<p>Der Shop wird gerade gewartet.</p></body></html>",
                             "text/html; charset=utf-8");
    } else {
        throw std::runtime_error("unknown fault kind: " + kind);
    }
    return true;
}

void reply(httplib::Response& response, const shopsim::Answer& answer) {
    response.status = answer.status;
    response.set_content(answer.body, answer.contentType);
}

int bindLoopback(httplib::Server& server, int port) {
    if (port == 0) {
        return server.bind_to_any_port("127.0.0.1");
    }
    return server.bind_to_port("127.0.0.1", port) ? port : -1;
}

void announcePort(const char* label, int port, const std::string& portFile) {
    std::cout << label << ' ' << port << std::endl;
    if (!portFile.empty()) {
        std::ofstream(portFile) << port << '\n';
    }
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::cerr << "usage: korvana-shop-sim [--port N] [--port-file FILE] [--scenario FILE] "
                     "[--record FILE] [--tls-cert FILE --tls-key FILE [--tls-port N] "
                     "[--tls-port-file FILE]]\n";
        return 2;
    }
    Json scenario;
    try {
        scenario = loadScenario(options.scenarioFile);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 2;
    }
    httplib::Server server;
    server.set_write_timeout(120, 0);
    const int port = bindLoopback(server, options.port);
    if (port < 0) {
        std::cerr << "cannot bind a port\n";
        return 1;
    }
    const std::string baseUrl = "http://127.0.0.1:" + std::to_string(port);
    shopsim::ShopOperations shop(scenario, baseUrl);
    shopsim::FaultPlan faults(scenario.value("faults", Json::object()));
    shopsim::RequestLog log(options.recordFile);

    // Requests through a forward proxy carry the full address in the request line.
    const std::string proxied = "(?:http://[^/]+)?";
    server.Get(proxied + shopsim::kServicePath,
               [&](const httplib::Request& request, httplib::Response& response) {
                   log.add(request, "wsdl");
                   const shopsim::Answer normal{
                       200, shopsim::serviceDescription(shop.serviceNamespace(),
                                                        baseUrl + shopsim::kServicePath)};
                   if (auto fault = faults.take("wsdl");
                       fault && applyFault(*fault, request, response, normal)) {
                       return;
                   }
                   reply(response, normal);
               });
    server.Post(proxied + shopsim::kServicePath, [&](const httplib::Request& request,
                                                     httplib::Response& response) {
        std::string problem;
        const auto soap = shopsim::parseSoapRequest(request.body, problem);
        log.add(request, soap ? soap->operation : std::string());
        if (!soap) {
            reply(response, {500, shopsim::faultEnvelope("Ungültige Anfrage: " + problem)});
            return;
        }
        auto fault = faults.take(soap->operation);
        const bool delayOnly = fault && fault->value("kind", "") == "delay";
        if (fault && !delayOnly && fault->value("kind", "") != "truncated") {
            applyFault(*fault, request, response, {});
            return;
        }
        if (delayOnly) {
            applyFault(*fault, request, response, {});
        }
        const shopsim::Answer normal = shop.answer(*soap);
        if (fault && !delayOnly) {
            applyFault(*fault, request, response, normal);
            return;
        }
        reply(response, normal);
    });
    server.Get("/__requests", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(log.dump(), "application/json");
    });
    shopsim::addWebPages(server, scenario, log);

    // The shop's web host: the same pages over https with the given certificate.
    std::unique_ptr<httplib::SSLServer> tlsServer;
    std::thread tlsThread;
    if (!options.tlsCert.empty()) {
        tlsServer =
            std::make_unique<httplib::SSLServer>(options.tlsCert.c_str(), options.tlsKey.c_str());
        const int tlsPort = tlsServer->is_valid() ? bindLoopback(*tlsServer, options.tlsPort) : -1;
        if (tlsPort < 0) {
            std::cerr << "cannot serve https with " << options.tlsCert << '\n';
            return 1;
        }
        shopsim::addWebPages(*tlsServer, scenario, log);
        announcePort("TLSPORT", tlsPort, options.tlsPortFile);
        tlsThread = std::thread([&] { tlsServer->listen_after_bind(); });
    }
    announcePort("PORT", port, options.portFile);
    const bool served = server.listen_after_bind();
    if (tlsServer) {
        tlsServer->stop();
        tlsThread.join();
    }
    return served ? 0 : 1;
}
