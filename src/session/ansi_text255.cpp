#include "session/ansi_text255.h"

#include "common/text.h"
#include "ports/environment.h"

namespace kva::session {

namespace {
constexpr std::size_t kMaxCharacters = 255;
}

AnsiText255& AnsiText255::operator=(std::string_view utf8) {
    // Cut first: a character the code page lacks becomes one "?" and still counts as one.
    ansi_ = platform::utf8ToAnsi(text::cutCodePoints(utf8, kMaxCharacters));
    return *this;
}

std::string AnsiText255::text() const {
    return platform::ansiToUtf8(ansi_);
}

} // namespace kva::session
