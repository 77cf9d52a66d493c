// Benchmark of whole exported calls: StarteKorvana for the comparable rent (service "12") called
// through the library's export as a host does, with the library loaded once, against the shop
// simulator (SOAP service on plain HTTP, terms documents on its https web port) and an embedded
// job database. Per call: the TCP connections the simulator accepted on each port, the HTTP
// requests, the export's wall time, the simulator's answer time, the time inside the database
// client, and what is left: the library's own time.
//
//   call_bench --library PATH [--info N] [--purchases M]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "export_calls.h"
#include "host_arguments.h"
#include "host_memory.h"
#include "library_loader.h"
#include "standin_control.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Compared strictly with the median library time in printAims. A missed aim changes only the
// printed verdict, not the exit code.
constexpr double kAimLibraryMs = 5.0;

// Filled by parse, which raises the call counts to at least 1. benchmark relies on that when it
// takes front() and back() of its rows.
struct Options {
    std::string library;
    int info = 20;
    int purchases = 10;
    // Sizes in MiB of the product for the download export; none: the calls above.
    std::vector<int> downloads;
    // Counted rounds per download size. downloadSize runs one more ahead of them, so 3 means four
    // timed exports, of which the last three enter the medians.
    int pairs = 3;
    // Internal: the process that makes one download export for the memory figure.
    std::string childOrder;
    // Set together with childOrder from the same option. main chooses the child mode by childOrder
    // alone.
    std::string childDatabase;
};

// A file that cannot be opened gives an empty string and no error. portIn relies on this while the
// simulator has not written its port files yet.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Blocks until the shell command ends and turns a non-zero status into an exception, so callers
// may use the command's output files directly afterwards.
void run(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        throw std::runtime_error("failed: " + command);
    }
}

// The simulator with its web pages over https, in a folder of its own.
class Simulator {
public:
    // Creates the certificates first, because the simulator gets their paths on its command line,
    // then forks and waits until both port files can be read. After construction both ports are
    // known, and prepareHost can write them into the configuration.
    explicit Simulator(const fs::path& folder,
                       const std::string& scenario = KVA_SOURCE_DIR "/scripts/demo/scenario.json")
        : folder_(folder) {
        run("bash '" KVA_SOURCE_DIR "/scripts/demo/shop_web_tls.sh' '" + tls().string() + "'");
        pid_ = fork();
        if (pid_ == 0) {
            const std::string port = (folder_ / "port").string();
            const std::string tlsPort = (folder_ / "tlsport").string();
            const std::string cert = (tls() / "cert.pem").string();
            const std::string key = (tls() / "key.pem").string();
            // Keeps the simulator's own output out of the printed tables.
            std::freopen("/dev/null", "w", stdout);
            execl(KVA_SHOP_SIM_PATH, KVA_SHOP_SIM_PATH, "--scenario", scenario.c_str(),
                  "--port-file", port.c_str(), "--tls-cert", cert.c_str(), "--tls-key", key.c_str(),
                  "--tls-port-file", tlsPort.c_str(), nullptr);
            // Reached only when execl fails. _exit leaves without running the exit handlers and
            // stream flushes this child copied from the parent.
            _exit(127);
        }
        // Polls for at most 200 x 50 ms, about 10 seconds. A port of 0 stands for "not written
        // yet", so the loop goes on until both are non-zero.
        for (int i = 0; i < 200 && (servicePort_ == 0 || webPort_ == 0); ++i) {
            usleep(50'000);
            servicePort_ = portIn("port");
            webPort_ = portIn("tlsport");
        }
        if (servicePort_ == 0 || webPort_ == 0) {
            throw std::runtime_error("the shop simulator did not start");
        }
    }
    // Waiting after the signal reaps the process and makes sure it is gone before its folder is
    // deleted or the next simulator starts.
    ~Simulator() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    // The object owns a process: a copy would signal and wait for the same pid a second time.
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    std::string base() const { return "http://127.0.0.1:" + std::to_string(servicePort_); }
    // Host and port without a scheme, the form prepareHost writes under [kva_web].
    std::string webHost() const { return "127.0.0.1:" + std::to_string(webPort_); }
    fs::path caFile() const { return tls() / "ca.pem"; }
    int servicePort() const { return servicePort_; }

    // The connection counts and the request log so far, fetched over one connection of the
    // service port (which the counts include).
    std::pair<Json, Json> snapshot() const {
        const fs::path counts = folder_ / "connections.json";
        const fs::path requests = folder_ / "requests.json";
        // One curl process fetches both addresses, so the second request can reuse the first one's
        // connection. seen depends on this when it subtracts exactly one connection per snapshot.
        run("curl -sf -o '" + counts.string() + "' " + base() + "/__connections -o '" +
            requests.string() + "' " + base() + "/__requests");
        // The parser throws on empty or broken text, so a snapshot that was not written properly
        // ends the run instead of counting as zero.
        return {Json::parse(readFile(counts)), Json::parse(readFile(requests))};
    }

private:
    fs::path tls() const { return folder_ / "tls"; }
    // Returns 0 while the file is missing or empty, which the constructor's loop takes as a reason
    // to keep waiting.
    int portIn(const char* name) const {
        const std::string text = readFile(folder_ / name);
        return text.empty() ? 0 : std::stoi(text);
    }

    fs::path folder_;
    pid_t pid_ = -1;
    int servicePort_ = 0;
    int webPort_ = 0;
};

// The library loaded once, driven as the host stand-in drives it.
class Library {
public:
    // Loads the library, sets up the host memory before any of its functions is called, then
    // resolves the export and the three timing functions. A failure at any of these steps throws.
    explicit Library(const std::string& path) {
        std::string problem;
        handle_ = korvana_host::loadLibrary(path, problem);
        const char* memoryProblem = nullptr;
        if (handle_ == nullptr || !korvana_host::initialiseHostMemory(handle_, &memoryProblem)) {
            throw std::runtime_error("cannot load " + path + ": " + problem);
        }
        address_ = korvana_host::symbolOf(handle_, "StarteKorvana");
        // symbolOf yields an untyped address, so the signature is fixed here by the cast and must
        // match the function in the library.
        timeDatabase_ = reinterpret_cast<void (*)()>(
            korvana_host::symbolOf(handle_, "korvana_standin_time_database"));
        databaseMs_ = reinterpret_cast<double (*)()>(
            korvana_host::symbolOf(handle_, "korvana_standin_database_ms"));
        connectMs_ = reinterpret_cast<double (*)()>(
            korvana_host::symbolOf(handle_, "korvana_standin_database_connect_ms"));
        // The timing functions are required too: without them the database share could not be
        // taken off the wall time and the library figure would mean nothing.
        if (address_ == nullptr || timeDatabase_ == nullptr || databaseMs_ == nullptr ||
            connectMs_ == nullptr) {
            throw std::runtime_error(path + " lacks StarteKorvana or the database timing");
        }
        // Called once, before the first reading of the database counters in call.
        timeDatabase_();
    }
    ~Library() { korvana_host::unloadLibrary(handle_); }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // Differences for one call, not running totals. connectMs is a part of databaseMs, so the two
    // must not be added together.
    struct Call {
        double wallMs = 0;
        double databaseMs = 0;
        double connectMs = 0;
    };
    // One call of StarteKorvana; only the export itself is timed.
    Call starteKorvana(const std::map<std::string, std::string>& arguments,
                       const std::string& answers) {
        return call("StarteKorvana", arguments, answers, true);
    }

