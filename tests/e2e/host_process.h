#pragma once
// Runs korvana-host in a folder of its own (current folder, host program folder, registry store)
// and reads the JSON it prints.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct HostRun {
    int exitCode = -1;
    nlohmann::json output;
    std::string stdoutText;
};

class HostFolder {
public:
    HostFolder();
    ~HostFolder();
    HostFolder(const HostFolder&) = delete;
    HostFolder& operator=(const HostFolder&) = delete;

    const std::string& path() const { return path_; }
    // Runs korvana-host <exportName> --<name> <value> ... with the folder as current folder,
    // KORVANA_HOST_DIR and (below it) KORVANA_REGISTRY_DIR.
    HostRun run(const std::string& exportName,
                const std::vector<std::pair<std::string, std::string>>& arguments) const;
    // Every log line written in the folder so far.
    std::string logText() const;
    void writeFile(const std::string& name, const std::string& content) const;

private:
    std::string path_;
};
