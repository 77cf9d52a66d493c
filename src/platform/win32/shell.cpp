/*
 * Finds the program for a file, starts programs and opens web addresses. Windows hands a new
 * process a single command line, so startProgram passes each argument through quoteArgument before
 * joining them. A failed system call shows as an empty string or false.
 */
#include "ports/shell.h"

#include <windows.h>

#include <shellapi.h>

#include "common/text.h"
#include "platform/win32/wide_text.h"

namespace kva::platform {

namespace {

using win32::widen;

// One argument quoted so that the C runtime's command-line parser gives it back unchanged:
// backslashes are doubled only where they precede a quote.
std::wstring quoteArgument(const std::wstring& argument) {
    // An empty argument needs its quotes, or it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Before a quote n backslashes become 2n + 1, the last one escaping the quote: one becomes
        // three. Before other characters they stay as they are.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    // Without doubling, a trailing backslash would escape the closing quote.
    quoted.append(backslashes * 2, L'\\');
    quoted += L'"';
    return quoted;
}

} // namespace

std::string associatedProgram(const std::string& file) {
    wchar_t program[MAX_PATH] = {};
    const auto result =
        reinterpret_cast<INT_PTR>(FindExecutableW(widen(file).c_str(), nullptr, program));
    return result > 32 ? win32::narrow(program) : std::string();
}

bool startProgram(const std::string& program, const std::vector<std::string>& arguments) {
    const std::wstring application = widen(program);
    // The program name itself is argument zero; quotes keep a path with blanks whole.
    std::wstring commandLine = L"\"" + application + L"\"";
    for (const std::string& argument : arguments) {
        commandLine += L' ';
        commandLine += quoteArgument(widen(argument));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNOACTIVATE;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write to the command line, hence the mutable buffer.
    if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, nullptr, &startup, &process)) {
        return false;
    }
    // Closing the handles does not end the process; its exit is not waited for here.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

bool openUrl(const std::string& url) {
    const std::string lower = text::toLowerAscii(url);
    if (!text::startsWith(lower, "http://") && !text::startsWith(lower, "https://")) {
        return false;
    }
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", widen(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32;
}

} // namespace kva::platform
