/*
 * Offers keys and typed values by name on top of the hive store. Nothing is cached here: reads
 * work on a fresh copy of the hive, while writes pass a callback to changeHive that edits the hive
 * under the lock and reports whether it must be saved. Keys and value names are looked up in their
 * folded form, and the spelling given by the caller is stored beside it. A key has to be created
 * before values can be written to it.
 */
#include "ports/registry.h"

#include "common/error.h"
#include "common/text.h"
#include "platform/posix/registry_store.h"

namespace kva::platform::registry {

namespace {

using posix::RegistryHive;
using posix::RegistryValue;

// Raises KvaError when the key is missing. The exception leaves changeHive before anything is
// saved, so the stored hive stays as it was.
void writeValue(const std::string& key, const std::string& name, RegistryValue value) {
    posix::changeHive([&](RegistryHive& hive) {
        const auto found = hive.find(posix::normalizedKey(key));
        if (found == hive.end()) {
            throw KvaError("Der Registrierungsschlüssel \"" + key +
                           "\" konnte nicht geöffnet werden.");
        }
        auto& values = found->second.values;
        const std::string folded = text::toLowerAscii(name);
        // The same value under the same spelling leaves the store as it is: no rewrite.
        if (const auto stored = values.find(folded); stored != values.end() &&
                                                     stored->second.first == name &&
                                                     stored->second.second == value) {
            return false;
        }
        values[folded] = {name, std::move(value)};
        return true;
    });
}

} // namespace

bool keyExists(const std::string& key) {
    const std::string normalized = posix::normalizedKey(key);
    // A path with no parts, such as "" or "\\", means the root, which exists without a look at the
    // store.
    return normalized.empty() || posix::readHive().count(normalized) > 0;
}

// Creates missing parents on the way down: for "A\\B\\C" it checks "A", then "A\\B", then
// "A\\B\\C". Keys already there keep their spelling and values, and if all exist nothing is saved.
void createKey(const std::string& key) {
    posix::changeHive([&](RegistryHive& hive) {
        bool changed = false;
        std::string path;
        std::string normalizedPath;
        for (const std::string& part : text::split(key, '\\')) {
            if (part.empty()) {
                continue;
            }
            path += (path.empty() ? "" : "\\") + part;
            normalizedPath = posix::normalizedKey(path);
            if (hive.count(normalizedPath) == 0) {
                hive[normalizedPath].path = path;
                changed = true;
            }
        }
        return changed;
    });
}

// A missing key and a missing value both give nullopt; a value stored as a number raises KvaError
// instead of being converted.
std::optional<std::string> readString(const std::string& key, const std::string& name) {
    const RegistryHive hive = posix::readHive();
    const auto found = hive.find(posix::normalizedKey(key));
    if (found == hive.end()) {
        return std::nullopt;
    }
    const auto value = found->second.values.find(text::toLowerAscii(name));
    if (value == found->second.values.end()) {
        return std::nullopt;
    }
    if (const auto* s = std::get_if<std::string>(&value->second.second)) {
        return *s;
    }
    throw KvaError("Ungültiger Datentyp für '" + name + "'");
}

void writeString(const std::string& key, const std::string& name, const std::string& value) {
    writeValue(key, name, value);
}

void writeDword(const std::string& key, const std::string& name, std::uint32_t value) {
    writeValue(key, name, value);
}

bool deleteValue(const std::string& key, const std::string& name) {
    bool deleted = false;
    // changeHive returns nothing, so the outcome leaves the callback through the captured
    // variable. If nothing was erased, the false result also spares the rewrite.
    posix::changeHive([&](RegistryHive& hive) {
        const auto found = hive.find(posix::normalizedKey(key));
        deleted = found != hive.end() && found->second.values.erase(text::toLowerAscii(name)) > 0;
        return deleted;
    });
    return deleted;
}

} // namespace kva::platform::registry
