#pragma once
// UTF-8 <-> UTF-16 at the Win32 edge, and the texts of Win32 error codes.
#include <windows.h>

#include <string>
#include <string_view>

namespace kva::platform::win32 {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);
std::string narrow(const wchar_t* utf16);
// The system's text for the error code (from the module's message table when given), without
// the trailing line break; "Fehlercode <n>" when there is none.
std::string errorText(DWORD code, HMODULE messageModule = nullptr);

} // namespace kva::platform::win32
