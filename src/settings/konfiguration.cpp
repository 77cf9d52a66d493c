#include "settings/konfiguration.h"

#include "ports/environment.h"
#include "ports/files.h"
#include "settings/ini_file.h"

namespace kva {

std::string readKonfigurationswert(const std::string& section, const std::string& key,
                                   const std::string& defaultValue) {
    // The hosts start with their own folder as the current one, so both places are normally
    // the same; the value is always taken from the host program's folder.
    if (!platform::fileExists(kKonfigurationsdatei)) {
        return defaultValue;
    }
    auto path = platform::joinPath(platform::hostExecutableFolder(), kKonfigurationsdatei);
    return readIniValue(path, section, key).value_or(defaultValue);
}

} // namespace kva
