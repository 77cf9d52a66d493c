// shop_bench: two sets of figures against the shop simulator on loopback.
//
// 1. The calls of one exported call (login check, address with its service list, bought data,
//    purchase with its receipt, the receipt again): TCP connections opened, HTTP requests, and
//    per call the library's own time beside the time the simulator spent on the answer.
// 2. A large map product (base64 inside the SOAP answer) with getErgebnis next to the curl
//    command line tool posting the same request, in paired runs, and the peak memory of a
//    process that does only that call, against the decoded size. The simulator serves the
//    answer prebuilt, so both sides measure the transfer; --built has it build every answer.
//
//   shop_bench [--mb N] [--pairs N] [--built]      (default 50 MiB, 5 pairs)
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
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
using Json = nlohmann::json;

struct Options {
    int megabytes = 50;
    int pairs = 5;
    bool prebuilt = true;
};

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

double secondsOf(const std::function<void()>& run) {
    const auto start = Clock::now();
    run();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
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

Json scenarioFor(const Options& options) {
    return {
        {"prebuilt", options.prebuilt},
        {"ergebnisse", {{"BIG_1", {{"status", "OK"}, {"png", {{"mb", options.megabytes}}}}}}},
        {"dienstleistungenFuerAdresse",
         {{"*", Json::array(
                    {{{"idservice", "300"}, {"name", "Vergleichsmiete"}, {"preis", "12.50"}}})}}}};
}

struct Simulator {
    Simulator(const fs::path& folder, const Json& scenario) {
        std::ofstream(folder / "scenario.json") << scenario.dump();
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
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port); }
    std::string endpoint() const {
        return base() + "/QZWebShopAbrechnung/WebShopAbrechnungWSService";
    }
    // Every request the simulator recorded so far.
    Json requests(const fs::path& folder) const {
        const fs::path out = folder / "requests.json";
        waitFor(spawn({"curl", "-s", base() + "/__requests"}, out.c_str()));
        return Json::parse(readFile(out));
    }
    pid_t pid = -1;
    int port = 0;
};

// The library's time per call beside the simulator's, and the connections the calls took.
void callSequence(const Simulator& sim, const fs::path& folder) {
    auto client = makeClient();
    std::vector<std::pair<std::string, double>> calls;
    const auto timed = [&](const std::string& name, const std::function<void()>& call) {
        calls.emplace_back(name, secondsOf(call) * 1000);
    };
    const std::size_t before = sim.requests(folder).size();
    kva::shop::dienstleistungWSListe gekauft;
    timed("isUserValid (+ service description)", [&] { client->isUserValid(); });
    timed("setAdresse (service list)",
          [&] { client->setAdresse("10115", "Berlin", "Invalidenstr.", "1"); });
    timed("getGekaufteDaten", [&] {
        client->addDienstleistung("300");
        client->getGekaufteDaten(gekauft);
    });
    timed("dienstleistungenKaufen (+ receipt)", [&] {
        kva::shop::dienstleistungWSListe liste = {client->dienstleistungenZuAdresse.at(0)};
        client->dienstleistungenKaufen(liste);
    });
    timed("getPDFNachweis", [&] { client->getPDFNachweis("T1", "Z1", false); });

    const Json all = sim.requests(folder);
    std::set<int> ports;
    std::map<std::string, double> simulatorMs;
    for (std::size_t i = before; i < all.size(); ++i) {
        ports.insert(all[i].value("clientPort", -1));
        simulatorMs[all[i].value("operation", "")] += all[i].value("answerMs", 0.0);
    }
    // The simulator's time, assigned to the calls in the order they sent their operations.
    const std::vector<std::vector<std::string>> operationsOf = {{"wsdl", "isUserValid"},
                                                                {"dienstleistungenFuerAdresse"},
                                                                {"getGekaufteDaten"},
                                                                {"dienstleistungenKaufen"},
                                                                {"getPdfNachweis"}};
    std::printf("call sequence of one exported call (information mode and a purchase):\n");
    std::printf("  TCP connections opened: %zu (aim 1)   HTTP requests: %zu\n", ports.size(),
                all.size() - before);
    std::printf("  %-40s %10s %12s %12s\n", "call", "total ms", "simulator ms", "library ms");
    for (std::size_t i = 0; i < calls.size(); ++i) {
        double simulator = 0;
        for (const auto& operation : operationsOf[i]) {
            simulator += simulatorMs[operation];
            // A receipt fetch belongs to the purchase; the last call counts its own.
            if (operation == "getPdfNachweis") {
                simulator /= 2;
            }
        }
        std::printf("  %-40s %10.2f %12.2f %12.2f\n", calls[i].first.c_str(), calls[i].second,
                    simulator, calls[i].second - simulator);
    }
    std::printf("  (aim: library ms under 5 per call; the two receipt fetches share the "
                "simulator's time)\n\n");
}

