/*
 * Converts text between UTF-8, UTF-16 and Windows-1252 and offers the searching, trimming,
 * splitting and form encoding built around UTF-8 strings. Conversions go through single code
 * points: decodeUtf8 reads one and moves the index on, and appendUtf8 or a table lookup writes it.
 * Counting, cutting and caseless comparison use the same decoder, so they agree on what one
 * character is, even in malformed input. The remaining helpers work on bytes.
 */
#include "common/text.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace kva::text {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at s[i], advancing i; invalid sequences yield U+FFFD and skip one byte.
char32_t decodeUtf8(std::string_view s, std::size_t& i) {
    // Reads s[i] unchecked, so callers must pass an index inside the text. For the bytes E2 82 AC,
    // cp grows from 0x2 over 0x82 to 0x20AC.
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        ++i;
        return kReplacement;
    }
    // The last continuation byte sits at i + extra; a sequence cut off by the end of the text is
    // refused before the loop reads past it.
    if (i + extra >= s.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            // Skipping just the lead byte lets the byte that broke the sequence be read anew: C3
            // 41 gives U+FFFD and then "A".
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Smallest value that needs each number of extra bytes, indexed by extra. C0 AF would decode
    // to 0x2F, below 0x80, and is refused as overlong, as are surrogates and values past U+10FFFF.
    static constexpr std::array<char32_t, 4> kMin = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += extra + 1;
    return cp;
}

// Expects a code point up to 0x10FFFF and does not look for surrogates; utf16ToUtf8 replaces lone
// ones beforehand. U+00E4 becomes C3 A4.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Windows-1252 0x80..0x9F; 0 marks the five undefined positions.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t cp1252ToCodePoint(unsigned char c) {
    if (c < 0x80 || c >= 0xA0) {
        return c;
    }
    const char16_t mapped = kCp1252High[c - 0x80];
    return mapped != 0 ? mapped : c; // undefined bytes map to the C1 control of the same value
}

// Reverse of cp1252ToCodePoint, or -1 when no byte fits. The undefined positions map back too, so
// byte 0x81 survives a round trip through U+0081.
int codePointToCp1252(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        return static_cast<int>(cp);
    }
    for (std::size_t k = 0; k < kCp1252High.size(); ++k) {
        if (kCp1252High[k] == cp || (kCp1252High[k] == 0 && cp == 0x80 + k)) {
            return static_cast<int>(0x80 + k);
        }
    }
    return -1;
}

char32_t foldLatin1(char32_t cp) {
    if (cp >= 'A' && cp <= 'Z') {
        return cp + 32;
    }
    // Capital letters from U+00C0 to U+00DE lie 32 below their small forms. U+00D7 is left out
    // because it is the multiplication sign, and adding 32 would turn it into the division sign.
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) {
        return cp + 32;
    }
    return cp;
}

std::u32string foldedCodePoints(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        out.push_back(foldLatin1(decodeUtf8(s, i)));
    }
    return out;
}

} // namespace

// Never yields more units than there are input bytes, so the reservation suffices. Code points
// from 0x10000 become a surrogate pair: U+1F600 leaves 0xF600, whose upper and lower ten bits give
// D83D DE00.
std::u16string utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = decodeUtf8(utf8, i);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t cp = utf16[i];
        // A high surrogate counts only with a low one right behind it; the pair is joined and the
        // extra ++i steps over its second half. A lone half falls to the next branch.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        appendUtf8(out, cp);
    }
    return out;
}

std::string cp1252ToUtf8(std::string_view cp1252) {
    std::string out;
    out.reserve(cp1252.size());
    for (const char c : cp1252) {
        appendUtf8(out, cp1252ToCodePoint(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const int b = codePointToCp1252(decodeUtf8(utf8, i));
        // Characters without a Windows-1252 byte become a question mark, so this direction can
        // lose text.
        out.push_back(b < 0 ? '?' : static_cast<char>(b));
    }
    return out;
}

std::size_t codePointCount(std::string_view utf8) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size(); ++n) {
        decodeUtf8(utf8, i);
    }
    return n;
}