    // One call of the export; it fails when the export escaped an error, the host saw a fault,
    // or (with mustSucceed) the result is not true.
    Call call(const std::string& name, const std::map<std::string, std::string>& arguments,
              const std::string& answers, bool mustSucceed) {
        std::string problem;
        // The answers are set anew before each call and outside the timed section.
        if (!korvana_host::setUserInterface(handle_, "headless", answers, problem)) {
            throw std::runtime_error(problem);
        }
        // Two lookups are needed: the host's table entry knows how to make the call, and the
        // symbol is the address it calls.
        const korvana_host::ExportCall* call = korvana_host::findExport(name);
        void* address = korvana_host::symbolOf(handle_, name.c_str());
        if (call == nullptr || address == nullptr) {
            throw std::runtime_error("the library lacks " + name);
        }
        // The arguments outlive the call, because collect reads back from them afterwards. The
        // catcher is set up before the clock starts, so neither counts as export time.
        korvana_host::HostArguments args(arguments);
        korvana_host::EscapedErrorCatcher catcher(handle_);
        // The counters keep running across calls, so only the difference belongs to this one: 40.0
        // ms before and 52.5 ms after give 12.5 ms.
        const double databaseBefore = databaseMs_();
        const double connectBefore = connectMs_();
        // The steady clock is not moved by changes of the system time, which could otherwise
        // distort or even negate a short interval.
        const auto start = std::chrono::steady_clock::now();
        const std::optional<bool> result = call->call(address, args);
        const auto end = std::chrono::steady_clock::now();
        Call measured{std::chrono::duration<double, std::milli>(end - start).count(),
                      databaseMs_() - databaseBefore, connectMs_() - connectBefore};
        // Results and faults are collected after the end time was taken, so checking them does not
        // lengthen the measured call.
        Json out;
        std::vector<std::string> faults;
        args.collect(out, faults);
        const std::string escaped = catcher.take();
        // A missing result counts as false, but only where mustSucceed is set. An escaped error or
        // a host fault fails the call in both cases.
        if ((mustSucceed && !result.value_or(false)) || !escaped.empty() || !faults.empty()) {
            // The message carries the escaped error, the output arguments and what the user was
            // shown, since a failed call ends the whole run.
            throw std::runtime_error(name + " failed: " + escaped + " " + out.dump() + " " +
                                     korvana_host::shownToUser(handle_).dump());
        }
        return measured;
    }