// curl's own transfer time for the recorded request.
double curlSeconds(const Simulator& sim, const fs::path& folder) {
    const fs::path timing = folder / "curl_time";
    const pid_t pid =
        spawn({"curl", "-s", "-o", "/dev/null", "-w", "%{time_total}", "-H",
               "Content-Type: text/xml; charset=utf-8", "-H", "SOAPAction: \"\"", "--data-binary",
               "@" + (folder / "request.xml").string(), sim.endpoint()},
              timing.c_str());
    if (waitFor(pid).first != 0) {
        throw std::runtime_error("curl failed");
    }
    return std::stod(readFile(timing));
}

void largeAnswer(const Simulator& sim, const fs::path& folder, const Options& options) {
    // Before the parent grows: a spawned child starts with the parent's peak size.
    const std::string self = fs::canonical("/proc/self/exe").string();
    const auto [callExit, callPeakKiB] = waitFor(spawn({self, "--call"}));
    const auto [baseExit, basePeakKiB] = waitFor(spawn({self, "--baseline"}));
    if (callExit != 0 || baseExit != 0) {
        throw std::runtime_error("the memory child failed");
    }

    auto client = makeClient();
    // The first call builds the simulator's answer and loads the service description.
    const std::size_t decoded = fetch(*client);
    const Json all = sim.requests(folder);
    std::string request;
    for (auto entry = all.rbegin(); entry != all.rend(); ++entry) {
        if ((*entry)["operation"] == "getErgebnis") {
            request = (*entry)["body"].get<std::string>();
            break;
        }
    }
    std::ofstream(folder / "request.xml", std::ios::binary) << request;

    std::vector<double> clientTimes;
    std::vector<double> curlTimes;
    std::vector<double> ratios;
    for (int i = 0; i < options.pairs; ++i) {
        clientTimes.push_back(secondsOf([&] { fetch(*client); }));
        curlTimes.push_back(curlSeconds(sim, folder));
        ratios.push_back(clientTimes.back() / curlTimes.back());
    }

    const double decodedMiB = static_cast<double>(decoded) / (1024 * 1024);
    const double peakMiB = static_cast<double>(callPeakKiB) / 1024;
    const double baseMiB = static_cast<double>(basePeakKiB) / 1024;
    std::printf("large answer: %.1f MiB decoded, %.1f MiB of base64, answer %s\n", decodedMiB,
                decodedMiB * 4 / 3, options.prebuilt ? "prebuilt" : "built per request");
    std::printf("  %-6s %14s %10s %8s\n", "pair", "getErgebnis s", "curl s", "ratio");
    for (int i = 0; i < options.pairs; ++i) {
        std::printf("  %-6d %14.3f %10.3f %8.2f\n", i + 1, clientTimes[i], curlTimes[i], ratios[i]);
    }
    std::printf("  median: getErgebnis %.3f s, curl %.3f s, ratio %.2f (aim <= 1.2)\n",
                median(clientTimes), median(curlTimes), median(ratios));
    std::printf("  peak memory: call process %.1f MiB, without the call %.1f MiB\n", peakMiB,
                baseMiB);
    std::printf("  (peak - baseline) / decoded %.2f (aim <= 1.5), peak / decoded %.2f\n",
                (peakMiB - baseMiB) / decodedMiB, peakMiB / decodedMiB);
}

Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--built") {
            options.prebuilt = false;
        } else if (name == "--mb" && i + 1 < argc) {
            options.megabytes = std::atoi(argv[++i]);
        } else if (name == "--pairs" && i + 1 < argc) {
            options.pairs = std::max(1, std::atoi(argv[++i]));
        } else {
            throw std::runtime_error("usage: shop_bench [--mb N] [--pairs N] [--built]");
        }
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--call" || mode == "--baseline") {
        return child(mode == "--call");
    }
    try {
        const Options options = parseOptions(argc, argv);
        char pattern[] = "/tmp/kva_shop_bench_XXXXXX";
        const fs::path folder = mkdtemp(pattern);
        {
            Simulator sim(folder, scenarioFor(options));
            // A product beyond the default answer limit is measured with a limit above it.
            std::ofstream(folder / "kva_config.ini")
                << "[kva_url]\nUrl=" << sim.base() << "\n[kva_timeout]\nEmpfang=120000\n"
                << "[kva_limit]\nAntwortMB=" << std::max(256, options.megabytes * 2) << "\n";
            fs::current_path(folder);
            setenv("KORVANA_HOST_DIR", folder.c_str(), 1);
            callSequence(sim, folder);
            largeAnswer(sim, folder, options);
        }
        std::error_code ignored;
        fs::current_path("/");
        fs::remove_all(folder, ignored);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
