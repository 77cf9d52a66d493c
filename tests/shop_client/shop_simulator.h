#pragma once
// A shop simulator process on a loopback port for one test, with its own host-program folder
// whose kva_config.ini points the library at it. Everything is removed again at the end.
#include <string>

#include <sys/types.h>

#include <nlohmann/json.hpp>

namespace kva::test {

using Json = nlohmann::ordered_json;

class ShopSimulator {
public:
    // receiveTimeoutMs goes into kva_config.ini, so that delay faults end quickly; settings are
    // further lines of kva_config.ini, after the section "kva_timeout".
    explicit ShopSimulator(const Json& scenario, int receiveTimeoutMs = 2000,
                           const std::string& settings = "");
    ~ShopSimulator();
    ShopSimulator(const ShopSimulator&) = delete;
    ShopSimulator& operator=(const ShopSimulator&) = delete;

    int port() const { return port_; }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The folder of the test: current folder and host program folder.
    const std::string& folder() const { return folder_; }
    // Every request the simulator received so far, oldest first.
    Json requests() const;
    // The SOAP requests of operation, oldest first.
    Json requestsOf(const std::string& operation) const;
    // The text of the test's log file (the logger writes into the folder).
    std::string logText() const;

private:
    std::string folder_;
    std::string previousFolder_;
    pid_t pid_ = -1;
    int port_ = 0;
};

// Writes a file in the folder; for fixtures the tests build at run time.
void writeFile(const std::string& path, const std::string& content);
std::string readFile(const std::string& path);

} // namespace kva::test
