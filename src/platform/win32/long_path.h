#pragma once
// The long form of file paths for the Win32 file functions.
#include <string>

namespace kva::platform::win32 {

// The path in the long form the file functions take beyond 260 characters: UTF-16, absolute,
// backslashes, and "\\?\" before a drive path or "\\?\UNC\" before a share. The long form
// is taken literally, so the full path is formed first ("/", "." and ".." resolved). Device
// names and paths already in a special form stay as the system forms them.
std::wstring langerPfad(const std::string& path);

} // namespace kva::platform::win32