    // What the headless user was shown so far.
    Json shown() const { return korvana_host::shownToUser(handle_); }

private:
    void* handle_ = nullptr;
    void* address_ = nullptr;
    void (*timeDatabase_)() = nullptr;
    double (*databaseMs_)() = nullptr;
    double (*connectMs_)() = nullptr;
};

// One row per measured call. seen fills the counts, the operations and the simulator time;
// benchmark adds the three times that come from Library::Call.
struct Figures {
    std::size_t serviceConnections = 0;
    std::size_t webConnections = 0;
    std::size_t serviceRequests = 0;
    std::size_t webRequests = 0;
    double wallMs = 0;
    double simulatorMs = 0;
    double databaseMs = 0;
    double connectMs = 0;
    // What remains of the wall time: 12.0 ms wall, 4.5 ms simulator and 3.0 ms database leave 4.5
    // ms. connectMs is not subtracted, because databaseMs already contains it.
    double libraryMs() const { return wallMs - simulatorMs - databaseMs; }
    std::string operations;
};

// What the simulator saw between two snapshots; the later snapshot's own connection is taken off.
Figures seen(const Simulator& sim, const std::pair<Json, Json>& before,
             const std::pair<Json, Json>& after) {
    Figures figures;
    // With 10 connections before and 13 after, three are new, and one of them is the later
    // snapshot's curl, which leaves 2 for the call. The earlier snapshot's connection is already
    // within the 10.
    figures.serviceConnections =
        after.first.value("service", 0u) - before.first.value("service", 0u) - 1;
    // Nothing is taken off here, because snapshots go to the service port.
    figures.webConnections = after.first.value("web", 0u) - before.first.value("web", 0u);
    // The log is cumulative, so the entries past the earlier length are the new ones.
    for (std::size_t i = before.second.size(); i < after.second.size(); ++i) {
        const Json& request = after.second[i];
        // An entry without a port reads as -1, which matches no service port, and is counted with
        // the web requests.
        const bool service = request.value("serverPort", -1) == sim.servicePort();
        ++(service ? figures.serviceRequests : figures.webRequests);
        figures.simulatorMs += request.value("answerMs", 0.0);
        // Joins the operations in log order with single spaces and marks those of the web port,
        // which gives the request lists printed at the end of the benchmark.
        figures.operations += (figures.operations.empty() ? "" : " ") +
                              request.value("operation", std::string()) +
                              (service ? "" : "(https)");
    }
    return figures;
}

// Takes a copy, so sorting leaves the caller's order alone. For an even count it returns the upper
// of the two middle values: of four values, index 2, the third smallest. The list must not be
// empty.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Shows a count as one number when all rows agree and as a range otherwise, for example "2" or
// "1-2". It reads the first row, so rows must not be empty.
template <typename Get> std::string spread(const std::vector<Figures>& rows, Get get) {
    std::size_t low = get(rows.front());
    std::size_t high = low;
    for (const Figures& row : rows) {
        low = std::min<std::size_t>(low, get(row));
        high = std::max<std::size_t>(high, get(row));
    }
    return low == high ? std::to_string(low) : std::to_string(low) + "-" + std::to_string(high);
}

// Gives the median and the smallest value in two fields of seven characters with a space between,
// 15 in all, which lines up with the 15-character column headings in benchmark.
template <typename Get> std::string medianBest(const std::vector<Figures>& rows, Get get) {
    std::vector<double> values;
    for (const Figures& row : rows) {
        values.push_back(get(row));
    }
    char text[64];
    std::snprintf(text, sizeof text, "%7.2f %7.2f", median(values),
                  *std::min_element(values.begin(), values.end()));
    return text;
}

void printRow(const char* kind, const std::vector<Figures>& rows) {
    // The rows of later calls are empty when only one call of the kind was asked for. Returning
    // here keeps spread and medianBest from reading an empty list.
    if (rows.empty()) {
        return;
    }
    // The strings behind the c_str() pointers are temporaries that live until the end of this
    // whole statement, so the pointers must not be stored and used later.
    std::printf("%-28s %5zu %6s %5s %6s %5s  %s  %s  %s  %s  %s\n", kind, rows.size(),
                spread(rows, [](const Figures& f) { return f.serviceConnections; }).c_str(),
                spread(rows, [](const Figures& f) { return f.webConnections; }).c_str(),
                spread(rows, [](const Figures& f) { return f.serviceRequests; }).c_str(),
                spread(rows, [](const Figures& f) { return f.webRequests; }).c_str(),
                medianBest(rows, [](const Figures& f) { return f.wallMs; }).c_str(),
                medianBest(rows, [](const Figures& f) { return f.simulatorMs; }).c_str(),
                medianBest(rows, [](const Figures& f) { return f.databaseMs; }).c_str(),
                medianBest(rows, [](const Figures& f) { return f.connectMs; }).c_str(),
                medianBest(rows, [](const Figures& f) { return f.libraryMs(); }).c_str());
}

// The SOAP connections of every call of the kind and its median library time, each against its
// aim.
void printAims(const char* kind, const std::vector<Figures>& rows, std::size_t aimConnections) {
    // The connections are judged by the worst call, so a single call above the aim misses it,
    // while the library time is judged by the median.
    std::size_t most = 0;
    std::vector<double> libraryMs;
    for (const Figures& row : rows) {
        most = std::max(most, row.serviceConnections);
        libraryMs.push_back(row.libraryMs());
    }
    const double typical = median(libraryMs);
    std::printf("  %-12s SOAP connections per call at most %zu (aim %zu: %s), library time median "
                "%.2f ms (aim under %.0f ms: %s)\n",
                kind, most, aimConnections, most <= aimConnections ? "met" : "missed", typical,
                kAimLibraryMs, typical < kAimLibraryMs ? "met" : "missed");
}

// Reads name and value pairs. The loop condition guarantees that argv[i + 1] exists for each name
// it looks at. An unknown name or a value that is not a number throws, and main reports it.
Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--library") {
            // Made absolute at once, because prepareHost changes the current folder before the
            // library is loaded and a relative path would then point elsewhere.
            options.library = fs::absolute(argv[i + 1]).string();
        } else if (name == "--info") {
            options.info = std::max(1, std::stoi(argv[i + 1]));
        } else if (name == "--purchases") {
            options.purchases = std::max(1, std::stoi(argv[i + 1]));
        } else if (name == "--downloads") {
            std::istringstream sizes(argv[i + 1]);
            // "64,200" becomes two sizes, measured one after the other in this order. Sizes below
            // 1 are raised to 1.
            for (std::string size; std::getline(sizes, size, ',');) {
                options.downloads.push_back(std::max(1, std::stoi(size)));
            }
        } else if (name == "--pairs") {
            options.pairs = std::max(1, std::stoi(argv[i + 1]));
        } else if (name == "--download-child" && i + 2 < argc) {
            // This option takes two values, the order and the database. The extra step of i skips
            // the second, so that the loop lands on the next name.
            options.childOrder = argv[i + 1];
            options.childDatabase = argv[i + 2];
            ++i;
        } else {
            throw std::runtime_error("unknown option " + name);
        }
    }
    if (options.library.empty()) {
        throw std::runtime_error("usage: call_bench --library PATH [--info N] [--purchases M] "
                                 "[--downloads MiB,MiB,... [--pairs N]]");
    }
    return options;
}

