#pragma once
// Reading the host's text arguments: reference-counted 8-bit strings in the ANSI code page and
// zero-terminated UTF-16 strings.
#include <cstddef>
#include <cstdint>
#include <string>

#include "library/korvana_exports.h"

namespace kva::library {

// The header in front of the characters of an 8-bit host string.
struct AnsiStringHeader {
    std::uint16_t codePage;
    std::uint16_t elementSize;
    std::int32_t refCount; // -1: a constant that is never freed
    std::int32_t length;   // in characters, without the terminating zero
};
static_assert(sizeof(AnsiStringHeader) == 12);

// The header in front of the bytes of a byte array.
struct ByteArrayHeader {
    std::int32_t refCount;
    std::int32_t length;
};
static_assert(sizeof(ByteArrayHeader) == 8);

// Arguments are cut to this many characters before use.
constexpr std::size_t kMaxArgumentLength = 255;

AnsiStringHeader* ansiHeader(const char* characters);
ByteArrayHeader* byteArrayHeader(const std::uint8_t* bytes);

// One 8-bit string argument: holds an extra reference for as long as it lives and gives it back.
class AnsiArgument {
public:
    explicit AnsiArgument(KvaAnsiString characters);
    ~AnsiArgument();
    AnsiArgument(const AnsiArgument&) = delete;
    AnsiArgument& operator=(const AnsiArgument&) = delete;

    // The first 255 characters, converted from the ANSI code page to UTF-8.
    std::string text() const;

private:
    KvaAnsiString characters_;
};

// A wide string argument as UTF-8, copied up to its terminating zero.
std::string wideArgument(KvaWideString text);

} // namespace kva::library
