#pragma once
// The Linux stand-in for the current user's registry hive: one text file that holds every key
// and its typed values. Each change reads the file, changes it and writes it back through a
// temporary file and a rename, under an exclusive lock, so concurrent writers neither tear the
// file nor lose each other's changes.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace kva::platform::posix {

using RegistryValue = std::variant<std::string, std::uint32_t>;

struct RegistryKey {
    std::string path; // as first created
    // Keyed by the lower-case value name; holds the name as written and the value.
    std::map<std::string, std::pair<std::string, RegistryValue>> values;
};

// Keyed by the lower-case key path without leading, trailing or doubled "\\".
using RegistryHive = std::map<std::string, RegistryKey>;

// The key path compared without regard to case.
std::string normalizedKey(const std::string& key);

// The hive held in the text of a store file.
RegistryHive parseHive(const std::string& content);
// Reads the hive (under a shared lock).
RegistryHive readHive();
// Reads, lets change change the hive and writes it back when change returns true, all under an
// exclusive lock. Raises KvaError when the store cannot be written.
void changeHive(const std::function<bool(RegistryHive&)>& change);

} // namespace kva::platform::posix
