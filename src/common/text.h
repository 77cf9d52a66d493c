#pragma once
// Text helpers. Inside the library all text is UTF-8 in std::string; these functions convert at
// the edges (UTF-16 for wide host strings and Win32, Windows-1252 for the job database) and count
// characters as code points wherever the system limits a text by its length.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kva::text {

// Invalid UTF-8 sequences become U+FFFD; unpaired surrogates in UTF-16 likewise.
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

// Windows-1252 <-> UTF-8. Characters Windows-1252 cannot hold become "?".
std::string cp1252ToUtf8(std::string_view cp1252);
std::string utf8ToCp1252(std::string_view utf8);

// Number of code points in a UTF-8 text.
std::size_t codePointCount(std::string_view utf8);
// The first maxCodePoints code points of a UTF-8 text.
std::string cutCodePoints(std::string_view utf8, std::size_t maxCodePoints);
// Whether every code point of the text is at most 255.
bool allCodePointsAtMost255(std::string_view utf8);

std::string toLowerAscii(std::string_view s);
std::string toUpperAscii(std::string_view s);
bool equalsIgnoreCase(std::string_view a, std::string_view b);
// Case-insensitive for ASCII letters and for the Latin-1 letters (Ä/ä, Ö/ö, Ü/ü, ...).
bool containsIgnoreCase(std::string_view haystack, std::string_view needle);
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to);
std::string replaceFirst(std::string_view s, std::string_view from, std::string_view to);
// Removes leading and trailing blanks and control characters (code <= 32), as the hosts' Trim.
std::string trim(std::string_view s);
std::vector<std::string> split(std::string_view s, char separator);
// A value percent-encoded for an application/x-www-form-urlencoded body: letters, digits and
// "*-._" stay, a blank becomes "+", every other byte of the UTF-8 text "%XX".
std::string formUrlEncode(std::string_view utf8);
// The pairs as such a body: name=value joined by "&", names and values encoded.
std::string formUrlEncode(const std::vector<std::pair<std::string, std::string>>& pairs);
bool startsWith(std::string_view s, std::string_view prefix);
bool endsWith(std::string_view s, std::string_view suffix);

} // namespace kva::text