// The host program's folder, registry store and the database engine's folders, all in work.
void prepareHost(const fs::path& work, const Simulator& sim) {
    // create_directories accepts folders that already exist, so this can run again for each
    // download size in the same work folder.
    for (const char* name : {"host", "registry", "akte", "fb-lock", "fb-tmp"}) {
        fs::create_directories(work / name);
    }
    // The environment has to be set before the library is loaded, which is why callers construct
    // Library after this. Child processes inherit the same values.
    setenv("KORVANA_HOST_DIR", (work / "host").c_str(), 1);
    setenv("KORVANA_REGISTRY_DIR", (work / "registry").c_str(), 1);
    setenv("FIREBIRD_LOCK", (work / "fb-lock").c_str(), 1);
    setenv("FIREBIRD_TMP", (work / "fb-tmp").c_str(), 1);
    // Opening without append replaces the file, so each simulator's new ports take effect. The
    // temporary stream is closed at the end of the statement, so the file is complete before
    // anything reads it.
    std::ofstream(work / "host" / "kva_config.ini", std::ios::binary)
        << "[kva_url]\r\nUrl=" << sim.base() << "\r\n[kva_web]\r\nHost=" << sim.webHost()
        << "\r\nCaDatei=" << sim.caFile().string() << "\r\n";
    // downloadChild inherits this current folder and finds the work folder as its parent.
    fs::current_path(work / "host");
}

