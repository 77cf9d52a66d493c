// shop_bench_win: the large-answer figures of the Windows build, run under Wine against the shop
// simulator (bench/run_wine.sh starts it and writes kva_config.ini beside this program): the
// time of each getErgebnis for the map product and the peak memory of the process against the
// decoded size. With --request, each round is paired with a bare WinHTTP read of the same
// answer (the recorded request body posted to the endpoint, the body read and dropped). An answer
// the library refuses prints its error text instead.
//
//   shop_bench_win.exe [--rounds N] [--request FILE --endpoint URL]       (default 5 rounds)
#include <windows.h>

#include <psapi.h>
#include <winhttp.h>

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

// Both values are peaks since the process started and never go down, so the difference of two
// readings tells how far the peak rose between them.
struct Memory {
    double peakWorkingSetMiB = 0;
    double peakPrivateMiB = 0;
};

Memory memoryNow() {
    PROCESS_MEMORY_COUNTERS counters{};
    // Windows requires the structure's size to be filled in before the call. The rest is zeroed,
    // so a failed query gives zeros instead of random values.
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    constexpr double kMiB = 1024.0 * 1024.0;
    return {static_cast<double>(counters.PeakWorkingSetSize) / kMiB,
            static_cast<double>(counters.PeakPagefileUsage) / kMiB};
}

// Returns an empty string when the file cannot be opened. main then leaves out the paired reads,
// just as it does without --request.
std::string readFile(const std::string& path) {
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char piece[65536];
        // Reads pieces of 64 KiB until fread returns 0, which covers both the end of the file and
        // a read error.
        while (const std::size_t count = std::fread(piece, 1, sizeof piece, file)) {
            text.append(piece, count);
        }
        std::fclose(file);
    }
    return text;
}

