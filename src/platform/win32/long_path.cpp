/*
 * Makes a path absolute and puts the long-form prefix before it; where the system cannot resolve
 * it, the widened input is returned unchanged.
 */
#include "platform/win32/long_path.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace kva::platform::win32 {

std::wstring langerPfad(const std::string& path) {
    const std::wstring wide = widen(path);
    if (wide.empty() || wide.starts_with(L"\\\\?\\") || wide.starts_with(L"\\\\.\\")) {
        return wide;
    }
    const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        return wide;
    }
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    // needed counts the terminating zero, length does not; a length of needed or more means the
    // path outgrew the buffer.
    if (length == 0 || length >= needed) {
        return wide;
    }
    full.resize(length);
    if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') {
        return L"\\\\?\\" + full;
    }
    if (full.starts_with(L"\\\\") && !full.starts_with(L"\\\\?\\") &&
        !full.starts_with(L"\\\\.\\")) {
        // "\\server\share" without its first backslash gives "\\?\UNC\server\share".
        return L"\\\\?\\UNC" + full.substr(1);
    }
    return full;
}

} // namespace kva::platform::win32
