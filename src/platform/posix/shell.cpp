#include "ports/shell.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>

#include "common/text.h"
#include "platform/posix/process_spawn.h"
#include "ports/files.h"

namespace kva::platform {

namespace {

// A failed run and empty output both give an empty string. Without a line feed, find returns npos
// and substr takes the whole text.
std::string firstLine(const std::optional<std::string>& output) {
    if (!output) {
        return {};
    }
    return text::trim(output->substr(0, output->find('\n')));
}

// The order is the precedence: the user's own folder comes first, so its entries win over the
// system's. Empty variables count as unset.
std::vector<std::string> applicationFolders() {
    std::vector<std::string> folders;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (dataHome && *dataHome) {
        folders.push_back(std::string(dataHome) + "/applications");
    } else if (home && *home) {
        folders.push_back(std::string(home) + "/.local/share/applications");
    }
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    const std::string dirs = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
    for (const std::string& dir : text::split(dirs, ':')) {
        if (!dir.empty()) {
            folders.push_back(dir + "/applications");
        }
    }
    return folders;
}

// The program of a desktop entry's Exec line (its first word).
std::string execProgram(const std::string& desktopId) {
    // A folder without the entry leaves the stream failed, and the search moves on to the next.
    // The first Exec line found decides: "Exec=viewer %U" gives "viewer".
    for (const std::string& folder : applicationFolders()) {
        std::ifstream entry(joinPath(folder, desktopId));
        std::string line;
        while (entry && std::getline(entry, line)) {
            if (!text::startsWith(line, "Exec=")) {
                continue;
            }
            const std::string command = text::trim(line.substr(5));
            return command.substr(0, command.find(' '));
        }
    }
    return {};
}

// Where xdg-mime is, looked up once per value of PATH in the process's life: where it is not
// installed, every start would search the whole PATH only to fail, and where it is, the queries
// start it by its path. A program installed later is seen once PATH changes or the host restarts.
std::string xdgMime() {
    static std::mutex mutex;
    static bool searched = false;
    static std::optional<std::string> searchedPath;
    static std::string found;
    const char* path = std::getenv("PATH");
    const std::optional<std::string> current =
        path != nullptr ? std::optional<std::string>(path) : std::nullopt;
    const std::lock_guard lock(mutex);
    if (!searched || searchedPath != current) {
        searched = true;
        searchedPath = current;
        found = posix::findInPath("xdg-mime");
    }
    return found;
}

} // namespace

std::string associatedProgram(const std::string& file) {
    const std::string xdgMimePath = xdgMime();
    if (xdgMimePath.empty()) {
        return {};
    }
    const std::string mimeType =
        firstLine(posix::runCapture(xdgMimePath, {"query", "filetype", file}));
    if (mimeType.empty()) {
        return {};
    }
    const std::string desktopId =
        firstLine(posix::runCapture(xdgMimePath, {"query", "default", mimeType}));
    if (desktopId.empty() || desktopId.find('/') != std::string::npos) {
        return {};
    }
    return execProgram(desktopId);
}

bool startProgram(const std::string& program, const std::vector<std::string>& arguments) {
    return posix::spawnDetached(program, arguments);
}

bool openUrl(const std::string& url) {
    const std::string lower = text::toLowerAscii(url);
    if (!text::startsWith(lower, "http://") && !text::startsWith(lower, "https://")) {
        return false;
    }
    return posix::spawnDetached("xdg-open", {url});
}

} // namespace kva::platform
