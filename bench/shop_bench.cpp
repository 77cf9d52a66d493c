// shop_bench: the time of getErgebnis for a large map product (base64 inside the answer) next to
// the curl command line tool posting the same request to the shop simulator, and the peak memory
// of a process that does only that call, against the decoded size.
//
//   shop_bench [--mb N]        (default 50)
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "shop/UnitMarktdatenClient.h"
#include "ui/headless/headless_backend.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 3;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

pid_t spawn(std::vector<std::string> args, const char* stdoutFile = "/dev/null") {
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, stdoutFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
        throw std::runtime_error("cannot start " + args[0]);
    }
    return pid;
}

// Exit code and peak resident size (KiB) of a finished child.
std::pair<int, long> waitFor(pid_t pid) {
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
}

// CPU time (user + system) this process has used so far, in seconds.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double bestOf(const std::function<void()>& run) {
    double best = 1e9;
    for (int i = 0; i < kRounds; ++i) {
        const auto start = Clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

std::unique_ptr<kva::shop::TMarktdatenClient> makeClient() {
    kva::ui::headless::install();
    return kva::shop::TMarktdatenClient::create(false, "bench@example.de", "bench", "", "", "", "0",
                                                "", "");
}

std::size_t fetch(kva::shop::TMarktdatenClient& client) {
    const auto karte = client.getErgebnis("BIG", "1", "PNG");
    if (!karte || !karte->ergebnis) {
        throw std::runtime_error("no product in the answer");
    }
    return karte->ergebnis->size();
}

// The child for the memory figure: builds the client, loads the service description with a small
// call, and makes the large call only when asked to (without it: the baseline).
int child(bool withCall) {
    auto client = makeClient();
    client->GetVersion();
    if (withCall) {
        fetch(*client);
    }
    return 0;
}

struct Simulator {
    explicit Simulator(const fs::path& folder, int megabytes) {
        std::ofstream(folder / "scenario.json")
            << R"({"ergebnisse":{"BIG_1":{"status":"OK","png":{"mb":)" << megabytes << "}}}}";
        pid = spawn({KVA_SHOP_SIM_PATH, "--scenario", (folder / "scenario.json").string(),
                     "--port-file", (folder / "port").string()});
        for (int i = 0; i < 200 && port == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const std::string text = readFile(folder / "port");
            if (!text.empty() && text.back() == '\n') {
                port = std::stoi(text);
            }
        }
        if (port == 0) {
            throw std::runtime_error("the shop simulator did not start");
        }
    }
    ~Simulator() {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    std::string endpoint() const {
        return "http://127.0.0.1:" + std::to_string(port) +
               "/QZWebShopAbrechnung/WebShopAbrechnungWSService";
    }
    pid_t pid = -1;
    int port = 0;
};

// The body the library sent for getErgebnis, taken from the simulator's record.
std::string recordedRequest(const Simulator& sim, const fs::path& folder) {
    const fs::path out = folder / "requests.json";
    const pid_t pid =
        spawn({"curl", "-s", "http://127.0.0.1:" + std::to_string(sim.port) + "/__requests"},
              out.c_str());
    waitFor(pid);
    const auto all = nlohmann::json::parse(readFile(out));
    for (auto request = all.rbegin(); request != all.rend(); ++request) {
        if ((*request)["operation"] == "getErgebnis") {
            return (*request)["body"].get<std::string>();
        }
    }
    throw std::runtime_error("the simulator recorded no getErgebnis");
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--call" || mode == "--baseline") {
        return child(mode == "--call");
    }
    const int megabytes = mode == "--mb" && argc > 2 ? std::atoi(argv[2]) : 50;

    char pattern[] = "/tmp/kva_shop_bench_XXXXXX";
    const fs::path folder = mkdtemp(pattern);
    Simulator sim(folder, megabytes);
    std::ofstream(folder / "kva_config.ini")
        << "[kva_url]\nUrl=http://127.0.0.1:" << sim.port << "\n[kva_timeout]\nEmpfang=120000\n";
    fs::current_path(folder);
    setenv("KORVANA_HOST_DIR", folder.c_str(), 1);

    // Before the parent grows: a spawned child starts with the parent's peak size.
    const std::string self = fs::canonical("/proc/self/exe").string();
    const auto [callExit, callPeakKiB] = waitFor(spawn({self, "--call"}));
    const auto [baseExit, basePeakKiB] = waitFor(spawn({self, "--baseline"}));
    if (callExit != 0 || baseExit != 0) {
        std::cerr << "the memory child failed\n";
        return 1;
    }

    auto client = makeClient();
    // The first call builds the simulator's answer and loads the service description.
    const std::size_t decoded = fetch(*client);
    const double cpuBefore = cpuSeconds();
    const double clientSeconds = bestOf([&] { fetch(*client); });
    const double clientCpu = (cpuSeconds() - cpuBefore) / kRounds;

    const std::string request = recordedRequest(sim, folder);
    std::ofstream(folder / "request.xml", std::ios::binary) << request;
    const double curlSeconds = bestOf([&] {
        const pid_t pid =
            spawn({"curl", "-s", "-o", "/dev/null", "-H", "Content-Type: text/xml; charset=utf-8",
                   "-H", "SOAPAction: \"\"", "--data-binary",
                   "@" + (folder / "request.xml").string(), sim.endpoint()});
        if (waitFor(pid).first != 0) {
            throw std::runtime_error("curl failed");
        }
    });

    const double decodedMiB = static_cast<double>(decoded) / (1024 * 1024);
    const double peakMiB = static_cast<double>(callPeakKiB) / 1024;
    const double baseMiB = static_cast<double>(basePeakKiB) / 1024;
    std::printf("product: %.1f MiB decoded, answer %.1f MiB of base64\n", decodedMiB,
                decodedMiB * 4 / 3);
    std::printf("time (best of %d):   getErgebnis %.3f s   curl %.3f s   ratio %.2f (aim <= 1.5)\n",
                kRounds, clientSeconds, curlSeconds, clientSeconds / curlSeconds);
    std::printf("client cpu per call: %.3f s\n", clientCpu);
    std::printf("peak memory:         call process %.1f MiB, without the call %.1f MiB\n", peakMiB,
                baseMiB);
    std::printf("                     peak / decoded %.2f, (peak - baseline) / decoded %.2f "
                "(aim <= 2)\n",
                peakMiB / decodedMiB, (peakMiB - baseMiB) / decodedMiB);
    std::error_code ignored;
    fs::current_path("/");
    fs::remove_all(folder, ignored);
    return 0;
}
