#pragma once
// Facts about the process and the machine.
#include <cstdint>
#include <string>
#include <string_view>

namespace kva::platform {

struct DateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};

// Folder of the host program's executable, with a trailing separator. The environment variable
// KORVANA_HOST_DIR overrides it (tests give every case a folder of its own), and
// KORVANA_HOST_NAME the program's name.
std::string hostExecutableFolder();
// The host program's file name without extension ("korvana-host" for the stand-in).
std::string hostProgramName();
std::string currentFolder();
// The environment variable "temp"; without it the system's temporary folder (empty only when
// the system names none).
std::string tempFolder();
// Name of the user running the process; empty when it cannot be read.
std::string userName();
std::uint32_t processId();
std::uint32_t threadId();
DateTime utcNow();
DateTime localNow();
// Text in the system's ANSI code page <-> UTF-8 (Linux: Windows-1252). Characters the code page
// cannot hold become "?".
std::string ansiToUtf8(std::string_view ansi);
std::string utf8ToAnsi(std::string_view utf8);
void sleepMilliseconds(int ms);

} // namespace kva::platform
