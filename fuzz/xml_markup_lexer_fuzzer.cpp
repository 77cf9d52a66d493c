// libFuzzer target: the markup lexer of the Windows XML reader, built natively. The bytes are
// scanned once whole and once in pieces whose sizes the first input byte chooses; both ways must
// agree, since the reader hands the lexer whatever pieces the transport delivers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "common/error.h"
#include "platform/win32/xml_markup_lexer.h"

namespace {

struct Outcome {
    std::optional<std::string> error;
    std::size_t closed = 0;
    bool follows = true;
    bool insideMarkup = false;
    bool operator==(const Outcome&) const = default;
};

Outcome scan(std::string_view bytes, std::size_t piece) {
    kva::platform::win32::XmlMarkupLexer lexer;
    Outcome outcome;
    try {
        for (std::size_t i = 0; i < bytes.size(); i += piece) {
            lexer.scan(bytes.substr(i, piece));
        }
    } catch (const kva::KvaError& e) {
        outcome.error = e.what();
        return outcome;
    }
    outcome.closed = lexer.closedElements();
    outcome.follows = lexer.follows();
    outcome.insideMarkup = lexer.insideMarkup();
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t piece = 1 + data[0] % 17;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (!(scan(bytes, bytes.size() + 1) == scan(bytes, piece))) {
        std::abort();
    }
    return 0;
}
