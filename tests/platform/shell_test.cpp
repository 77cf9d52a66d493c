/*
 * Checks which addresses openUrl turns away and how startProgram hands arguments and open files to
 * a child. The tests do not rely on startProgram waiting for the child: they poll a marker file
 * for up to 200 rounds of 10 ms, about two seconds.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "ports/files.h"
#include "ports/shell.h"
#include "test_folders.h"

namespace kva::platform {
namespace {

TEST(Shell, OpenUrlRefusesEverySchemeButHttpAndHttps) {
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://host/x",
                            "C:\\Windows\\system32\\calc.exe", "", "-http://x", "httpx://x"}) {
        EXPECT_FALSE(openUrl(url)) << url;
    }
}

TEST(Shell, StartingAMissingProgramFails) {
    EXPECT_FALSE(startProgram("korvana-no-such-program-4711", {"x"}));
    EXPECT_FALSE(startProgram("", {}));
}

#ifndef _WIN32
TEST(Shell, ArgumentsReachTheProgramUnchangedAndNoShellReadsThem) {
    kva::testing::TempFolder temp;
    const std::string marker = temp.file("marker");
    const std::string tricky = "a b; touch " + temp.file("injected") + " $(id)";
    // sh -c receives the script as one argument and the tricky text as $1, never parsed.
    ASSERT_TRUE(
        startProgram("/bin/sh", {"-c", "printf '%s' \"$1\" > \"$2\"", "sh", tricky, marker}));
    for (int i = 0; i < 200 && !fileExists(marker); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The redirection creates the marker before printf fills it, so its existence alone does not
    // prove that the text is there.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(readWholeFile(marker), tricky);
    EXPECT_FALSE(fileExists(temp.file("injected")));
}

TEST(Shell, AStartedProgramInheritsNoFileOfTheHost) {
    kva::testing::TempFolder temp;
    // Opened without close-on-exec, as a database client may hold its files.
    const int offen = ::open(temp.file("job.fdb").c_str(), O_RDWR | O_CREAT, 0600);
    // Descriptors 0 to 2 are the standard streams, whose numbers the child may use itself.
    ASSERT_GE(offen, 3);
    const std::string marker = temp.file("fds");
    ASSERT_TRUE(startProgram("/bin/sh", {"-c", "ls /proc/$$/fd > \"$1\"", "sh", marker}));
    // The file is closed only after this wait, so it is still open here while the child starts and
    // could inherit it.
    for (int i = 0; i < 200 && !readWholeFile(marker).value_or("").ends_with("\n"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::close(offen);
    const std::string fds = readWholeFile(marker).value_or("");
    ASSERT_FALSE(fds.empty());
    // The line breaks on both sides keep a descriptor 5 from matching inside 15.
    EXPECT_EQ(("\n" + fds).find("\n" + std::to_string(offen) + "\n"), std::string::npos) << fds;
}
#endif

} // namespace
} // namespace kva::platform
