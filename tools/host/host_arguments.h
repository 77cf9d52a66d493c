#pragma once
// The arguments of one call, laid out as a host lays them out: 8-bit strings in reference-counted
// blocks of the host's memory (one of them a constant), wide strings, BSTR and byte-array
// variables, out-variables filled with sentinels. After the call it reads the out-values,
// releases what the library handed over and checks the references the library took.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace korvana_host {

// Values out-variables hold before the call, so a test sees what the library wrote.
constexpr double kDoubleSentinel = 4711.5;
constexpr std::int32_t kCounterSentinel = 4711;
inline constexpr const char* kStringSentinel = "vom Host vorbelegt";

class HostArguments {
public:
    // Option values by argument name (UTF-8).
    explicit HostArguments(std::map<std::string, std::string> options);
    ~HostArguments();
    HostArguments(const HostArguments&) = delete;
    HostArguments& operator=(const HostArguments&) = delete;

    std::uintptr_t handle(const std::string& name) const;
    std::uint8_t boolean(const std::string& name) const;
    // An 8-bit host string block (null when the option is missing); constant: reference count -1.
    const char* ansi(const std::string& name, bool constant = false);
    const char16_t* wide(const std::string& name);
    double* doubleOut(const std::string& name);
    std::int32_t* counterOut(const std::string& name);
    std::uint8_t* boolOut(const std::string& name);
    char** ansiVar(const std::string& name);
    char16_t** sysStringVar(const std::string& name);
    std::uint8_t** byteArrayVar(const std::string& name);

    // Reads every out-value into json (by name), releases what they hold, and checks the blocks
    // the library handed over and the references it took; each problem is added to problems.
    void collect(nlohmann::json& json, std::vector<std::string>& problems);

    // Option names that no argument of the export used.
    std::vector<std::string> unusedOptions() const;

private:
    struct Block;
    std::string option(const std::string& name) const;

    std::map<std::string, std::string> options_;
    mutable std::map<std::string, bool> used_;
    std::vector<std::unique_ptr<Block>> inputs_;
    std::vector<std::unique_ptr<std::u16string>> wides_;
    std::map<std::string, std::unique_ptr<double>> doubles_;
    std::map<std::string, std::unique_ptr<std::int32_t>> counters_;
    std::map<std::string, std::unique_ptr<std::uint8_t>> bools_;
    std::map<std::string, std::unique_ptr<char*>> ansiVars_;
    std::map<std::string, std::unique_ptr<char16_t*>> sysVars_;
    std::map<std::string, std::unique_ptr<std::uint8_t*>> byteVars_;
    std::vector<std::string> order_; // out-values in argument order
};

} // namespace korvana_host
