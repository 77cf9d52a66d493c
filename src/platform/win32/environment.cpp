#include "ports/environment.h"

#include <windows.h>

#include <vector>

#include "common/text.h"
#include "platform/win32/wide_text.h"

namespace kva::platform {

namespace {

using win32::narrow;
using win32::widen;

std::wstring executablePath() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        // A path that does not fit is cut and the returned length equals the buffer size, so only
        // a smaller length proves the path complete; the buffer grows 260, 520, 1040 and so on.
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return {};
        }
        if (length < buffer.size()) {
            return std::wstring(buffer.data(), length);
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The variable's value; empty when it is not set.
std::string environmentValue(const wchar_t* name) {
    const DWORD needed = GetEnvironmentVariableW(name, nullptr, 0);
    if (needed == 0) {
        return {};
    }
    std::wstring buffer(needed, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, buffer.data(), needed);
    // needed counts the terminating zero, length does not: "abc" gives 4, then 3. A value that
    // grew between the two calls no longer fits and counts as empty.
    buffer.resize(length < needed ? length : 0);
    return narrow(buffer);
}

DateTime fromSystemTime(const SYSTEMTIME& time) {
    // SYSTEMTIME also has a day of the week between month and day, which is left out here.
    return DateTime{time.wYear,   time.wMonth,  time.wDay,         time.wHour,
                    time.wMinute, time.wSecond, time.wMilliseconds};
}

} // namespace

std::string hostExecutableFolder() {
    std::string folder = environmentValue(L"KORVANA_HOST_DIR");
    if (folder.empty()) {
        const std::wstring exe = executablePath();
        // Keeps the trailing separator. Without any separator find_last_of gives npos, and npos +
        // 1 is 0, so the folder is empty.
        return narrow(exe.substr(0, exe.find_last_of(L"\\/") + 1));
    }
    if (folder.back() != '\\' && folder.back() != '/') {
        folder += '\\';
    }
    return folder;
}

std::string hostProgramName() {
    const std::string configured = environmentValue(L"KORVANA_HOST_NAME");
    if (!configured.empty()) {
        return configured;
    }
    const std::wstring exe = executablePath();
    std::wstring name = exe.substr(exe.find_last_of(L"\\/") + 1);
    const auto dot = name.find_last_of(L'.');
    // "C:\App\tool.exe" gives "tool.exe" and then "tool"; a leading dot does not start an
    // extension, so ".exe" stays whole.
    if (dot != std::wstring::npos && dot > 0) {
        name.resize(dot);
    }
    return narrow(name);
}

std::string currentFolder() {
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    if (needed == 0) {
        return {};
    }
    std::wstring buffer(needed, L'\0');
    const DWORD length = GetCurrentDirectoryW(needed, buffer.data());
    buffer.resize(length < needed ? length : 0);
    return narrow(buffer);
}

std::string tempFolder() {
    const std::string folder = environmentValue(L"temp");
    if (!folder.empty()) {
        return folder;
    }
    // Without the variable the system's temporary folder (from TMP, the user's profile or the
    // Windows folder), never the root of the drive.
    wchar_t buffer[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    if (length == 0 || length > MAX_PATH) {
        return {};
    }
    return narrow(std::wstring_view(buffer, length));
}

std::string userName() {
    wchar_t buffer[257];
    DWORD size = sizeof buffer / sizeof buffer[0];
    if (!GetUserNameW(buffer, &size) || size == 0) {
        return {};
    }
    // The size counts the terminating zero.
    return narrow(std::wstring_view(buffer, size - 1));
}

std::uint32_t processId() {
    return GetCurrentProcessId();
}

std::uint32_t threadId() {
    return GetCurrentThreadId();
}

DateTime utcNow() {
    SYSTEMTIME time;
    GetSystemTime(&time);
    return fromSystemTime(time);
}

DateTime localNow() {
    SYSTEMTIME time;
    GetLocalTime(&time);
    return fromSystemTime(time);
}

std::string ansiToUtf8(std::string_view ansi) {
    if (ansi.empty()) {
        return {};
    }
    const int size = static_cast<int>(ansi.size());
    const int length = MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, wide.data(), length);
    return narrow(wide);
}

std::string utf8ToAnsi(std::string_view utf8) {
    const std::wstring wide = widen(utf8);
    if (wide.empty()) {
        return {};
    }
    const int size = static_cast<int>(wide.size());
    // Characters the code page lacks become "?" instead of a lookalike: under code page 1252 "Ā"
    // gives "?", not "A".
    const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr,
                                           0, "?", nullptr);
    std::string ansi(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, ansi.data(), length, "?",
                        nullptr);
    return ansi;
}

void sleepMilliseconds(int ms) {
    // A plain cast of -1 would be INFINITE, a sleep without end.
    Sleep(ms < 0 ? 0 : static_cast<DWORD>(ms));
}

} // namespace kva::platform