// Seconds for posting body to the loopback endpoint and reading the whole answer with WinHTTP,
// in pieces of the size the library reads.
double bareWinHttpRead(const std::wstring& host, INTERNET_PORT port, const std::wstring& path,
                       const std::string& body) {
    // The clock starts before the session is opened, so each figure includes setting up a new
    // connection.
    const auto start = std::chrono::steady_clock::now();
    // Goes without a proxy, so that a proxy set on the machine cannot come between the program and
    // the loopback address.
    HINTERNET session = WinHttpOpen(L"bench", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                    WINHTTP_NO_PROXY_BYPASS, 0);
    HINTERNET connection = WinHttpConnect(session, host.c_str(), port, 0);
    // Without the secure flag the request goes out as plain HTTP.
    HINTERNET request = WinHttpOpenRequest(connection, L"POST", path.c_str(), nullptr,
                                           WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, 0);
    const wchar_t* headers = L"Content-Type: text/xml; charset=utf-8\r\nSOAPAction: \"\"\r\n";
    // The length -1 lets WinHTTP measure the null-terminated headers itself. The body goes along
    // in full, so its length equals the total length and no separate write follows. The cast is
    // needed because the parameter is not const.
    WinHttpSendRequest(request, headers, static_cast<DWORD>(-1L), const_cast<char*>(body.data()),
                       static_cast<DWORD>(body.size()), static_cast<DWORD>(body.size()), 0);
    WinHttpReceiveResponse(request, nullptr);
    std::vector<char> piece(256 * 1024);
    DWORD got = 0;
    // A successful read of 0 bytes marks the end of the answer. A failed read ends the loop too.
    // The content is overwritten piece by piece.
    while (WinHttpReadData(request, piece.data(), static_cast<DWORD>(piece.size()), &got) &&
           got > 0) {
    }
    // Closed from the inside out: the request belongs to the connection and the connection to the
    // session.
    WinHttpCloseHandle(request);
    WinHttpCloseHandle(connection);
    WinHttpCloseHandle(session);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    std::string requestFile;
    std::string endpoint;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--rounds") {
            // At least one round, because the statistics below read the first and middle elements.
            // atoi gives 0 for text that is not a number, which also becomes 1.
            rounds = std::max(1, std::atoi(argv[i + 1]));
        } else if (name == "--request") {
            requestFile = argv[i + 1];
        } else if (name == "--endpoint") {
            endpoint = argv[i + 1];
        }
    }
    const std::string requestBody = requestFile.empty() ? std::string() : readFile(requestFile);
    // "http://127.0.0.1:PORT/PATH"
    std::wstring bareHost = L"127.0.0.1";
    INTERNET_PORT barePort = 0;
    std::wstring barePath;
    if (!endpoint.empty()) {
        const std::size_t colon = endpoint.find(':', 7);
        const std::size_t slash = endpoint.find('/', colon);
        // atoi stops at the slash, so "8080/a/b" yields 8080.
        barePort = static_cast<INTERNET_PORT>(std::atoi(endpoint.substr(colon + 1).c_str()));
        const std::string path = endpoint.substr(slash);
        // Widens character by character, which is right for a plain ASCII path.
        barePath.assign(path.begin(), path.end());
    }
    // The headless interface is in place before the client is created, so anything the client
    // shows needs no real window.
    kva::ui::headless::install();
    auto client = kva::shop::TMarktdatenClient::create(false, "bench@example.de", "bench", "", "",
                                                       "", "0", "", "");
    try {
        // A small call first, so that what the client sets up at its first use is already in the
        // baseline and is not charged to the large answers.
        client->GetVersion();
        const Memory baseline = memoryNow();
        std::vector<double> seconds;
        std::vector<double> ratios;
        std::vector<double> bare;
        std::size_t decoded = 0;
        for (int i = 0; i < rounds; ++i) {
            const auto start = std::chrono::steady_clock::now();
            const auto karte = client->getErgebnis("BIG", "1", "PNG");
            seconds.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            // An answer without a product ends the run with exit code 1, since there is no size to
            // relate the figures to.
            if (!karte || !karte->ergebnis) {
                std::printf("windows: no product in the answer\n");
                return 1;
            }
            decoded = karte->ergebnis->size();
            if (!requestBody.empty()) {
                // Runs straight after the call it is compared with and outside that call's timing,
                // so both meet similar conditions.
                bare.push_back(bareWinHttpRead(bareHost, barePort, barePath, requestBody));
                ratios.push_back(seconds.back() / bare.back());
            }
        }
        // Read after the last round, so it covers the highest point of all rounds.
        const Memory peak = memoryNow();
        if (!ratios.empty()) {
            // The ratios were formed per round before this, so sorting the two lists separately
            // does not break the pairing.
            std::sort(ratios.begin(), ratios.end());
            std::sort(bare.begin(), bare.end());
            std::printf("windows (Wine): bare WinHTTP read of the same answer median %.3f s; "
                        "getErgebnis / bare read median %.2f (aim <= 1.3)\n",
                        bare[bare.size() / 2], ratios[ratios.size() / 2]);
        }
        const double decodedMiB = static_cast<double>(decoded) / (1024 * 1024);
        // After sorting, the first element is the best time and the middle one the median. For an
        // even number of rounds that is the upper of the two middle values.
        std::sort(seconds.begin(), seconds.end());
        std::printf("windows (Wine): %.1f MiB decoded, getErgebnis best %.3f s, median %.3f s\n",
                    decodedMiB, seconds.front(), seconds[seconds.size() / 2]);
        std::printf("  peak working set %.1f MiB (before the large calls %.1f), peak private "
                    "%.1f MiB (before %.1f; Wine does not count it)\n",
                    peak.peakWorkingSetMiB, baseline.peakWorkingSetMiB, peak.peakPrivateMiB,
                    baseline.peakPrivateMiB);
        // With 20 MiB before, a peak of 320 MiB and 200 MiB decoded, this prints 1.50.
        std::printf("  (peak working set - before) / decoded %.2f (aim <= 1.5)\n",
                    (peak.peakWorkingSetMiB - baseline.peakWorkingSetMiB) / decodedMiB);
    } catch (const std::exception& e) {
        // A refused answer is an expected outcome here: the error text is the result, and the exit
        // code stays 0.
        std::printf("windows (Wine): the call ended with the error: %s\n", e.what());
        std::printf("  peak private %.1f MiB\n", memoryNow().peakPrivateMiB);
    }
    return 0;
}