// Ends on a boundary found by the decoder, so a valid multi-byte character is never split. The
// original bytes are copied, not re-encoded.
std::string cutCodePoints(std::string_view utf8, std::size_t maxCodePoints) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < maxCodePoints && i < utf8.size(); ++n) {
        decodeUtf8(utf8, i);
    }
    return std::string(utf8.substr(0, i));
}

// Malformed bytes decode to U+FFFD and therefore give false, as does the euro sign (U+20AC),
// although Windows-1252 has a byte for it.
bool allCodePointsAtMost255(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        if (decodeUtf8(utf8, i) > 255) {
            return false;
        }
    }
    return true;
}

// Bytes from 0x80 up stay as they are, which keeps UTF-8 sequences whole; umlauts are not lowered.
std::string toLowerAscii(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; });
    return out;
}

std::string toUpperAscii(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; });
    return out;
}

// Folds ASCII and Latin-1 letters only, one code point to one, so "Ä" equals "ä" but "ß" does not
// equal "ss".
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return foldedCodePoints(a) == foldedCodePoints(b);
}

bool containsIgnoreCase(std::string_view haystack, std::string_view needle) {
    return foldedCodePoints(haystack).find(foldedCodePoints(needle)) != std::u32string::npos;
}

std::string replaceAll(std::string_view s, std::string_view from, std::string_view to) {
    // An empty pattern would be found at the same position forever, so the loop below must not
    // start with one.
    if (from.empty()) {
        return std::string(s);
    }
    std::string out;
    std::size_t pos = 0;
    // The search resumes behind the hit in the source, so inserted text is not searched again:
    // "aaa" with "aa" replaced by "b" gives "ba".
    for (std::size_t hit; (hit = s.find(from, pos)) != std::string_view::npos;
         pos = hit + from.size()) {
        out.append(s.substr(pos, hit - pos)).append(to);
    }
    out.append(s.substr(pos));
    return out;
}

std::string replaceFirst(std::string_view s, std::string_view from, std::string_view to) {
    const std::size_t hit = from.empty() ? std::string_view::npos : s.find(from);
    if (hit == std::string_view::npos) {
        return std::string(s);
    }
    return std::string(s.substr(0, hit)).append(to).append(s.substr(hit + from.size()));
}

std::string trim(std::string_view s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    // Everything up to 32 counts as blank, including tabs and the carriage return of a Windows
    // line end. The unsigned cast keeps UTF-8 bytes from 0x80 up from comparing as negative and
    // being trimmed.
    while (b < e && static_cast<unsigned char>(s[b]) <= 32) {
        ++b;
    }
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) {
        --e;
    }
    return std::string(s.substr(b, e - b));
}

std::vector<std::string> split(std::string_view s, char separator) {
    std::vector<std::string> parts;
    std::size_t pos = 0;
    for (std::size_t hit; (hit = s.find(separator, pos)) != std::string_view::npos; pos = hit + 1) {
        parts.emplace_back(s.substr(pos, hit - pos));
    }
    // The piece after the last separator is added even when empty, so the result has at least one
    // element.
    parts.emplace_back(s.substr(pos));
    return parts;
}

// Works byte by byte, so "ä" becomes "%C3%A4". A blank turns into "+", and a real plus into "%2B",
// which keeps the two apart.
std::string formUrlEncode(std::string_view utf8) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || byte == '*' || byte == '-' ||
                           byte == '.' || byte == '_';
        if (plain) {
            encoded += c;
        } else if (byte == ' ') {
            encoded += '+';
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}

std::string formUrlEncode(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string body;
    for (const auto& [name, value] : pairs) {
        // Names and values are encoded before joining, so an & or = inside them cannot be taken
        // for a delimiter.
        body += (body.empty() ? "" : "&") + formUrlEncode(name) + "=" + formUrlEncode(value);
    }
    return body;
}

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.starts_with(prefix);
}
bool endsWith(std::string_view s, std::string_view suffix) {
    return s.ends_with(suffix);
}

} // namespace kva::text
