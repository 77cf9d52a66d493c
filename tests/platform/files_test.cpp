#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "ports/files.h"
#include "test_folders.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace kva::platform {
namespace {

using kva::testing::TempFolder;

TEST(Files, TellFilesFromFolders) {
    TempFolder temp;
    const std::string file = temp.file("a.txt");
    ASSERT_TRUE(writeWholeFile(file, "x"));
    EXPECT_TRUE(fileExists(file));
    EXPECT_FALSE(folderExists(file));
    EXPECT_TRUE(folderExists(temp.folder()));
    EXPECT_FALSE(fileExists(temp.folder()));
    EXPECT_FALSE(fileExists(temp.file("missing")));
    EXPECT_FALSE(folderExists(temp.file("missing")));
}

TEST(Files, CreateFoldersMakesMissingParentsAndRefusesAFile) {
    TempFolder temp;
    const std::string nested = joinPath(joinPath(temp.file("a"), "b"), "c");
    EXPECT_TRUE(createFolders(nested));
    EXPECT_TRUE(folderExists(nested));
    EXPECT_TRUE(createFolders(nested)); // already there
    ASSERT_TRUE(writeWholeFile(temp.file("f"), "x"));
    EXPECT_FALSE(createFolders(joinPath(temp.file("f"), "sub")));
}

TEST(Files, WholeFileRoundTripKeepsEveryByte) {
    TempFolder temp;
    const std::string file = temp.file("data.bin");
    const std::string bytes("a\0b\r\n\xff\xfe Grüße", 16);
    ASSERT_TRUE(writeWholeFile(file, bytes));
    EXPECT_EQ(readWholeFile(file), bytes);
    ASSERT_TRUE(writeWholeFile(file, "short"));
    EXPECT_EQ(readWholeFile(file), "short");
    EXPECT_FALSE(readWholeFile(temp.file("missing")).has_value());
    EXPECT_FALSE(writeWholeFile(joinPath(temp.file("no_folder"), "x"), "x"));
}

TEST(Files, RemoveAndRename) {
    TempFolder temp;
    const std::string from = temp.file("from.txt");
    const std::string to = temp.file("to.txt");
    ASSERT_TRUE(writeWholeFile(from, "content"));
    EXPECT_TRUE(renameFile(from, to));
    EXPECT_FALSE(fileExists(from));
    EXPECT_EQ(readWholeFile(to), "content");
    EXPECT_FALSE(renameFile(from, to));
    EXPECT_TRUE(removeFile(to));
    EXPECT_FALSE(removeFile(to));
}

TEST(Files, AppendLockedCreatesAndAppends) {
    TempFolder temp;
    const std::string file = temp.file("log.txt");
    EXPECT_TRUE(appendLocked(file, "one\r\n"));
    EXPECT_TRUE(appendLocked(file, "two\r\n"));
    EXPECT_EQ(readWholeFile(file), "one\r\ntwo\r\n");
    EXPECT_FALSE(appendLocked(joinPath(temp.file("no_folder"), "x"), "x"));
}

TEST(Files, AppendLockedFromManyThreadsLosesNoLine) {
    TempFolder temp;
    const std::string file = temp.file("log.txt");
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&file, t] {
            for (int i = 0; i < 50; ++i) {
                while (!appendLocked(file, std::string(10, static_cast<char>('a' + t)) + "\n")) {
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    const std::string content = readWholeFile(file).value_or("");
    EXPECT_EQ(content.size(), 8u * 50u * 11u);
}

#ifndef _WIN32
TEST(Files, AppendLockedFailsWhileAnotherHoldsTheLock) {
    TempFolder temp;
    const std::string file = temp.file("locked.txt");
    ASSERT_TRUE(writeWholeFile(file, ""));
    const int fd = ::open(file.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_FALSE(appendLocked(file, "lost"));
    ::close(fd);
    EXPECT_TRUE(appendLocked(file, "kept"));
    EXPECT_EQ(readWholeFile(file), "kept");
}
#endif

TEST(Files, JoinPathPutsExactlyOneSeparator) {
    const std::string s(1, pathSeparator());
    const struct {
        std::string folder, name, joined;
    } cases[] = {
        {"a", "b", "a" + s + "b"},
        {"a" + s, "b", "a" + s + "b"},
        {"a" + s, s + "b", "a" + s + "b"},
        {"", "b", "b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(joinPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
    }
}

} // namespace
} // namespace kva::platform
