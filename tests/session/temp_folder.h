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
            setVariable(variable_, path_.string().c_str());
        }
    }
    ~TempFolder() {
        if (variable_ != nullptr) {
            setVariable(variable_, "");
        }
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    // An empty value counts as unset for the ports that read these variables.
    static void setVariable(const char* name, const char* value) {
#ifdef _WIN32
        _putenv_s(name, value);
#else
        setenv(name, value, 1);
#endif
    }

    const char* variable_;
    std::filesystem::path path_;
};

// The host program's folder of the whole test program: the logger settles on it at its first
// line, and "kva_config.ini" is read from it.
inline const TempFolder& hostFolder() {
    static const TempFolder folder("KORVANA_HOST_DIR");
    return folder;
}
