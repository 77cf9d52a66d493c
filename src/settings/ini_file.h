#pragma once
// Reading one value of an ini file, as the hosts' ini files are written (sections in brackets,
// key=value lines, ";" comments, names compared without regard to case).
#include <optional>
#include <string>
#include <string_view>

namespace kva {

// The value of key in section of the file at path (UTF-8 path; the file's text is read as
// Windows-1252 and returned as UTF-8, surrounding blanks removed). Empty when the file cannot
// be read or has no such key.
std::optional<std::string> readIniValue(const std::string& path, const std::string& section,
                                        const std::string& key);
// The same for the bytes of an ini file already read.
std::optional<std::string> iniValue(std::string_view content, const std::string& section,
                                    const std::string& key);

} // namespace kva
