#pragma once
// The shop simulator on a loopback port for one test, with a scenario of the test's own.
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

#include "temp_folder.h"

extern char** environ;

class ShopSimProcess {
public:
    explicit ShopSimProcess(const std::string& scenarioJson) {
        const std::string scenario = folder_.str() + "/scenario.json";
        const std::string portFile = folder_.str() + "/port";
        recordFile_ = folder_.str() + "/requests.jsonl";
        std::ofstream(scenario) << scenarioJson;
        std::string exe = KVA_SHOP_SIM_EXE;
        std::string a1 = "--port", a2 = "0", a3 = "--scenario", a4 = "--port-file", a5 = "--record";
        char* argv[] = {exe.data(),
                        a1.data(),
                        a2.data(),
                        a3.data(),
                        const_cast<char*>(scenario.c_str()),
                        a4.data(),
                        const_cast<char*>(portFile.c_str()),
                        a5.data(),
                        recordFile_.data(),
                        nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        // An inherited job database would stay locked by the simulator.
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        const int rc = posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            throw std::runtime_error("korvana-shop-sim cannot be started");
        }
        for (int i = 0; i < 100 && port_.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::ifstream in(portFile);
            std::getline(in, port_);
        }
        if (port_.empty()) {
            throw std::runtime_error("korvana-shop-sim did not report its port");
        }
    }
    ~ShopSimProcess() {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    ShopSimProcess(const ShopSimProcess&) = delete;
    ShopSimProcess& operator=(const ShopSimProcess&) = delete;

    std::string baseAddress() const { return "http://127.0.0.1:" + port_; }
    // Every request received so far, one JSON line each (operation, body, ...).
    std::string requests() const {
        std::ifstream in(recordFile_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    TempFolder folder_;
    pid_t pid_ = 0;
    std::string port_;
    std::string recordFile_;
};
