#pragma once
// File system access. Paths are UTF-8; the Windows implementation converts them to UTF-16.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kva::platform {

bool fileExists(const std::string& path);   // a file, not a folder
bool folderExists(const std::string& path); // a folder, not a file
// Creates the folder with all missing parents; false when that is not possible.
bool createFolders(const std::string& path);
std::optional<std::string> readWholeFile(const std::string& path);
// Writes (replaces) the file; false on failure.
bool writeWholeFile(const std::string& path, std::string_view content);
bool removeFile(const std::string& path);
bool renameFile(const std::string& from, const std::string& to);
// One attempt to append bytes to the file while denying others write access (creating the file
// when it is missing); false when the file is locked or cannot be written.
bool appendLocked(const std::string& path, std::string_view bytes);
// The platform's path separator ("\\" on Windows, "/" on Linux).
char pathSeparator();
// Joins folder and name with exactly one separator.
std::string joinPath(const std::string& folder, const std::string& name);

} // namespace kva::platform