// Order 6 of the job database: a detached house in Freiburg, procedure 16, building 106.
std::map<std::string, std::string> factorArguments(const fs::path& work, const fs::path& db) {
    // Built anew for each call, so benchmark can add DatenAnzeigen for an information call without
    // it showing up in a later purchase.
    return {{"AppHandle", "1"},
            {"Datenbank", db.string()},
            {"DBNutzer", "SYSDBA"},
            {"DBPW", "masterkey"},
            {"IDAuftrag", "6"},
            {"IDVerfahren", "16"},
            {"IDGebaeude", "106"},
            {"Modul", "8"},
            {"SV_Art", "12"},
            {"Benutzer", "demo@korvana.example"},
            {"Passwort", "demo-passwort"},
            {"Dokumentenpfad", (work / "akte").string()},
            {"TempPfad", work.string()},
            {"ProgressWindow", "true"},
            {"KaufmeldungAnzeigen", "true"}};
}

// A work folder of the run's own (under TMPDIR), the embedded engine's lock and temporary
// folders inside it, and the job database every round copies.
fs::path prepareWork(const std::string& name) {
    const char* tmp = getenv("TMPDIR");
    // mkdtemp replaces the six X characters in place, so afterwards the string holds the name of
    // the folder it made. That is why it gets the writable buffer.
    std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/" + name + ".XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a folder " + pattern);
    }
    const fs::path work = pattern;
    // Set before the script runs, so that the shell and what it starts inherit the run's own
    // engine folders.
    setenv("FIREBIRD_LOCK", (work / "fb-lock").c_str(), 1);
    setenv("FIREBIRD_TMP", (work / "fb-tmp").c_str(), 1);
    run("bash '" KVA_SOURCE_DIR "/scripts/firebird/create_job_db.sh' '" +
        (work / "vorlage.fdb").string() + "' >/dev/null 2>&1");
    return work;
}

// Measures the information calls first, all on one database copy, then the purchases, each on its
// own copy, and prints the table, the request lists and the verdicts from the collected rows.
int benchmark(const Options& options) {
    const fs::path work = prepareWork("korvana-call-bench");
    const fs::path original = work / "vorlage.fdb";
    {
        // The order matters: the configuration needs the simulator's ports, and the library needs
        // the configuration and environment. The enclosing block destroys the library first and
        // the simulator second, both before the work folder is deleted.
        Simulator sim(work / "sim");
        prepareHost(work, sim);
        Library library(options.library);
        const std::string purchaseAnswers = KVA_SOURCE_DIR "/scripts/demo/kauf_vergleichsmiete.txt";

        std::vector<Figures> info;
        std::vector<Figures> purchases;
        // The starting point for the first call.
        auto previous = sim.snapshot();
        // Makes one call and sorts its row into the right list. A single snapshot after each call
        // is enough, because it also serves as the starting point of the next one.
        const auto measure = [&](const fs::path& db, bool purchase) {
            auto arguments = factorArguments(work, db);
            if (!purchase) {
                // This argument is the only one by which an information call differs from a
                // purchase here.
                arguments["DatenAnzeigen"] = "true";
            }
            const Library::Call call =
                library.starteKorvana(arguments, purchase ? purchaseAnswers : std::string());
            // Taken after the export has returned, so the curl process does not add to the wall
            // time.
            const auto now = sim.snapshot();
            Figures figures = seen(sim, previous, now);
            figures.wallMs = call.wallMs;
            figures.databaseMs = call.databaseMs;
            figures.connectMs = call.connectMs;
            // Without this the next row would count this call's requests and connections again.
            previous = now;
            (purchase ? purchases : info).push_back(figures);
        };
        const fs::path infoDb = work / "auskunft.fdb";
        fs::copy_file(original, infoDb);
        for (int i = 0; i < options.info; ++i) {
            measure(infoDb, false);
        }
        // Each purchase writes into a fresh copy of the job database, made outside the timing.
        for (int i = 0; i < options.purchases; ++i) {
            // Each round needs a name of its own, since copy_file throws when the target already
            // exists.
            const fs::path db = work / ("kauf-" + std::to_string(i) + ".fdb");
            fs::copy_file(original, db);
            measure(db, true);
        }

        std::printf("StarteKorvana, comparable rent (service \"12\"), order 6: the library loaded "
                    "once, %d information calls, then %d purchases (each into a fresh copy of "
                    "the job database)\n\n",
                    options.info, options.purchases);
        const char* columns = " median    best";
        std::printf("%-28s %5s %6s %5s %6s %5s  %-15s  %-15s  %-15s  %-15s  %-15s\n", "", "", "TCP",
                    "conn", "HTTP", "req", "wall ms", "simulator ms", "database ms",
                    " of it attach", "library ms");
        std::printf("%-28s %5s %6s %5s %6s %5s  %s  %s  %s  %s  %s\n", "call kind", "calls", "SOAP",
                    "web", "SOAP", "web", columns, columns, columns, columns, columns);
        // The first call stands in a row of its own, so its one-time work does not blur the
        // figures of the later ones.
        printRow("information, first call", {info.front()});
        printRow("information, later calls", {info.begin() + 1, info.end()});
        printRow("purchase, terms accepted now", {purchases.front()});
        printRow("purchase, later calls", {purchases.begin() + 1, purchases.end()});
        std::printf("\naims: 1 TCP connection per call to the SOAP service (the service "
                    "description on it too), and for a purchase 1 more of its own for the buying "
                    "request, which is never sent twice; the terms documents come from the web "
                    "host's https port, counted apart; library time under %.0f ms per call\n",
                    kAimLibraryMs);
        std::printf("library ms = wall - simulator - database: it includes the loopback "
                    "transfer, TCP and TLS handshakes, the headless user and the log writes\n");
        std::printf("simulator ms: from routing each request to its answer being ready; database "
                    "ms: inside the Firebird client's calls (embedded engine), of it attach: "
                    "attaching and detaching\n");
        std::printf("\nrequests of one call (operation, https = web port):\n");
        std::printf("  information:        %s\n", info.back().operations.c_str());
        std::printf("  purchase (first):   %s\n", purchases.front().operations.c_str());
        std::printf("  purchase (later):   %s\n", purchases.back().operations.c_str());
        std::printf("\nagainst the aims (all calls of the kind):\n");
        // The verdicts cover all calls of a kind, the first included, unlike the separate rows of
        // the table above.
        printAims("information", info, 1);
        printAims("purchase", purchases, 2);
    }
    // Runs only when everything above succeeded. After an exception the work folder stays on disk.
    fs::remove_all(work);
    return 0;
}

