#include "library/host_strings.h"

#include <atomic>
#include <string_view>

#include "common/text.h"
#include "ports/environment.h"

namespace kva::library {

// Steps back 12 bytes from the first character; null has no header, so callers check for it first.
AnsiStringHeader* ansiHeader(const char* characters) {
    return reinterpret_cast<AnsiStringHeader*>(const_cast<char*>(characters)) - 1;
}

ByteArrayHeader* byteArrayHeader(const std::uint8_t* bytes) {
    return reinterpret_cast<ByteArrayHeader*>(const_cast<std::uint8_t*>(bytes)) - 1;
}

namespace {

// The host's runtime counts references with locked instructions; do the same.
void addToRefCount(std::int32_t& refCount, std::int32_t delta) {
    std::atomic_ref<std::int32_t> count(refCount);
    if (count.load() < 0) {
        return; // a constant
    }
    count.fetch_add(delta);
}

} // namespace

AnsiArgument::AnsiArgument(KvaAnsiString characters) : characters_(characters) {
    if (characters_ != nullptr) {
        addToRefCount(ansiHeader(characters_)->refCount, 1);
    }
}

AnsiArgument::~AnsiArgument() {
    if (characters_ != nullptr) {
        addToRefCount(ansiHeader(characters_)->refCount, -1);
    }
}

std::string AnsiArgument::text() const {
    if (characters_ == nullptr) {
        return {};
    }
    const std::int32_t length = ansiHeader(characters_)->length;
    if (length <= 0) {
        return {};
    }
    const std::string utf8 =
        platform::ansiToUtf8(std::string_view(characters_, static_cast<std::size_t>(length)));
    // The cut counts code points, not bytes: 255 umlauts are kept although they take 510 bytes in
    // UTF-8.
    return text::cutCodePoints(utf8, kMaxArgumentLength);
}

std::string wideArgument(KvaWideString text) {
    if (text == nullptr) {
        return {};
    }
    return text::utf16ToUtf8(std::u16string_view(text));
}

} // namespace kva::library
