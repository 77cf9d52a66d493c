// shop_bench_win: the large-answer figures of the Windows build, run under Wine against the shop
// simulator (bench/run_wine.sh starts it and writes kva_config.ini beside this program): the
// time of each getErgebnis for the map product and the peak memory of the process against the
// decoded size. An answer the library refuses prints its error text instead.
//
//   shop_bench_win.exe [--rounds N]       (default 5)
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "shop/UnitMarktdatenClient.h"
#include "ui/headless/headless_backend.h"

namespace {

struct Memory {
    double peakWorkingSetMiB = 0;
    double peakPrivateMiB = 0;
};

Memory memoryNow() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    constexpr double kMiB = 1024.0 * 1024.0;
    return {static_cast<double>(counters.PeakWorkingSetSize) / kMiB,
            static_cast<double>(counters.PeakPagefileUsage) / kMiB};
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    if (argc == 3 && std::string(argv[1]) == "--rounds") {
        rounds = std::max(1, std::atoi(argv[2]));
    }
    kva::ui::headless::install();
    auto client = kva::shop::TMarktdatenClient::create(false, "bench@example.de", "bench", "", "",
                                                       "", "0", "", "");
    try {
        client->GetVersion();
        const Memory baseline = memoryNow();
        std::vector<double> seconds;
        std::size_t decoded = 0;
        for (int i = 0; i < rounds; ++i) {
            const auto start = std::chrono::steady_clock::now();
            const auto karte = client->getErgebnis("BIG", "1", "PNG");
            seconds.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            if (!karte || !karte->ergebnis) {
                std::printf("windows: no product in the answer\n");
                return 1;
            }
            decoded = karte->ergebnis->size();
        }
        const Memory peak = memoryNow();
        const double decodedMiB = static_cast<double>(decoded) / (1024 * 1024);
        std::sort(seconds.begin(), seconds.end());
        std::printf("windows (Wine): %.1f MiB decoded, getErgebnis best %.3f s, median %.3f s\n",
                    decodedMiB, seconds.front(), seconds[seconds.size() / 2]);
        std::printf("  peak working set %.1f MiB (before the large calls %.1f), peak private "
                    "%.1f MiB (before %.1f; Wine does not count it)\n",
                    peak.peakWorkingSetMiB, baseline.peakWorkingSetMiB, peak.peakPrivateMiB,
                    baseline.peakPrivateMiB);
        std::printf("  (peak working set - before) / decoded %.2f (aim <= 1.5)\n",
                    (peak.peakWorkingSetMiB - baseline.peakWorkingSetMiB) / decodedMiB);
    } catch (const std::exception& e) {
        std::printf("windows (Wine): the call ended with the error: %s\n", e.what());
        std::printf("  peak private %.1f MiB\n", memoryNow().peakPrivateMiB);
    }
    return 0;
}
