/*
 * Describes the running process and its surroundings: the host's folder and name, the user, the
 * ids, the clock and text in the ANSI code page. For the host's folder and name an environment
 * variable wins over the path of the running executable, while the user name comes from the
 * account database first and from the environment only as a fallback. Nothing is cached here, so a
 * changed variable shows at the next call. Lookups that fail yield an empty string or a fallback
 * rather than an error.
 */
#include "ports/environment.h"

#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <pwd.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include "common/text.h"

namespace kva::platform {

namespace {

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string executablePath() {
    char buffer[PATH_MAX];
    // readlink writes no terminating null, so the string takes its length from the return value; a
    // failure returns -1 and ends as an empty string.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

DateTime fromClock(bool utc) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The remainder is the part within the second: 1700000000123 ms leaves 123. A clock before
    // 1970 gives a negative remainder, which the return below turns into 0.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm parts{};
    if (utc) {
        ::gmtime_r(&seconds, &parts);
    } else {
        ::localtime_r(&seconds, &parts);
    }
    return DateTime{parts.tm_year + 1900,
                    parts.tm_mon + 1,
                    parts.tm_mday,
                    parts.tm_hour,
                    parts.tm_min,
                    parts.tm_sec,
                    static_cast<int>(ms < 0 ? 0 : ms)};
}

} // namespace

std::string hostExecutableFolder() {
    std::string folder = environmentValue("KORVANA_HOST_DIR");
    if (folder.empty()) {
        const std::string exe = executablePath();
        // The + 1 keeps the slash: in "/opt/app/run" the last one is at 8, so 9 characters remain,
        // "/opt/app/". Without any slash npos + 1 wraps to 0 and the folder stays empty.
        folder = exe.substr(0, exe.find_last_of('/') + 1);
    }
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

std::string hostProgramName() {
    const std::string configured = environmentValue("KORVANA_HOST_NAME");
    if (!configured.empty()) {
        return configured;
    }
    const std::string exe = executablePath();
    std::string name = exe.substr(exe.find_last_of('/') + 1);
    const auto dot = name.find_last_of('.');
    // Only the last extension goes, so "a.b.c" becomes "a.b"; a name whose only dot is its first
    // character, such as ".tool", stays whole.
    if (dot != std::string::npos && dot > 0) {
        name.resize(dot);
    }
    return name;
}

std::string currentFolder() {
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

std::string tempFolder() {
    for (const char* name : {"temp", "TEMP", "TMPDIR"}) {
        std::string value = environmentValue(name);
        if (!value.empty()) {
            return value;
        }
    }
    // Without a variable the system's temporary folder, never the root of the file system.
    std::error_code fehler;
    const std::filesystem::path system = std::filesystem::temp_directory_path(fehler);
    return fehler || system.empty() ? std::string("/tmp") : system.string();
}

std::string userName() {
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    // A user without an entry also returns 0 but leaves found null, hence both checks. The name
    // points into the local buffer and is copied into the returned string before that buffer goes.
    if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found &&
        found->pw_name) {
        return found->pw_name;
    }
    return environmentValue("USER");
}

std::uint32_t processId() {
    return static_cast<std::uint32_t>(::getpid());
}

std::uint32_t threadId() {
    return static_cast<std::uint32_t>(::syscall(SYS_gettid));
}

DateTime utcNow() {
    return fromClock(true);
}

DateTime localNow() {
    return fromClock(false);
}

std::string ansiToUtf8(std::string_view ansi) {
    return text::cp1252ToUtf8(ansi);
}

std::string utf8ToAnsi(std::string_view utf8) {
    return text::utf8ToCp1252(utf8);
}

void sleepMilliseconds(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace kva::platform
