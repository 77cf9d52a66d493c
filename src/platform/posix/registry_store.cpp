/*
 * Keeps the hive as lines of text: a K line opens a key, and the S (string) and D (number) lines
 * after it belong to that key. Reading parses the whole file into a map; changing does the same,
 * lets the callback edit the map and replaces the file with the new text. Processes and threads
 * are kept apart by a lock on a separate file in the same folder. Escaping and unescaping must
 * mirror each other, since the parser splits at raw line feeds and tabs first.
 */
#include "platform/posix/registry_store.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "common/error.h"
#include "common/text.h"
#include "ports/environment.h"
#include "ports/files.h"

namespace kva::platform::posix {

namespace {

// An empty variable counts as unset. The environment is read on each call, so a changed variable
// takes effect with the next access.
std::string storeFolder() {
    const char* configured = std::getenv("KORVANA_REGISTRY_DIR");
    if (configured && *configured) {
        return configured;
    }
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.korvana/registry";
}

// Fields are separated by tabs, entries by line feeds; both are escaped inside a field.
std::string escape(const std::string& field) {
    std::string out;
    for (char c : field) {
        switch (c) {
        // The backslash needs escaping as well, or a name holding a backslash followed by "t"
        // would come back with a tab.
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string unescape(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // A lone backslash at the end of the field has nothing to escape and is kept as it is.
        if (field[i] != '\\' || i + 1 == field.size()) {
            out += field[i];
            continue;
        }
        const char next = field[++i];
        // Any other character stands for itself, which also turns a doubled backslash back into
        // one.
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

// A key's line must come before its values, because parseHive adds values to the last key it has
// seen. A key "Soft" with the number 5 under "Size" gives "K\tSoft\n" and "D\tSize\t5\n".
std::string serialize(const RegistryHive& hive) {
    std::string out;
    for (const auto& [normalized, key] : hive) {
        out += "K\t" + escape(key.path) + "\n";
        for (const auto& [lower, entry] : key.values) {
            const auto& [name, value] = entry;
            if (const auto* s = std::get_if<std::string>(&value)) {
                out += "S\t" + escape(name) + "\t" + escape(*s) + "\n";
            } else {
                out += "D\t" + escape(name) + "\t" +
                       std::to_string(std::get<std::uint32_t>(value)) + "\n";
            }
        }
    }
    return out;
}

// Holds the lock for as long as the object lives; closing the descriptor releases it. The lock
// sits on "hive.lock" and not on "hive" because each save replaces that file: a lock on the
// replaced file would not stop anyone who opens the new one.
class StoreLock {
public:
    StoreLock(const std::string& folder, int operation) {
        fd_ = ::open(joinPath(folder, "hive.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            ::flock(fd_, operation);
        }
    }
    ~StoreLock() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // A copy would close the same descriptor a second time.
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

const char* const kStoreError = "Die Registrierung konnte nicht geschrieben werden.";

} // namespace

// Empty parts are dropped and the rest lower-cased, so "\\Soft\\\\Kva\\" becomes "soft\\kva".
// Applying it again changes nothing.
std::string normalizedKey(const std::string& key) {
    std::string out;
    for (const std::string& part : text::split(key, '\\')) {
        if (part.empty()) {
            continue;
        }
        out += (out.empty() ? "" : "\\") + text::toLowerAscii(part);
    }
    return out;
}

RegistryHive parseHive(const std::string& content) {
    RegistryHive hive;
    RegistryKey* current = nullptr;
    for (const std::string& line : text::split(content, '\n')) {
        const std::vector<std::string> fields = text::split(line, '\t');
        // Tabs inside a field are escaped, so the number of fields tells the kinds of line apart.
        // Lines that fit neither form are skipped, as are values before the first key.
        if (fields.size() == 2 && fields[0] == "K") {
            const std::string path = unescape(fields[1]);
            // The pointer stays valid while more keys are added, since std::map does not move its
            // elements.
            current = &hive[normalizedKey(path)];
            current->path = path;
        } else if (fields.size() == 3 && current && (fields[0] == "S" || fields[0] == "D")) {
            const std::string name = unescape(fields[1]);
            RegistryValue value = unescape(fields[2]);
            if (fields[0] == "D") {
                value = static_cast<std::uint32_t>(std::strtoul(fields[2].c_str(), nullptr, 10));
            }
            // If a name occurs twice under a key, the later line wins.
            current->values[text::toLowerAscii(name)] = {name, value};
        }
    }
    return hive;
}

RegistryHive readHive() {
    const std::string folder = storeFolder();
    // Reading does not create the folder; without one the hive is simply empty.
    if (!folderExists(folder)) {
        return {};
    }
    const StoreLock lock(folder, LOCK_SH);
    return parseHive(readWholeFile(joinPath(folder, "hive")).value_or(""));
}

void changeHive(const std::function<bool(RegistryHive&)>& change) {
    const std::string folder = storeFolder();
    if (!createFolders(folder)) {
        throw KvaError(kStoreError);
    }
    // The lock is taken before the read and held past the rename. Were it released in between,
    // another writer's change could be overwritten by this older copy.
    const StoreLock lock(folder, LOCK_EX);
    if (!lock.held()) {
        throw KvaError(kStoreError);
    }
    const std::string hivePath = joinPath(folder, "hive");
    RegistryHive hive = parseHive(readWholeFile(hivePath).value_or(""));
    if (!change(hive)) {
        return;
    }
    // The temporary file lies in the same folder because a rename replaces its target in one step
    // only within a file system. Process and thread id keep the names of different writers apart.
    const std::string temporary =
        hivePath + "." + std::to_string(processId()) + "." + std::to_string(threadId()) + ".tmp";
    // The rename happens only after a complete write, so a failure in either step leaves the
    // previous hive in place.
    if (!writeWholeFile(temporary, serialize(hive)) || !renameFile(temporary, hivePath)) {
        removeFile(temporary);
        throw KvaError(kStoreError);
    }
}

} // namespace kva::platform::posix
