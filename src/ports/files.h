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
// A file written in pieces: created (replacing one of the same name) by the constructor, closed
// by close or the destructor.
class FileWriter {
public:
    explicit FileWriter(const std::string& path);
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Whether the file was created and every write so far succeeded.
    bool ok() const { return ok_; }
    // Appends the bytes; false on failure (and from then on).
    bool write(std::string_view bytes);
    // Closes the file; false when it was not written whole.
    bool close();

private:
    std::intptr_t handle_;
    bool ok_;
};
// The platform's path separator ("\\" on Windows, "/" on Linux).
char pathSeparator();
// Joins folder and name with exactly one separator.
std::string joinPath(const std::string& folder, const std::string& name);

} // namespace kva::platform
