// korvana-shop-sim: a stand-in for the online shop on 127.0.0.1, answering the SOAP operations
// the library sends and serving the shop's web pages, driven by a scenario file.
//
//   korvana-shop-sim [--port N] [--port-file FILE] [--scenario FILE] [--record FILE]
//                    [--tls-cert FILE --tls-key FILE [--tls-port N] [--tls-port-file FILE]]
//
// --port 0 (the default) picks a free port. The chosen port is printed as "PORT <n>" and, with
// --port-file, written to FILE. With a certificate the web pages are also served over https on
// a second port, printed as "TLSPORT <n>". See README.md for the scenario format.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "../common/connection_socket.h"
#include "connection_count.h"
#include "fault_plan.h"
#include "request_check.h"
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

// Applies a fault of the scenario; false when the normal answer is to follow (after a delay).
bool applyFault(const Json& fault, const httplib::Request& request, httplib::Response& response,
                const shopsim::Answer& normal) {
    const std::string kind = fault.value("kind", "");
    if (kind == "delay") {
        std::this_thread::sleep_for(std::chrono::milliseconds(fault.value("ms", 1000)));
        return false;
    }
    if (kind == "refuse" || kind == "closeAfterRequest") {
        testservers::dropConnection(request);
        response.status = 500;
        return true;
    }
    if (kind == "shortbody" || kind == "reset" || kind == "brokenchunk") {
        const std::size_t sent = fault.value("bytes", normal.body.size() / 2);
        testservers::serveCutBody(request, response, kind == "shortbody" ? "short" : kind,
                                  normal.body, sent, normal.contentType);
        return true;
    }
    if (kind == "drip") {
        const auto pause = std::chrono::milliseconds(fault.value("ms", 200));
        response.set_content_provider(
            normal.body.size(), normal.contentType,
            [body = normal.body, pause](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                std::this_thread::sleep_for(pause);
                return sink.write(body.data() + offset, 1);
            });
        return true;
    }
    if (kind == "http500") {
        response.status = 500;
        response.set_content("<html><body><h1>500 Internal Server Error</h1></body></html>",
                             "text/html");
    } else if (kind == "soapfault") {
        response.status = 500;
        std::string text = fault.value("faultstring", "Interner Fehler");
        // "repeat": n makes a fault string of n copies of the text.
        const std::size_t copies = fault.value("repeat", 1);
        text.reserve(text.size() * copies);
        const std::string one = text;
        for (std::size_t i = 1; i < copies; ++i) {
            text += one;
        }
        response.set_content(shopsim::faultEnvelope(text), "text/xml; charset=utf-8");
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

// Faults that change how the normal answer is delivered.
bool needsNormalAnswer(const std::string& kind) {
    return kind == "truncated" || kind == "drip" || kind == "shortbody" || kind == "reset" ||
           kind == "brokenchunk" || kind == "closeAfterRequest";
}

using SharedAnswer = std::shared_ptr<const shopsim::Answer>;

// The answers already built, by request body, when the scenario asks for prebuilt answers: a
// benchmark then measures the transfer, not the building of a large answer.
class AnswerCache {
public:
    explicit AnswerCache(bool enabled) : enabled_(enabled) {}
    SharedAnswer get(const std::string& request, const std::function<shopsim::Answer()>& build) {
        if (!enabled_) {
            return std::make_shared<const shopsim::Answer>(build());
        }
        std::lock_guard lock(mutex_);
        auto found = answers_.find(request);
        if (found == answers_.end()) {
            found =
                answers_.emplace(request, std::make_shared<const shopsim::Answer>(build())).first;
        }
        return found->second;
    }

private:
    bool enabled_;
    std::mutex mutex_;
    std::map<std::string, SharedAnswer> answers_;
};

// Sends the answer from where it is held, without a copy of a large body.
void reply(httplib::Response& response, const SharedAnswer& answer) {
    response.status = answer->status;
    response.set_content_provider(
        answer->body.size(), answer->contentType,
        [answer](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            return sink.write(answer->body.data() + offset, length);
        });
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
        // Written beside and renamed: a reader never sees a half-written number.
        const std::string part = portFile + ".part";
        std::ofstream(part) << port << '\n';
        std::error_code ignored;
        std::filesystem::rename(part, portFile, ignored);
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
    // Small answers go out at once; no wait for the acknowledgement of the headers.
    server.set_tcp_nodelay(true);
    // The calls of one exported call share one connection, as with the shop's server.
    server.set_keep_alive_max_count(100);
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
    AnswerCache cache(scenario.value("prebuilt", false));
    server.Post(proxied + shopsim::kServicePath, [&](const httplib::Request& request,
                                                     httplib::Response& response) {
        std::string problem;
        const auto soap = shopsim::parseSoapRequest(request.body, problem);
        log.add(request, soap ? soap->operation : std::string());
        if (soap) {
            problem = shopsim::recordProblem(soap->element);
        }
        if (!problem.empty()) {
            reply(response, {500, shopsim::faultEnvelope("Ungültige Anfrage: " + problem)});
            return;
        }
        auto fault = faults.take(soap->operation);
        const std::string kind = fault ? fault->value("kind", "") : "";
        if (fault && !needsNormalAnswer(kind) && applyFault(*fault, request, response, {})) {
            return;
        }
        const SharedAnswer normal = cache.get(request.body, [&] { return shop.answer(*soap); });
        if (fault && needsNormalAnswer(kind)) {
            applyFault(*fault, request, response, *normal);
            return;
        }
        reply(response, normal);
    });
    server.Get("/__requests", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(log.dump(), "application/json");
    });
    // The connections accepted so far on each port; the request asking counts on "service".
    std::atomic<std::size_t> serviceConnections = 0;
    std::atomic<std::size_t> webConnections = 0;
    shopsim::countConnections(server, serviceConnections);
    server.Get("/__connections", [&](const httplib::Request&, httplib::Response& response) {
        const Json counts = {{"service", serviceConnections.load()},
                             {"web", webConnections.load()}};
        response.set_content(counts.dump(), "application/json");
    });
    log.timeAnswers(server);
    const shopsim::WebFault webFault = [&](const std::string& page, const httplib::Request& request,
                                           httplib::Response& response) {
        auto fault = faults.take(page);
        return fault && applyFault(*fault, request, response, {});
    };
    shopsim::addWebPages(server, scenario, log, webFault);

    // The shop's web host: the same pages over https with the given certificate.
    std::unique_ptr<httplib::SSLServer> tlsServer;
    std::thread tlsThread;
    if (!options.tlsCert.empty()) {
        tlsServer =
            std::make_unique<httplib::SSLServer>(options.tlsCert.c_str(), options.tlsKey.c_str());
        // As on the plain port: without it the handshake's records wait for delayed
        // acknowledgements (some 40 ms per connection).
        tlsServer->set_tcp_nodelay(true);
        tlsServer->set_keep_alive_max_count(100);
        const int tlsPort = tlsServer->is_valid() ? bindLoopback(*tlsServer, options.tlsPort) : -1;
        if (tlsPort < 0) {
            std::cerr << "cannot serve https with " << options.tlsCert << '\n';
            return 1;
        }
        shopsim::countConnections(*tlsServer, webConnections);
        log.timeAnswers(*tlsServer);
        shopsim::addWebPages(*tlsServer, scenario, log, webFault);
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
