#pragma once
// A notice text for the host: held as at most 255 characters of the system ANSI code page, as
// the host's fixed 8-bit text field holds it.
#include <string>
#include <string_view>

namespace kva::session {

class AnsiText255 {
public:
    AnsiText255() = default;
    // Stores the UTF-8 text converted to the ANSI code page and cut to 255 characters.
    AnsiText255& operator=(std::string_view utf8);

    // The stored characters in the ANSI code page.
    const std::string& ansi() const { return ansi_; }
    // The stored text back in UTF-8.
    std::string text() const;
    bool empty() const { return ansi_.empty(); }

private:
    std::string ansi_;
};

} // namespace kva::session
