/*
 * Checks the file logger by writing lines and reading the files back: which file a line lands in,
 * how its fields are laid out, when a file is moved aside and what a locked file costs the caller.
 * The fixture points the process-wide logger at a fresh folder with a fixed clock; a test calls
 * useClock again to move to another day or strategy. That logger is shared state, so each test
 * relies on SetUp to configure it anew. The tests of the default clock and default names build a
 * TNxLogger of their own instead.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <thread>

#include "common/text.h"
#include "logging/nxLogging.h"
#include "logging/nx_formater.h"
#include "logging/nx_logger.h"
#include "ports/environment.h"
#include "ports/files.h"
#include "test_folders.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace kva::logging {
namespace {

using platform::DateTime;

// The milliseconds are not zero, so the stamp shows every part: 2021.10.01 12:34:56.789.
const DateTime kNoon{2021, 10, 1, 12, 34, 56, 789};

// The process-wide logger writes below a fresh folder with a fixed clock.
class Logging : public ::testing::Test {
protected:
    kva::testing::TempFolder temp;

    void SetUp() override { useClock(kNoon, NXLFS_NEWFILES); }
    // The logger outlives the fixture, so the fixed clock is taken out again after each test.
    void TearDown() override { logger().setClock(nullptr); }

    void useClock(DateTime at, TNxLogAppenderFileStrategy strategy, int retries = 10) {
        // The lambda keeps its own copy of the time, because the logger calls it long after this
        // function has returned. The clock is set before the set-up, so nothing there can see the
        // real date.
        logger().setClock([at] { return at; });
        initializeFileLogging("korvana", temp.folder(), "korvana_log", retries, strategy);
    }
    // A file that cannot be read counts as empty, so the comparison fails with a message instead
    // of an exception.
    std::string file(const std::string& name) const {
        return platform::readWholeFile(temp.file(name)).value_or("");
    }
    // Process id and user differ from run to run and are therefore asked for, not written out.
    static std::string tail() {
        return "|" + std::to_string(platform::processId()) + "|" + platform::userName();
    }
    // The id of the calling thread, so it fits only lines logged by the test's own thread.
    static std::string thread() { return std::to_string(platform::threadId()); }
};

TEST_F(Logging, InfoAndErrorOfOneDayGoToOneFileInCallOrder) {
    info("Ablauf_fertig");
    error("Fehler beim Lesen");
    // The fields are application, time, level, text, process and user, then two empty ones and the
    // thread.
    EXPECT_EQ(file("korvana_log_2021.10.01.nxlog"),
              "korvana|2021.10.01 12:34:56.789|info|Ablauf_fertig" + tail() + "|||" + thread() +
                  "\r\n" + "korvana|2021.10.01 12:34:56.789|error|Fehler beim Lesen" + tail() +
                  "|||" + thread() + "\r\n");
}

TEST_F(Logging, EveningInGermanSummerTimeBelongsToThePreviousUtcDay) {
    // 00:30 in Berlin on 2 October is 22:30 UTC on 1 October.
    useClock({2021, 10, 1, 22, 30, 0, 0}, NXLFS_NEWFILES);
    info("spät");
    const std::string content = file("korvana_log_2021.10.01.nxlog");
    EXPECT_TRUE(text::startsWith(content, "korvana|2021.10.01 22:30:00.000|info|spät|")) << content;
    // The UTC day alone names the file; local time would have opened one for 2 October.
    EXPECT_FALSE(platform::fileExists(temp.file("korvana_log_2021.10.02.nxlog")));
}

TEST_F(Logging, SeparatorsInFieldsBecomeDashesAndTheModuleJoinsTheLevel) {
    error("Check_AGB.DeleteFiles", "a|b|c");
    // The dot inside the module name stays; only the separators in the text are replaced. With a
    // module given, the first field after the user reads "none" instead of being empty.
    EXPECT_EQ(file("korvana_log_2021.10.01.nxlog"),
              "korvana|2021.10.01 12:34:56.789|error.Check_AGB.DeleteFiles|a-b-c" + tail() +
                  "|none||" + thread() + "\r\n");
}

TEST_F(Logging, LineBreaksAndUmlautsAreWrittenAsUtf8WithoutBom) {
    info("Zeile 1\r\nPrüfung");
    const std::string content = file("korvana_log_2021.10.01.nxlog");
    // The literal is split before "fung" because a hex escape takes in every hex digit that
    // follows, and f is one. Matching from the first byte also rules out a byte order mark.
    EXPECT_TRUE(text::startsWith(content,
                                 "korvana|2021.10.01 12:34:56.789|info|Zeile 1\r\nPr\xc3\xbc"
                                 "fung|"))
        << content;
}

TEST_F(Logging, LevelsBelowInfoWriteNothing) {
    debug("d");
    trace("t");
    // Checked before warn is called, since that call creates the file.
    EXPECT_FALSE(platform::fileExists(temp.file("korvana_log_2021.10.01.nxlog")));
    warn("w");
    fatal("f");
    const std::string content = file("korvana_log_2021.10.01.nxlog");
    EXPECT_NE(content.find("|warn|w|"), std::string::npos);
    EXPECT_NE(content.find("|fatal|f|"), std::string::npos);
}

TEST_F(Logging, MissingFoldersAreCreated) {
    // The closing separator is needed: folder and base name are joined without one being added.
    const std::string nested = platform::joinPath(temp.file("a"), "b") + platform::pathSeparator();
    initializeFileLogging("korvana", nested, "korvana_log", 10, NXLFS_NEWFILES);
    info("x");
    EXPECT_TRUE(platform::fileExists(nested + "korvana_log_2021.10.01.nxlog"));
}

TEST_F(Logging, FolderAndBaseAreJoinedAsTheyStand) {
    // The main export passes "." and "korvana_log": the file lands in the current folder with a
    // leading dot.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(temp.folder());
    initializeFileLogging("korvana", ".", "korvana_log", 10, NXLFS_NEWFILES);
    info("x");
    // Restored before the check, so the process does not stay in a folder that is deleted with the
    // fixture.
    std::filesystem::current_path(previous);
    EXPECT_TRUE(platform::fileExists(temp.file(".korvana_log_2021.10.01.nxlog")));
}

TEST_F(Logging, SingleFileStrategyKeepsOneFile) {
    useClock(kNoon, NXLFS_SINGLEFILE);
    info("one");
    // A day later the strategy still picks the same file name, which has "all" in place of a date.
    useClock({2021, 10, 2, 8, 0, 0, 0}, NXLFS_SINGLEFILE);
    info("two");
    const std::string content = file("korvana_log_all.nxlog");
    EXPECT_NE(content.find("|one|"), std::string::npos);
    EXPECT_NE(content.find("|two|"), std::string::npos);
}

TEST_F(Logging, RenameStrategyMovesTheCurrentFileAtANewDay) {
    useClock(kNoon, NXLFS_RENAME);
    info("day one");
    useClock({2021, 10, 2, 0, 0, 0, 0}, NXLFS_RENAME);
    info("day two");
    // The moved file carries the day of the move, not that of its lines: "day one" was written on
    // 1 October and is found under 2 October.
    EXPECT_NE(file("korvana_log_from_2021.10.02.nxlog").find("|day one|"), std::string::npos);
    const std::string current = file("korvana_log_current.nxlog");
    // Exactly midnight: the time stamp has no time part.
    EXPECT_TRUE(text::startsWith(current, "korvana|2021.10.02|info|day two|")) << current;
    // A second line on the same day is added to the current file and moves nothing.
    info("same day");
    EXPECT_NE(file("korvana_log_current.nxlog").find("|same day|"), std::string::npos);
}

TEST_F(Logging, RenameStrategyNeverReplacesAFileMovedEarlierThatDay) {
    useClock(kNoon, NXLFS_RENAME);
    info("gestern");
    // Another process has already moved its current file today.
    const std::string moved = temp.file("korvana_log_from_2021.10.02.nxlog");
    // This takes the name the move would use. The move is then left out: the old file keeps its
    // content, and yesterday's line stays in the current file with today's after it.
    ASSERT_TRUE(platform::writeWholeFile(moved, "alt\r\n"));
    useClock({2021, 10, 2, 9, 0, 0, 0}, NXLFS_RENAME);
    info("heute");
    EXPECT_EQ(file("korvana_log_from_2021.10.02.nxlog"), "alt\r\n");
    const std::string current = file("korvana_log_current.nxlog");
    EXPECT_NE(current.find("|gestern|"), std::string::npos) << current;
    EXPECT_NE(current.find("|heute|"), std::string::npos) << current;
}

#ifndef _WIN32
TEST_F(Logging, ALockedFileDropsTheLineAfterAllRetries) {
    const std::string path = temp.file("korvana_log_2021.10.01.nxlog");
    ASSERT_TRUE(platform::writeWholeFile(path, ""));
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // flock belongs to the open file, not to the process, so it also shuts out the logger's own
    // handle in this same process.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const auto start = std::chrono::steady_clock::now();
    info("verloren");
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ::close(fd);
    // Ten retries after the first attempt, each after a pause of at least 50 ms.
    EXPECT_GE(elapsed, std::chrono::milliseconds(500));
    // The upper limit shows that the logger gives up instead of waiting for the lock to go.
    EXPECT_LT(elapsed, std::chrono::milliseconds(2000));
    EXPECT_EQ(file("korvana_log_2021.10.01.nxlog"), "");
    // Closing the descriptor released the lock. One dropped line does not switch the logger off,
    // and the next is written as usual.
    info("danach");
    EXPECT_NE(file("korvana_log_2021.10.01.nxlog").find("|danach|"), std::string::npos);
}
// The default clock gives UTC also where the local zone is far from it (here UTC+5).
TEST(LogClock, TimeStampsAreUtcWhateverTheLocalZone) {
    // Declared before zone and so destroyed after it: tzset runs only once the variable's test
    // value is gone.
    struct ZoneReset {
        ~ZoneReset() { ::tzset(); }
    } reset;
    // POSIX counts the offset westwards, so -5 means five hours ahead of UTC.
    const kva::testing::ScopedEnv zone("TZ", "KVA-5");
    ::tzset();
    kva::testing::TempFolder temp;
    const kva::testing::ScopedEnv dir("KORVANA_HOST_DIR", temp.folder());
    const kva::testing::ScopedEnv name("KORVANA_HOST_NAME", "uhr");
    TNxLogger fresh;
    fresh.log(NXLL_INFO, {}, {}, "jetzt");
    const std::string line = platform::readWholeFile(fresh.currentFileName()).value_or("");
    // "uhr|2021.10.01 12:34:56.789|info|..."
    std::tm tm{};
    ASSERT_EQ(std::sscanf(line.c_str(), "uhr|%d.%d.%d %d:%d:%d", &tm.tm_year, &tm.tm_mon,
                          &tm.tm_mday, &tm.tm_hour, &tm.tm_min, &tm.tm_sec),
              6)
        << line;
    // std::tm counts years from 1900 and months from 0: 2021 and 10 become 121 and 9.
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    // timegm reads the fields as UTC. A local stamp would be 5 * 3600 = 18000 seconds off, far
    // beyond the 120 allowed.
    const double away = std::difftime(::timegm(&tm), std::time(nullptr));
    EXPECT_LT(std::abs(away), 120.0) << line;
}
#endif

TEST_F(Logging, ConcurrentCallersWriteWholeLines) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 40; ++i) {
                info("nachricht");
            }
        });
    }
    // All threads must have finished before the file is read, or lines could still be missing.
    for (auto& t : threads) {
        t.join();
    }
    const std::vector<std::string> lines = text::split(file("korvana_log_2021.10.01.nxlog"), '\n');
    ASSERT_EQ(lines.size(), 6u * 40u + 1u); // the last piece after the final line end is empty
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_TRUE(text::startsWith(lines[i], "korvana|2021.10.01 12:34:56.789|info|nachricht|"));
        // Splitting at the line feed leaves the carriage return on each piece; its presence shows
        // that the line's end was not torn off.
        EXPECT_TRUE(text::endsWith(lines[i], "\r"));
    }
}

TEST(LogTimestamp, TimeIsLeftOutOnlyAtExactMidnight) {
    const struct {
        DateTime at;
        const char* text;
    } cases[] = {
        {{2021, 1, 2, 0, 0, 0, 0}, "2021.01.02"},
        {{2021, 1, 2, 0, 0, 0, 1}, "2021.01.02 00:00:00.001"},
        {{2021, 12, 31, 23, 59, 59, 999}, "2021.12.31 23:59:59.999"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatTimestamp(c.at), c.text);
    }
}

TEST(LogDefaults, BeforeSetUpTheHostProgramNamesFileAndApplication) {
    kva::testing::TempFolder temp;
    const kva::testing::ScopedEnv dir("KORVANA_HOST_DIR", temp.folder());
    const kva::testing::ScopedEnv name("KORVANA_HOST_NAME", "ravix2000");
    TNxLogger fresh;
    fresh.setClock([] { return kNoon; });
    EXPECT_EQ(fresh.applicationId(), "ravix2000");
    // The folder is put directly before the name, so it has to end with a separator.
    EXPECT_EQ(fresh.currentFileName(), temp.folder() + "ravix2000_2021.10.01.nxlog");
    fresh.log(NXLL_INFO, {}, {}, "start");
    const std::string content =
        platform::readWholeFile(temp.file("ravix2000_2021.10.01.nxlog")).value_or("");
    EXPECT_TRUE(text::startsWith(content, "ravix2000|2021.10.01 12:34:56.789|info|start|"));
}

} // namespace
} // namespace kva::logging
