/*
 * Runs a separate simulator process for the lifetime of one object and points the program under
 * test at it. The constructor makes a temporary folder, starts the process with a scenario file,
 * waits for the port it reports, and only then writes the configuration and switches the current
 * folder, KORVANA_HOST_DIR and the log there. Requests are read back over HTTP, log text from the
 * folder. Current folder, environment and log belong to the whole process, so two live objects
 * would disturb each other.
 */
#include "shop_simulator.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <httplib.h>

#include "logging/nxLogging.h"

extern char** environ;

namespace kva::test {

namespace fs = std::filesystem;

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// A file that cannot be opened gives an empty string, which the wait for the port file relies on.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

ShopSimulator::ShopSimulator(const Json& scenario, int receiveTimeoutMs,
                             const std::string& settings) {
    char pattern[] = "/tmp/kva_shop_client_XXXXXX";
    if (!mkdtemp(pattern)) {
        throw std::runtime_error("mkdtemp failed");
    }
    folder_ = pattern;
    const std::string scenarioFile = folder_ + "/scenario.json";
    const std::string portFile = folder_ + "/port";
    writeFile(scenarioFile, scenario.dump());

    std::string sim = KVA_SHOP_SIM_PATH;
    std::vector<std::string> args = {sim, "--scenario", scenarioFile, "--port-file", portFile};
    // The pointers lead into the strings of args, so args must stay unchanged until posix_spawn
    // returns; the list ends with a null pointer.
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const int failed = posix_spawn(&pid_, sim.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
        throw std::runtime_error("cannot start " + sim);
    }
    // A loaded machine may take seconds to start it; the wait ends early if it ended.
    bool ended = false;
    // At most 1200 waits of 25 ms, about 30 seconds. The port counts only once its line break is
    // there: "80" may be the start of "8080\n".
    for (int i = 0; i < 1200 && port_ == 0 && !ended; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        const std::string text = readFile(portFile);
        if (!text.empty() && text.back() == '\n') {
            port_ = std::stoi(text);
        } else {
            // A successful waitpid also reaps the child, so its pid must not be signalled or
            // waited for afterwards; ended keeps the cleanup below from doing so.
            ended = waitpid(pid_, nullptr, WNOHANG) == pid_;
        }
    }
    if (port_ == 0) {
        if (!ended) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        // The destructor does not run when the constructor throws, so the folder is removed here.
        fs::remove_all(folder_);
        throw std::runtime_error("the shop simulator did not start");
    }
    // Settings without a section header of their own, such as "Gesamt=800", fall into kva_timeout.
    writeFile(folder_ + "/kva_config.ini", "[kva_url]\nUrl=" + baseUrl() +
                                               "\n[kva_timeout]\nVerbindung=2000\nEmpfang=" +
                                               std::to_string(receiveTimeoutMs) + "\n" + settings);
    previousFolder_ = fs::current_path().string();
    fs::current_path(folder_);
    setenv("KORVANA_HOST_DIR", folder_.c_str(), 1);
    log::initializeFileLogging("korvana", folder_ + "/", "korvana_log", 1, log::NXLFS_SINGLEFILE);
}

ShopSimulator::~ShopSimulator() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    // Leaves the folder before it is deleted.
    fs::current_path(previousFolder_);
    // Later lines go nowhere near the work tree.
    log::initializeFileLogging("korvana", fs::temp_directory_path().string() + "/",
                               "kva_shop_client_tests", 1, log::NXLFS_SINGLEFILE);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

Json ShopSimulator::requests() const {
    httplib::Client client("127.0.0.1", port_);
    auto answer = client.Get("/__requests");
    if (!answer || answer->status != 200) {
        throw std::runtime_error("cannot read the simulator's requests");
    }
    return Json::parse(answer->body);
}

Json ShopSimulator::requestsOf(const std::string& operation) const {
    Json found = Json::array();
    for (const auto& request : requests()) {
        if (request["operation"] == operation) {
            found.push_back(request);
        }
    }
    return found;
}

std::string ShopSimulator::logText() const {
    std::string text;
    for (const auto& entry : fs::directory_iterator(folder_)) {
        if (entry.path().filename().string().starts_with("korvana_log")) {
            text += readFile(entry.path().string());
        }
    }
    return text;
}

} // namespace kva::test
