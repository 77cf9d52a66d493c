#include "host_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

extern char** environ;

HostFolder::HostFolder() {
    std::random_device seed;
    path_ = (std::filesystem::temp_directory_path() /
             ("kva-e2e-" + std::to_string(seed()) + std::to_string(seed())))
                .string();
    std::filesystem::create_directories(path_ + "/registry");
    std::filesystem::create_directories(path_ + "/temp");
}

HostFolder::~HostFolder() {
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
    std::vector<std::string> argv = {KVA_HOST_EXE, exportName};
    for (const auto& [name, value] : arguments) {
        argv.push_back("--" + name);
        argv.push_back(value);
    }
    // The folders of this run only: the terms check keeps its documents under fixed names in
    // the temporary folder, which parallel runs must not share.
    const std::vector<std::pair<std::string, std::string>> own = {
        {"KORVANA_HOST_DIR", path_}, {"KORVANA_REGISTRY_DIR", path_ + "/registry"},
        {"temp", path_ + "/temp"},   {"TEMP", path_ + "/temp"},
        {"TMP", path_ + "/temp"},    {"TMPDIR", path_ + "/temp"}};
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
    for (const auto& [name, value] : own) {
        env.push_back(name + "=" + value);
    }

    const std::string outPath = path_ + "/stdout.json";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addchdir_np(&actions, path_.c_str());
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
    const int rc = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        throw std::runtime_error("korvana-host cannot be started");
    }
    int status = 0;
    waitpid(pid, &status, 0);

    HostRun result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(outPath, std::ios::binary);
    result.stdoutText = std::string(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove(outPath);
    if (!result.stdoutText.empty()) {
        result.output = nlohmann::json::parse(result.stdoutText, nullptr, false);
    }
    return result;
}