// The download export (StarteKorvana_checkForDownloads) with one ready product, the map image of
// the given size, served prebuilt: order 803 holds one unfinished purchase, T30_Z31. Order 802
// has one small ready product: the same flow without the large file, for the memory baseline.
std::map<std::string, std::string> downloadArguments(const fs::path& db, const std::string& order) {
    // This export takes the database login under other names than factorArguments uses: DBUser and
    // DBPasswort instead of DBNutzer and DBPW. The two maps cannot be swapped.
    return {{"AppHandle", "1"},
            {"Datenbank", db.string()},
            {"DBUser", "SYSDBA"},
            {"DBPasswort", "masterkey"},
            {"Benutzer", "demo@korvana.example"},
            {"Passwort", "demo-passwort"},
            {"IDAuftrag", order},
            {"Modul", "18"},
            {"Messagezeigen", "true"}};
}

// Written to a file by downloadSize. The export calls get that file's path, not this text.
const char* const kDownloadAnswers = "message Yes\nTKVA_Form_Download click Button_OK1\n";

// Both the registry entry and the search in writtenFiles use this path, so the export writes where
// the benchmark looks.
fs::path reportFolder(const fs::path& work) {
    return work / "berichte";
}

// The host program's folder as prepareHost makes it, the answer limit above the product, and
// the Ravix2000 report folder in the registry store.
void prepareDownloadHost(const fs::path& work, const Simulator& sim, int megabytes) {
    prepareHost(work, sim);
    // Appends to the file that prepareHost has just written anew, so the order of the two must
    // stay. The limit is twice the product but at least 256: 100 MiB gives 256, 200 MiB gives 400.
    std::ofstream(work / "host" / "kva_config.ini", std::ios::binary | std::ios::app)
        << "[kva_timeout]\r\nEmpfang=120000\r\n[kva_limit]\r\nAntwortMB="
        << std::max(256, megabytes * 2) << "\r\n";
    // One key line and one value line, with fields separated by tabs. The four backslashes in the
    // source put two into the file.
    std::ofstream(work / "registry" / "hive")
        << "K\tSoftware\\\\Ostavin\\\\Ravix2000\\\\Dateiablage\nS\tGutachten\t"
        << reportFolder(work).string() << "\n";
    // The folder must exist before the first search, because the directory iterator throws on a
    // missing one.
    fs::create_directories(reportFolder(work));
}

// Runs in a process of its own, started by childPeakMiB. It starts no simulator: the parent's is
// still running, and its ports stand in the configuration that the inherited environment and
// current folder lead to.
int downloadChild(const Options& options) {
    Library library(options.library);
    const fs::path work = fs::current_path().parent_path();
    // The result may be false here. An escaped error or a host fault still throws, and main turns
    // that into a non-zero exit that the parent notices.
    library.call("StarteKorvana_checkForDownloads",
                 downloadArguments(options.childDatabase, options.childOrder),
                 (work / "download_answers.txt").string(), false);
    return 0;
}

