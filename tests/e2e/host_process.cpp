#include "host_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <thread>

#include "hostdb/test_database.h"
#include "platform/posix/registry_store.h"

extern char** environ;

namespace {

constexpr auto kRunTimeLimit = std::chrono::minutes(2);

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string wineHost() {
    return environmentValue("KVA_E2E_WINE_HOST");
}

// "/tmp/x/job.fdb" as the Windows program sees it: "Z:\tmp\x\job.fdb".
std::string windowsName(const std::string& unixPath) {
    std::string name = "Z:" + unixPath;
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

// An argument as the Windows stand-in is given it: file names as Windows names, the test
// database's password as the server's.
std::string wineArgument(const std::string& name, const std::string& value) {
    if ((name == "DBPasswort" || name == "DBPW") &&
        value == kva::testing::TestDatabase::password()) {
        return environmentValue("KVA_FB_PASSWORD");
    }
    return value.starts_with('/') ? windowsName(value) : value;
}

// Waits for the process within the time limit; ends its process group after it.
int awaitExit(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + kRunTimeLimit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Starts the program in a group of its own (so that a run past its time limit ends with
// everything it started), its output into outPath.
pid_t start(std::vector<std::string> argv, std::vector<std::string> env, const std::string& outPath,
            const std::string& folder) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::vector<char*> args, envp;
    for (auto& a : argv) {
        args.push_back(a.data());
    }
    args.push_back(nullptr);
    for (auto& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int rc =
        posix_spawnp(&pid, argv[0].c_str(), &actions, &attributes, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) {
        throw std::runtime_error(argv[0] + " cannot be started");
    }
    return pid;
}

std::vector<std::string> environment() {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        env.push_back(*e);
    }
    return env;
}

// "wine reg <arguments>" in the Wine prefix of the runs.
void wineReg(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {"wine", "reg"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    awaitExit(start(argv, environment(), "/dev/null", "/"));
}

// The string values of the Linux registry store's file written into the Windows registry.
void importRegistryStore(const std::filesystem::path& hive) {
    std::ifstream in(hive);
    const std::string content{std::istreambuf_iterator<char>(in), {}};
    for (const auto& [normalized, key] : kva::platform::posix::parseHive(content)) {
        for (const auto& [lower, entry] : key.values) {
            if (const auto* text = std::get_if<std::string>(&entry.second)) {
                wineReg({"add", "HKCU\\" + key.path, "/v", entry.first, "/t", "REG_SZ", "/d",
                         wineArgument("", *text), "/f"});
            }
        }
    }
}

} // namespace

std::string hostPath(const std::string& unixPath) {
    return runsUnderWine() ? windowsName(unixPath) : unixPath;
}

bool runsUnderWine() {
    return !wineHost().empty();
}

HostFolder::HostFolder(ClientLibrary client) : client_(client) {
    std::random_device seed;
    path_ = (std::filesystem::temp_directory_path() /
             ("kva-e2e-" + std::to_string(seed()) + std::to_string(seed())))
                .string();
    std::filesystem::create_directories(path_ + "/registry");
    std::filesystem::create_directories(path_ + "/temp");
    const std::filesystem::path folder(path_);
    if (runsUnderWine()) {
        // The stand-in and the libraries beside it, so that this folder is the host's folder.
        const std::filesystem::path bin = std::filesystem::path(wineHost()).parent_path();
        for (const char* file : {"korvana-host.exe", "korvana.dll", "borlndmm.dll"}) {
            std::filesystem::create_symlink(bin / file, folder / file);
        }
        // The settings of the library's own key are the test's alone.
        wineReg({"delete", "HKCU\\Software\\Ostavin", "/f"});
        if (client == ClientLibrary::Present) {
            std::filesystem::create_symlink(environmentValue("KVA_E2E_FBCLIENT"),
                                            folder / "fbclient.dll");
        }
    }
    if (client == ClientLibrary::Damaged) {
        const char* name = runsUnderWine() ? "fbclient.dll" : "lib/libfbclient.so.2";
        std::filesystem::create_directories(folder / "lib");
        std::ofstream(folder / name, std::ios::binary) << "MZ nur der Anfang einer Bibliothek";
    }
}

HostFolder::~HostFolder() {
    // This overload reports file system errors through the code instead of throwing out of a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void HostFolder::writeFile(const std::string& name, const std::string& content) const {
    std::ofstream(path_ + "/" + name, std::ios::binary) << content;
}

std::string HostFolder::logText() const {
    std::string text;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.find("log") != std::string::npos) {
            std::ifstream in(entry.path(), std::ios::binary);
            text += std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return text;
}

HostRun HostFolder::run(const std::string& exportName,
                        const std::vector<std::pair<std::string, std::string>>& arguments) const {
    const bool wine = runsUnderWine();
    std::vector<std::string> argv = {KVA_HOST_EXE, exportName};
    if (wine) {
        argv = {"wine", path_ + "/korvana-host.exe", exportName};
    }
    for (const auto& [name, value] : arguments) {
        argv.push_back("--" + name);
        argv.push_back(wine ? wineArgument(name, value) : value);
    }
    // The folders of this run only: the terms check keeps its documents under fixed names in
    // the temporary folder, which parallel runs must not share. Under Wine the host's folder is
    // the executable's, and the runs take turns in the one prefix.
    std::vector<std::pair<std::string, std::string>> own;
    if (!wine) {
        own = {{"KORVANA_HOST_DIR", path_}, {"KORVANA_REGISTRY_DIR", path_ + "/registry"},
               {"temp", path_ + "/temp"},   {"TEMP", path_ + "/temp"},
               {"TMP", path_ + "/temp"},    {"TMPDIR", path_ + "/temp"}};
    }
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const bool replaced = std::any_of(own.begin(), own.end(), [&](const auto& variable) {
            return entry.rfind(variable.first + "=", 0) == 0;
        });
        if (!replaced && entry.rfind("KORVANA_", 0) != 0) {
            env.push_back(entry);
        }
    }
    if (client_ == ClientLibrary::Damaged && !wine) {
        // Found before the system's client; the first entry of a name counts.
        env.insert(env.begin(), "LD_LIBRARY_PATH=" + path_ + "/lib");
    }
    for (const auto& [name, value] : own) {
        env.push_back(name + "=" + value);
    }

    const std::filesystem::path hive = std::filesystem::path(path_) / "registry" / "hive";
    if (wine && std::filesystem::exists(hive)) {
        importRegistryStore(hive);
    }
    const std::string outPath = path_ + "/stdout.json";
    const pid_t pid = start(argv, env, outPath, path_);
    HostRun result;
    result.exitCode = awaitExit(pid);
    std::ifstream in(outPath, std::ios::binary);
    result.stdoutText = std::string(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove(outPath);
    if (!result.stdoutText.empty()) {
        result.output = nlohmann::json::parse(result.stdoutText, nullptr, false);
    }
    return result;
}
