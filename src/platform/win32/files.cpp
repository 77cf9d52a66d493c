#include "ports/files.h"

#include <windows.h>

#include "platform/win32/long_path.h"

namespace kva::platform {

namespace {

using win32::langerPfad;

DWORD attributesOf(const std::string& path) {
    return GetFileAttributesW(langerPfad(path).c_str());
}

// Owns a file handle for the span of one call.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() {
        // After close() the handle is invalid, so the destructor does not close it twice.
        if (valid()) {
            CloseHandle(handle_);
        }
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    // Closes now and reports whether the close succeeded.
    bool close() {
        // Needs a valid handle; writeAndClose checks this first.
        const bool closed = CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

bool writeAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = bytes.size() > 0x40000000 ? 0x40000000 : DWORD(bytes.size());
        DWORD written = 0;
        // WriteFile may take fewer bytes than offered, so the loop goes on after what was written.
        // Zero bytes count as failure, as the loop would otherwise never end.
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

bool writeAndClose(FileHandle& file, std::string_view bytes) {
    if (!file.valid()) {
        return false;
    }
    const bool written = writeAll(file.get(), bytes);
    // close() stands first so that it runs even after a failed write; with the operands swapped
    // the && would skip it.
    return file.close() && written;
}

} // namespace

bool fileExists(const std::string& path) {
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool folderExists(const std::string& path) {
    const DWORD attributes = attributesOf(path);
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so a missing path has
    // to be ruled out first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool createFolders(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    if (folderExists(path)) {
        return true;
    }
    const auto cut = path.find_last_of("\\/", path.find_last_not_of("\\/"));
    if (cut != std::string::npos && cut > 0) {
        const std::string parent = path.substr(0, cut);
        // A drive root ("C:") exists or does not; it cannot be created.
        if (!(parent.size() == 2 && parent[1] == ':') && !createFolders(parent)) {
            return false;
        }
    }
    CreateDirectoryW(langerPfad(path).c_str(), nullptr);
    return folderExists(path);
}

std::optional<std::string> readWholeFile(const std::string& path) {
    FileHandle file(CreateFileW(langerPfad(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        return std::nullopt;
    }
    std::string content;
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) {
            return std::nullopt;
        }
        if (got == 0) {
            return content;
        }
        content.append(buffer, got);
    }
}

bool writeWholeFile(const std::string& path, std::string_view content) {
    FileHandle file(CreateFileW(langerPfad(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    return writeAndClose(file, content);
}

bool removeFile(const std::string& path) {
    return fileExists(path) && DeleteFileW(langerPfad(path).c_str()) != 0;
}

bool renameFile(const std::string& from, const std::string& to) {
    return MoveFileExW(langerPfad(from).c_str(), langerPfad(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING) != 0;
}

bool appendLocked(const std::string& path, std::string_view bytes) {
    // Readers may look at the file meanwhile; a second writer is refused until the handle closes.
    FileHandle file(CreateFileW(langerPfad(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    return writeAndClose(file, bytes);
}

char pathSeparator() {
    return '\\';
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) {
        return name;
    }
    std::string_view rest = name;
    // Leading separators of name are dropped, so "C:\a" and "\b" give "C:\a\b".
    while (!rest.empty() && (rest.front() == '\\' || rest.front() == '/')) {
        rest.remove_prefix(1);
    }
    std::string joined = folder;
    if (joined.back() != '\\' && joined.back() != '/') {
        joined += '\\';
    }
    joined += rest;
    return joined;
}

FileWriter::FileWriter(const std::string& path)
    : handle_(reinterpret_cast<std::intptr_t>(CreateFileW(langerPfad(path).c_str(), GENERIC_WRITE,
                                                          0, nullptr, CREATE_ALWAYS,
                                                          FILE_ATTRIBUTE_NORMAL, nullptr))),
      ok_(reinterpret_cast<HANDLE>(handle_) != INVALID_HANDLE_VALUE) {}

FileWriter::~FileWriter() {
    close();
}

bool FileWriter::write(std::string_view bytes) {
    ok_ = ok_ && writeAll(reinterpret_cast<HANDLE>(handle_), bytes);
    return ok_;
}

bool FileWriter::close() {
    const auto file = reinterpret_cast<HANDLE>(handle_);
    if (file != INVALID_HANDLE_VALUE) {
        ok_ = CloseHandle(file) != 0 && ok_;
        handle_ = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);
    }
    return ok_;
}

} // namespace kva::platform