// Peak resident size in MiB of a child that makes one download export for the order.
double childPeakMiB(const Options& options, const fs::path& work, const fs::path& original,
                    const std::string& order) {
    const fs::path db = work / ("speicher-" + order + ".fdb");
    // A copy from an earlier download size may still be there, and copy_file would refuse to
    // overwrite it. Removing a file that is not there is no error.
    fs::remove(db);
    fs::copy_file(original, db);
    const pid_t pid = fork();
    if (pid == 0) {
        // Finds the running program itself, whatever the current folder is or however it was
        // started.
        const std::string self = fs::canonical("/proc/self/exe").string();
        std::freopen("/dev/null", "w", stdout);
        // The program is started afresh rather than continued after the fork, so the library is
        // loaded into a clean image. The argument order must match what parse expects for
        // --download-child.
        execl(self.c_str(), self.c_str(), "--library", options.library.c_str(), "--download-child",
              order.c_str(), db.c_str(), nullptr);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 reports the resource use of exactly this child, not the sum over all children that
    // getrusage would give.
    wait4(pid, &status, 0, &usage);
    // Also catches a child killed by a signal and the 127 of a failed execl, so that no figure is
    // taken from an incomplete export.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("the download child for order " + order + " failed");
    }
    // Linux reports this value in KiB: 51200 becomes 50.0 MiB.
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

// The files the export wrote into the report folder (its order's folder below it).
std::vector<fs::path> writtenFiles(const fs::path& work) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(reportFolder(work))) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    return files;
}

