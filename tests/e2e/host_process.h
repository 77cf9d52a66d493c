#pragma once
// Runs korvana-host in a folder of its own (current folder, host program folder, registry store)
// and reads the JSON it prints. With KVA_E2E_WINE_HOST naming korvana-host.exe the same runs go
// to the Windows stand-in and korvana.dll under Wine: the folder then holds the stand-in and its
// libraries (the host program's folder is the executable's), file names become Windows names
// and the job database is reached through the Firebird server of KVA_FB_SERVER_PREFIX.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// True when the runs go to korvana-host.exe under Wine.
bool runsUnderWine();
// A file name as the host hands it to the library: under Wine its Windows name ("Z:\...").
std::string hostPath(const std::string& unixPath);

struct HostRun {
    int exitCode = -1;
    nlohmann::json output;
    std::string stdoutText;
};

// The Firebird client the stand-in finds: the test's own (under Wine the forwarding fbclient.dll
// of KVA_E2E_FBCLIENT), none (under Wine only: Linux has its client installed) or a damaged
// file in its place.
enum class ClientLibrary { Present, Missing, Damaged };

class HostFolder {
public:
    explicit HostFolder(ClientLibrary client = ClientLibrary::Present);
    ~HostFolder();
    HostFolder(const HostFolder&) = delete;
    HostFolder& operator=(const HostFolder&) = delete;

    const std::string& path() const { return path_; }
    // Runs korvana-host <exportName> --<name> <value> ... with the folder as current folder,
    // KORVANA_HOST_DIR and (below it) KORVANA_REGISTRY_DIR; a run that takes longer than two
    // minutes is ended and comes back with exit code -1.
    HostRun run(const std::string& exportName,
                const std::vector<std::pair<std::string, std::string>>& arguments) const;
    // Every log line written in the folder so far.
    std::string logText() const;
    void writeFile(const std::string& name, const std::string& content) const;

private:
    std::string path_;
    ClientLibrary client_;
};
