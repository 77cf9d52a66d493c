/*
 * Converts text by way of the common UTF-8/UTF-16 functions and builds error texts on top of that
 * conversion.
 */
#include "platform/win32/wide_text.h"

#include "common/text.h"

namespace kva::platform::win32 {

std::wstring widen(std::string_view utf8) {
    const std::u16string units = text::utf8ToUtf16(utf8);
    // wchar_t is 16 bits wide on Windows, so the units carry over one to one.
    return std::wstring(units.begin(), units.end());
}

std::string narrow(std::wstring_view utf16) {
    return text::utf16ToUtf8(std::u16string(utf16.begin(), utf16.end()));
}

std::string narrow(const wchar_t* utf16) {
    return utf16 == nullptr ? std::string() : narrow(std::wstring_view(utf16));
}

std::string errorText(DWORD code, HMODULE messageModule) {
    wchar_t* buffer = nullptr;
    // No arguments are passed, so placeholders such as %1 must stay as they are. A given module
    // replaces the system table as the source; it is not searched in addition.
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS |
                        (messageModule ? FORMAT_MESSAGE_FROM_HMODULE : FORMAT_MESSAGE_FROM_SYSTEM);
    const DWORD length = FormatMessageW(flags, messageModule, code, 0,
                                        reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string message =
        length > 0 ? text::trim(narrow(std::wstring_view(buffer, length))) : std::string();
    // Freed only after narrow has copied the text; on failure buffer is still null, which
    // LocalFree accepts.
    LocalFree(buffer);
    return message.empty() ? "Fehlercode " + std::to_string(code) : message;
}

} // namespace kva::platform::win32
