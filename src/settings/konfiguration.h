#pragma once
// Values of the configuration file "kva_config.ini".
#include <string>

namespace kva {

inline constexpr const char* kKonfigurationsdatei = "kva_config.ini";

// The shop's base address when "kva_config.ini" names none. https: the credentials travel in
// every request body.
inline constexpr const char* kShopBasisadresse = "https://shop.korvana.example";

// The value of key in section of "kva_config.ini", or defaultValue. The file is looked for by
// its bare name (the process's current folder), but read from the host program's folder; when
// either is missing, or the key is, the default applies.
std::string readKonfigurationswert(const std::string& section, const std::string& key,
                                   const std::string& defaultValue);

} // namespace kva
