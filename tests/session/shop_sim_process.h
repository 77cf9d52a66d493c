#pragma once
// The shop simulator on a loopback port for one test, with a scenario of the test's own;
// optionally also serving the shop's web pages over https with a given certificate.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "temp_folder.h"

extern char** environ;

class ShopSimProcess {
public:
    struct Tls {
        std::string cert;
        std::string key;
    };

    explicit ShopSimProcess(const std::string& scenarioJson, const Tls& tls = {}) {
        const std::string scenario = folder_.str() + "/scenario.json";
        const std::string portFile = folder_.str() + "/port";
        const std::string tlsPortFile = folder_.str() + "/tlsport";
        recordFile_ = folder_.str() + "/requests.jsonl";
        std::ofstream(scenario) << scenarioJson;
        std::vector<std::string> args = {KVA_SHOP_SIM_EXE, "--port",   "0",
                                         "--scenario",     scenario,   "--port-file",
                                         portFile,         "--record", recordFile_};
        if (!tls.cert.empty()) {
            args.insert(args.end(), {"--tls-cert", tls.cert, "--tls-key", tls.key,
                                     "--tls-port-file", tlsPortFile});
        }
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        // An inherited job database would stay locked by the simulator.
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            throw std::runtime_error("korvana-shop-sim cannot be started");
        }
        port_ = awaitPort(portFile);
        if (!tls.cert.empty()) {
            tlsPort_ = awaitPort(tlsPortFile);
        }
    }
    ~ShopSimProcess() {
        if (pid_ == 0) {
            return;
        }
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    ShopSimProcess(const ShopSimProcess&) = delete;
    ShopSimProcess& operator=(const ShopSimProcess&) = delete;

    std::string baseAddress() const { return "http://127.0.0.1:" + port_; }
    // "127.0.0.1:<port>" of the https pages; empty without a certificate.
    std::string tlsHost() const { return tlsPort_.empty() ? "" : "127.0.0.1:" + tlsPort_; }

    // Every request received so far, one JSON line each (operation, body, ...).
    std::string requests() const {
        std::ifstream in(recordFile_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The same requests parsed, oldest first; web pages have operation "web".
    std::vector<nlohmann::ordered_json> requestList() const {
        std::vector<nlohmann::ordered_json> list;
        std::ifstream in(recordFile_);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty()) {
                list.push_back(nlohmann::ordered_json::parse(line));
            }
        }
        return list;
    }
    // The requests of the web pages at path, oldest first.
    std::vector<nlohmann::ordered_json> webRequests(const std::string& path) const {
        std::vector<nlohmann::ordered_json> found;
        for (const auto& entry : requestList()) {
            if (entry["operation"] == "web" && entry["path"] == path) {
                found.push_back(entry);
            }
        }
        return found;
    }

private:
    // The simulator writes its port once it listens; a loaded machine may take seconds for
    // that, so the wait ends early only when the simulator has ended.
    std::string awaitPort(const std::string& portFile) {
        std::string port;
        for (int i = 0; i < 1200 && port.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            std::ifstream in(portFile);
            std::getline(in, port);
            if (port.empty() && waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = 0;
                throw std::runtime_error("korvana-shop-sim ended before it reported its port");
            }
        }
        if (port.empty()) {
            // Thrown from the constructor: no destructor ends the simulator.
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = 0;
            throw std::runtime_error("korvana-shop-sim did not report its port within 30 s");
        }
        return port;
    }

    TempFolder folder_;
    pid_t pid_ = 0;
    std::string port_;
    std::string tlsPort_;
    std::string recordFile_;
};
