#pragma once
// A folder of its own for one test, removed afterwards; optionally named by an environment
// variable (registry store, host program folder) while it lives.
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

class TempFolder {
public:
    explicit TempFolder(const char* environmentVariable = nullptr)
        : variable_(environmentVariable) {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() /
                ("kva-session-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(path_);
        if (variable_ != nullptr) {
            setenv(variable_, path_.c_str(), 1);
        }
    }
    ~TempFolder() {
        if (variable_ != nullptr) {
            unsetenv(variable_);
        }
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    const char* variable_;
    std::filesystem::path path_;
};