// Includes starting the shell and the command. A failing command throws, so a time is returned
// only for one that succeeded.
double secondsOfCommand(const std::string& command) {
    const auto start = std::chrono::steady_clock::now();
    run(command);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Measures one product size from start to end: a simulator with its own scenario, two child
// processes for the memory figure, then the timed rounds, each paired with curl and cp. It prints
// one line and leaves its files in the work folder.
void downloadSize(const Options& options, const fs::path& work, const fs::path& original,
                  int megabytes) {
    Json scenario = Json::parse(readFile(KVA_SOURCE_DIR "/scripts/demo/scenario.json"));
    scenario["prebuilt"] = true;
    scenario["ergebnisse"] = {
        {"T30_Z31", {{"status", "OK"}, {"png", {{"mb", megabytes}}}}},
        {"T10_Z11", {{"status", "OK"}, {"png", "PNG-A"}, {"report", "PDF-A"}}}};
    const fs::path scenarioFile = work / "download_scenario.json";
    std::ofstream(scenarioFile) << scenario.dump();
    // Removes the port files of the previous size. Otherwise the new Simulator would read the old
    // ports at its first poll and take them for its own.
    fs::remove_all(work / "sim");
    fs::create_directories(work / "sim");
    Simulator sim(work / "sim", scenarioFile.string());
    prepareDownloadHost(work, sim, megabytes);
    std::ofstream(work / "download_answers.txt") << kDownloadAnswers;

    // The memory children first, while this process is still small.
    const double basePeak = childPeakMiB(options, work, original, "802");
    const double callPeak = childPeakMiB(options, work, original, "803");
    // The children wrote into the same report folder. Their files must go, or the first round
    // could mistake an old image for its own.
    for (const fs::path& file : writtenFiles(work)) {
        fs::remove(file);
    }

    Library library(options.library);
    std::vector<double> exportSeconds;
    std::vector<double> databaseSeconds;
    std::vector<double> floorSeconds;
    std::vector<double> curlSeconds;
    std::vector<double> copySeconds;
    std::uintmax_t decoded = 0;
    // Runs pairs + 1 rounds, since round 0 is not counted.
    for (int round = 0; round <= options.pairs; ++round) {
        const fs::path db = work / ("download-" + std::to_string(round) + ".fdb");
        // The purchase has to be unfinished at the start of each round, as it is in the original
        // database.
        fs::copy_file(original, db);
        const Library::Call call =
            library.call("StarteKorvana_checkForDownloads", downloadArguments(db, "803"),
                         (work / "download_answers.txt").string(), false);
        fs::path image;
        for (const fs::path& file : writtenFiles(work)) {
            if (file.extension() == ".png") {
                image = file;
            }
        }
        // The export was allowed to return false, so the written image is the proof that the
        // download really happened. What the user was shown goes into the message.
        if (image.empty()) {
            throw std::runtime_error("the download export wrote no map image: " +
                                     library.shown().dump());
        }
        decoded = fs::file_size(image);
        // The same answer with curl, and the same file written with cp beside it.
        const auto [counts, requests] = sim.snapshot();
        std::string request;
        // Searches from the newest entry backwards, so the request found is the latest one for the
        // image and not one from a child or an earlier round.
        for (auto entry = requests.rbegin(); entry != requests.rend(); ++entry) {
            const std::string body = (*entry).value("body", std::string());
            if ((*entry).value("operation", std::string()) == "getErgebnis" &&
                body.find(">PNG<") != std::string::npos) {
                request = body;
                break;
            }
        }
        std::ofstream(work / "request.xml", std::ios::binary) << request;
        const fs::path timing = work / "curl_time";
        // Sends the recorded body again unchanged and drops the answer, so the time is the bare
        // transfer. The single quotes keep the shell from touching the format and the header;
        // time_total is in seconds.
        run("curl -s -o /dev/null -w '%{time_total}' -H 'Content-Type: text/xml; charset=utf-8' "
            "-H 'SOAPAction: \"\"' --data-binary '@" +
            (work / "request.xml").string() + "' " + sim.base() +
            "/QZWebShopAbrechnung/WebShopAbrechnungWSService > '" + timing.string() + "'");
        const double curl = std::stod(readFile(timing));
        // Placed beside the image, so that cp writes to the same folder as the export did.
        const fs::path copy = image.parent_path() / "kopie.png";
        const double copying =
            secondsOfCommand("cp '" + image.string() + "' '" + copy.string() + "'");
        // The list is read again to include the copy, which is also a .png and would otherwise
        // confuse the next round's search.
        for (const fs::path& file : writtenFiles(work)) {
            fs::remove(file);
        }
        fs::remove(db);
        // The first round loads the service description and starts the database engine.
        if (round > 0) {
            exportSeconds.push_back(call.wallMs / 1000);
            databaseSeconds.push_back(call.databaseMs / 1000);
            curlSeconds.push_back(curl);
            copySeconds.push_back(copying);
            // The least such a download can be expected to take, fetching plus writing: curl 0.40
            // s and cp 0.10 s give 0.50 s.
            floorSeconds.push_back(curl + copying);
        }
    }
    std::vector<double> ratios;
    for (std::size_t i = 0; i < exportSeconds.size(); ++i) {
        // Divided round by round, so a slow moment of the machine weighs on both sides: 0.65 s
        // against 0.50 s gives 1.30. The median is taken from these ratios, not from the separate
        // medians.
        ratios.push_back(exportSeconds[i] / floorSeconds[i]);
    }
    // Uses the size of the file actually written, not the size asked for.
    const double decodedMiB = static_cast<double>(decoded) / (1024 * 1024);
    // The aim is tighter from 200 MiB on, 1.3 instead of 1.5.
    const double aim = megabytes >= 200 ? 1.3 : 1.5;
    const double ratio = median(ratios);
    // Extra memory per decoded byte: a peak of 270 MiB against 30 MiB without the product, for 200
    // MiB decoded, gives 1.20 and just meets the aim.
    const double memory = (callPeak - basePeak) / decodedMiB;
    std::printf("%6.0f MiB  export %7.3f s (database %5.3f s)  curl %7.3f s + cp %6.3f s  ratio "
                "%5.2f (aim <= %.1f: %s)  peak %7.1f MiB, without the product %6.1f MiB: (peak - "
                "without) / decoded %4.2f (aim <= 1.2: %s)\n",
                decodedMiB, median(exportSeconds), median(databaseSeconds), median(curlSeconds),
                median(copySeconds), ratio, aim, ratio <= aim ? "met" : "missed", callPeak,
                basePeak, memory, memory <= 1.2 ? "met" : "missed");
    // Shows each size as soon as it is done. It also empties the buffer before the next fork: a
    // child would inherit pending text, and its freopen would write it out a second time.
    std::fflush(stdout);
}

int downloadBenchmark(const Options& options) {
    const fs::path work = prepareWork("korvana-download-bench");
    const fs::path original = work / "vorlage.fdb";
    std::printf("StarteKorvana_checkForDownloads, one ready product (map image), answer served "
                "prebuilt; median of %d rounds (each into a fresh copy of the job database, the "
                "library loaded once, after a first round), beside curl fetching the same answer "
                "plus cp writing a file of the decoded size; peak resident size of a process "
                "making one such export, and of one whose product is a few bytes\n",
                options.pairs);
    // Flushed for the same reason as in downloadSize, since child processes are forked next.
    std::fflush(stdout);
    for (const int megabytes : options.downloads) {
        downloadSize(options, work, original, megabytes);
    }
    // prepareHost left the process inside the work folder, so it steps out before that folder is
    // deleted.
    fs::current_path("/");
    fs::remove_all(work);
    return 0;
}

} // namespace

// Picks one of three modes. The child mode comes first and must not start a benchmark itself. Any
// exception ends here as one line on stderr and exit code 1, which childPeakMiB checks for in its
// children.
int main(int argc, char** argv) {
    try {
        const Options options = parse(argc, argv);
        if (!options.childOrder.empty()) {
            return downloadChild(options);
        }
        if (!options.downloads.empty()) {
            return downloadBenchmark(options);
        }
        return benchmark(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "call_bench: %s\n", e.what());
        return 1;
    }
}
