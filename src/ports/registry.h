#pragma once
// The current user's registry hive. Key paths use "\\" and are compared without regard to case,
// as in the Windows registry. On Linux the hive is a file-backed store in the folder named by the
// environment variable KORVANA_REGISTRY_DIR (default: ~/.korvana/registry).
#include <optional>
#include <string>

namespace kva::platform::registry {

bool keyExists(const std::string& key);
// Creates the key with all missing parents; raises KvaError when that fails.
void createKey(const std::string& key);
// The string value, empty when the key or the value is missing. Raises KvaError (German text)
// when the value exists but is not a string.
std::optional<std::string> readString(const std::string& key, const std::string& name);
// Writes a string value into an existing key; raises KvaError when the key is missing.
void writeString(const std::string& key, const std::string& name, const std::string& value);
// Writes a value of another kind (tests: a value that is not a string).
void writeDword(const std::string& key, const std::string& name, std::uint32_t value);
bool deleteValue(const std::string& key, const std::string& name);

} // namespace kva::platform::registry
