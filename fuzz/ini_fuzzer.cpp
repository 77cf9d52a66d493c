// libFuzzer target: the ini reader on arbitrary file contents, with the names the library asks
// for and with section and key names taken from the input's first line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "settings/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    kva::iniValue(content, "kva_url", "Url");
    kva::iniValue(content, "kva_timeout", "Empfang");
    const std::size_t eol = content.find('\n');
    const std::string_view names = content.substr(0, eol);
    const std::size_t split = names.find('|');
    if (split != std::string_view::npos) {
        kva::iniValue(content, std::string(names.substr(0, split)),
                      std::string(names.substr(split + 1)));
    }
    return 0;
}
