/*
 * Checks what the program learns from its surroundings: temporary folder, host folder and name,
 * ids, clock, number settings and code page. Variables are set through ScopedEnv objects that last
 * for one test, because the environment is shared by the whole process.
 */
#include <gtest/gtest.h>

#include <thread>

#include "ports/environment.h"
#include "ports/files.h"
#include "ports/locale_settings.h"
#include "test_folders.h"

namespace kva::platform {
namespace {

using kva::testing::ScopedEnv;

TEST(Environment, TempFolderComesFromTheTempVariable) {
    const ScopedEnv temp("temp", "/some/temp folder");
    EXPECT_EQ(tempFolder(), "/some/temp folder");
}

#ifndef _WIN32
TEST(Environment, TempFolderFallsBackToTEMPThenTMPDIR) {
    const ScopedEnv lower("temp", "");
    const ScopedEnv upper("TEMP", "");
    const ScopedEnv tmpdir("TMPDIR", "/from/tmpdir");
    EXPECT_EQ(tempFolder(), "/from/tmpdir");
    // A second value for the same variable: it takes over from TMPDIR and, as the last object
    // declared, is the first to be undone.
    const ScopedEnv upperSet("TEMP", "/from/TEMP");
    EXPECT_EQ(tempFolder(), "/from/TEMP");
}

TEST(Environment, LinuxUsesGermanNumberSettings) {
    const Locale locale = userLocale();
    EXPECT_EQ(locale.decimalSeparator, ',');
    EXPECT_EQ(locale.thousandsSeparator, '.');
}
#endif

// Without any temporary-folder variable the system's temporary folder is used, never the root
// of the file system.
TEST(Environment, TempFolderWithoutVariablesIsTheSystemsTemporaryFolder) {
    const ScopedEnv lower("temp", "");
    const ScopedEnv upper("TEMP", "");
    const ScopedEnv tmp("TMP", "");
    const ScopedEnv tmpdir("TMPDIR", "");
    const std::string folder = tempFolder();
#ifdef _WIN32
    EXPECT_GT(folder.size(), 3u) << folder; // more than the root of a drive
#else
    EXPECT_EQ(folder, "/tmp");
#endif
    EXPECT_TRUE(folderExists(folder)) << folder;
}

TEST(Environment, HostFolderAndNameCanBeGivenToTheProcess) {
#ifdef _WIN32
    const std::string given = "C:\\Programme\\Ravix";
#else
    const std::string given = "/srv/host";
#endif
    const ScopedEnv dir("KORVANA_HOST_DIR", given);
    const ScopedEnv name("KORVANA_HOST_NAME", "ravix2000");
    // The folder was given without a closing separator, and the function adds it.
    EXPECT_EQ(hostExecutableFolder(), given + pathSeparator());
    EXPECT_EQ(hostProgramName(), "ravix2000");
}

TEST(Environment, HostFolderOfTheRunningProgramEndsWithASeparator) {
    const ScopedEnv dir("KORVANA_HOST_DIR", "");
    const std::string folder = hostExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), pathSeparator());
    // This is the name of the test program itself, so renaming that program breaks the check.
    EXPECT_EQ(hostProgramName(), "platform_tests");
}

TEST(Environment, IdsOfProcessAndThreads) {
    EXPECT_NE(processId(), 0u);
    std::uint32_t other = 0;
    // Joined before other is read, so the value is complete. The main thread is still alive, so
    // the two ids cannot be the same.
    std::thread([&] { other = threadId(); }).join();
    EXPECT_NE(other, 0u);
    EXPECT_NE(other, threadId());
}

TEST(Environment, ClockGivesAPlausibleDate) {
    const DateTime utc = utcNow();
    EXPECT_GE(utc.year, 2024);
    EXPECT_GE(utc.month, 1);
    EXPECT_LE(utc.month, 12);
    EXPECT_LE(utc.hour, 23);
    EXPECT_LE(utc.millisecond, 999);
    EXPECT_GE(localNow().year, 2024);
}

TEST(Environment, AnsiCodePageRoundTrip) {
    const std::string utf8 = "Grüße €";
    const std::string ansi = utf8ToAnsi(utf8);
    // The e is written as \x65 because a plain e after \xdf would be read as another hex digit.
    // The euro sign is 0x80 in Windows-1252, a place Latin-1 does not give it.
    EXPECT_EQ(ansi, "Gr\xfc\xdf\x65 \x80");
    EXPECT_EQ(ansiToUtf8(ansi), utf8);
    EXPECT_EQ(utf8ToAnsi("\xe2\x88\x9e"), "?"); // infinity has no place in the code page
}

} // namespace
} // namespace kva::platform
