#pragma once
// Test helpers: an environment variable set for the length of a test, and a fresh temporary
// folder that is removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

namespace kva::testing {

class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::string& value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) {
            old_ = old;
        }
        set(value);
    }
    ~ScopedEnv() { old_ ? set(*old_) : unset(); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void set(const std::string& value) {
#ifdef _WIN32
        _putenv_s(name_.c_str(), value.c_str());
#else
        setenv(name_.c_str(), value.c_str(), 1);
#endif
    }
    void unset() {
#ifdef _WIN32
        _putenv_s(name_.c_str(), "");
#else
        unsetenv(name_.c_str());
#endif
    }

    std::string name_;
    std::optional<std::string> old_;
};

inline std::string uniqueName(const std::string& prefix) {
    static std::mt19937_64 random{std::random_device{}()};
    return prefix + std::to_string(random());
}

class TempFolder {
public:
    TempFolder() : path_(std::filesystem::temp_directory_path() / uniqueName("kva_test_")) {
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder with a trailing separator.
    std::string folder() const { return (path_ / "").string(); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// A temporary folder that also serves as host program folder and registry store.
struct TestEnvironment {
    TempFolder temp;
    ScopedEnv hostDir{"KORVANA_HOST_DIR", temp.folder()};
    ScopedEnv registryDir{"KORVANA_REGISTRY_DIR", temp.file("registry")};
};

} // namespace kva::testing
