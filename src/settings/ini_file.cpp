#include "settings/ini_file.h"

#include "common/text.h"
#include "ports/files.h"

namespace kva {

std::optional<std::string> readIniValue(const std::string& path, const std::string& section,
                                        const std::string& key) {
    const std::optional<std::string> content = platform::readWholeFile(path);
    if (!content) {
        return std::nullopt;
    }
    return iniValue(*content, section, key);
}

std::optional<std::string> iniValue(std::string_view content, const std::string& section,
                                    const std::string& key) {
    std::string body;
    if (content.starts_with("\xEF\xBB\xBF")) {
        body = content.substr(3);
    } else {
        body = text::cp1252ToUtf8(content);
    }
    bool inSection = false;
    for (std::string line : text::split(body, '\n')) {
        line = text::trim(line);
        if (line.empty() || line[0] == ';') {
            continue;
        }
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            inSection = close != std::string::npos &&
                        text::equalsIgnoreCase(text::trim(line.substr(1, close - 1)), section);
            continue;
        }
        const std::size_t eq = line.find('=');
        if (inSection && eq != std::string::npos &&
            text::equalsIgnoreCase(text::trim(line.substr(0, eq)), key)) {
            return text::trim(line.substr(eq + 1));
        }
    }
    return std::nullopt;
}

} // namespace kva
