/*
 * Wraps POSIX file calls so that failures come back as false or an empty optional instead of
 * exceptions from the system calls. Whole-file writes, locked appends and FileWriter share one
 * path: writeAll pushes out every byte, then closeAfter folds the result of the close into the
 * outcome. Descriptors are opened close-on-exec, so programs started by this process do not
 * inherit them.
 */
#include "ports/files.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kva::platform {

namespace {

bool statIs(const std::string& path, mode_t kind) {
    struct stat info {};
    // stat follows symbolic links, so a link counts as what it points to and a dangling one as
    // missing.
    if (::stat(path.c_str(), &info) != 0) {
        return false;
    }
    return (info.st_mode & S_IFMT) == kind;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // write may take fewer bytes than offered: if 4 of 10 go out, the next round offers the
        // remaining 6.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Closes the descriptor and reports whether both the work before and the close succeeded.
bool closeAfter(int fd, bool ok) {
    // The close stands first in the condition so that it also runs when ok is already false;
    // swapped, a failed write would leak the descriptor.
    return ::close(fd) == 0 && ok;
}

} // namespace

bool fileExists(const std::string& path) {
    return statIs(path, S_IFREG);
}

bool folderExists(const std::string& path) {
    return statIs(path, S_IFDIR);
}

bool createFolders(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // The answer comes from the final state, not from ec: a folder that was there before counts as
    // success, a regular file of that name does not.
    return folderExists(path);
}

std::optional<std::string> readWholeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            ::close(fd);
            // What was read so far is dropped, so callers never take a partial file for a whole
            // one.
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return content;
}

bool writeWholeFile(const std::string& path, std::string_view content) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    return closeAfter(fd, writeAll(fd, content));
}

bool removeFile(const std::string& path) {
    return fileExists(path) && ::unlink(path.c_str()) == 0;
}

bool renameFile(const std::string& from, const std::string& to) {
    // rename replaces an existing target file and fails when the two paths lie on different file
    // systems.
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool appendLocked(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    // An advisory lock is what other writers on Linux honour; a holder makes this attempt fail.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // The lock belongs to this open descriptor and ends with its close, so it covers the whole
    // write.
    return closeAfter(fd, writeAll(fd, bytes));
}

char pathSeparator() {
    return '/';
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) {
        return name;
    }
    std::string_view rest = name;
    // Leading slashes of the name are dropped so that exactly one is added: "data" and "//a.txt"
    // give "data/a.txt". With an empty folder the name returns unchanged, slashes included.
    while (!rest.empty() && rest.front() == '/') {
        rest.remove_prefix(1);
    }
    std::string joined = folder;
    if (joined.back() != '/') {
        joined += '/';
    }
    joined += rest;
    return joined;
}

// A failed open does not throw; it shows as false from the first write or close. ok_ reads
// handle_, so the class must declare handle_ before ok_.
FileWriter::FileWriter(const std::string& path)
    : handle_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)),
      ok_(handle_ >= 0) {}

FileWriter::~FileWriter() {
    close();
}

bool FileWriter::write(std::string_view bytes) {
    // A failure sticks: later writes are skipped and close still reports it.
    ok_ = ok_ && writeAll(static_cast<int>(handle_), bytes);
    return ok_;
}

bool FileWriter::close() {
    if (handle_ >= 0) {
        ok_ = closeAfter(static_cast<int>(handle_), ok_);
        // Marks the descriptor as gone, so a second close, or the destructor after an explicit
        // one, only returns the remembered result.
        handle_ = -1;
    }
    return ok_;
}

} // namespace kva::platform
