/*
 * Runs the file functions against a real disk and checks both what they return and what is left
 * behind. A test that touches the disk makes a TempFolder of its own, whose destructor clears it,
 * so the cases share no files. Steps that later checks build on use ASSERT and end the test; the
 * others use EXPECT. Failure is expected as false or an empty optional, not as an exception.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "ports/files.h"
#include "test_folders.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/win32/long_path.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace kva::platform {
namespace {

using kva::testing::TempFolder;

// Removes the folders deepest first; the classic forms of the removal stop at 260 characters.
void entferneTief(const std::vector<std::string>& ordner) {
#ifdef _WIN32
    // RemoveDirectoryW removes only an empty folder. The list runs from the outermost folder
    // inwards, so walking it backwards takes each child before its parent.
    for (auto it = ordner.rbegin(); it != ordner.rend(); ++it) {
        // UTF-16 never needs more units than UTF-8 has bytes, so the byte count is room enough;
        // the call returns the units written and resize cuts off the rest.
        std::wstring wide(it->size(), L'\0');
        wide.resize(MultiByteToWideChar(CP_UTF8, 0, it->data(), int(it->size()), wide.data(),
                                        int(wide.size())));
        RemoveDirectoryW((L"\\\\?\\" + wide).c_str());
    }
#else
    (void)ordner;
#endif
}

// Report folders may lie deeper than the 260 characters of the classic Windows paths: every file
// operation of downloads and receipts works there, with forward slashes and a step back up too.
TEST(Files, PathsBeyond260CharactersWork) {
    TempFolder temp;
    std::vector<std::string> ordner{joinPath(temp.folder(), "Gutachten Grünstraße")};
    // size() counts UTF-8 bytes. A level adds 40 of them with its separator but only 38
    // characters, as Ä and ß take two bytes each, so the limit of 300 bytes leaves a margin above
    // 260 characters.
    while (ordner.back().size() < 300) {
        ordner.push_back(joinPath(ordner.back(), "Auftrag 0123456789 abcdefghij Äußeres"));
    }
    const std::string tief = ordner.back();
    // One call makes the whole chain, as the loop above only built names. The detour below needs
    // sub to exist, since POSIX resolves ".." by entering the folder before it.
    ASSERT_TRUE(createFolders(joinPath(tief, "sub")));
    ordner.push_back(joinPath(tief, "sub"));
    EXPECT_TRUE(folderExists(tief));
    const std::string datei = joinPath(tief, "T10_Z11_Nachweis.pdf");
    ASSERT_TRUE(writeWholeFile(datei + ".part", "%PDF"));
    ASSERT_TRUE(renameFile(datei + ".part", datei));
    EXPECT_FALSE(fileExists(datei + ".part"));
    EXPECT_TRUE(fileExists(datei));
    ASSERT_TRUE(appendLocked(datei, "-1.4"));
    EXPECT_EQ(readWholeFile(datei), "%PDF-1.4");
    std::string umweg = joinPath(joinPath(tief, "sub"), "../T10_Z11_Nachweis.pdf");
    std::replace(umweg.begin() + static_cast<std::ptrdiff_t>(temp.folder().size()), umweg.end(),
                 '\\', '/');
    EXPECT_EQ(readWholeFile(umweg), "%PDF-1.4") << umweg;
    EXPECT_TRUE(removeFile(umweg));
    EXPECT_FALSE(fileExists(datei));
    entferneTief(ordner);
}

#ifdef _WIN32
// The Windows file functions get every path in its long form: UTF-16, absolute, backslashes,
// "." and ".." resolved, and the prefix that lifts the 260-character limit.
TEST(Files, WindowsPathsTakeTheLongForm) {
    wchar_t aktuell[MAX_PATH];
    const DWORD laenge = GetCurrentDirectoryW(MAX_PATH, aktuell);
    ASSERT_GT(laenge, 0u);
    std::wstring ordner(aktuell, laenge);
    if (ordner.back() != L'\\') {
        ordner += L'\\';
    }
    // In the second row ".." cancels K-7. The server rows lose their leading double slash to the
    // UNC prefix, and the bare file name is completed from the current folder. An empty path stays
    // empty instead of becoming the current folder.
    const std::pair<const char*, std::wstring> faelle[] = {
        {"C:\\Gutachten\\K-7", L"\\\\?\\C:\\Gutachten\\K-7"},
        {"C:/Gutachten/K-7/../K-8/T10.pdf", L"\\\\?\\C:\\Gutachten\\K-8\\T10.pdf"},
        {"C:\\Gutachten\\.\\Grünstraße", L"\\\\?\\C:\\Gutachten\\Gr\u00fcnstra\u00dfe"},
        {"\\\\server\\share\\Gutachten", L"\\\\?\\UNC\\server\\share\\Gutachten"},
        {"//server/share/Gutachten", L"\\\\?\\UNC\\server\\share\\Gutachten"},
        {"T10.pdf", L"\\\\?\\" + ordner + L"T10.pdf"},
        {"\\\\?\\C:\\Gutachten\\K-7", L"\\\\?\\C:\\Gutachten\\K-7"}, // already long
        {"", L""},
    };
    for (const auto& [pfad, lang] : faelle) {
        EXPECT_EQ(win32::langerPfad(pfad), lang) << pfad;
    }
}
#endif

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
    // The length is passed because the text holds a zero byte, which would end a plain C string.
    // The 16 bytes are the 15 written here, with ü and ß as two each, and the literal's own
    // terminating zero.
    const std::string bytes("a\0b\r\n\xff\xfe Grüße", 16);
    ASSERT_TRUE(writeWholeFile(file, bytes));
    EXPECT_EQ(readWholeFile(file), bytes);
    // Five bytes over sixteen: the old tail must go, so a write has to replace the whole content.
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
                // appendLocked may return false while another thread holds the lock, so the call
                // is repeated until it succeeds. The size check below also needs a failed call to
                // have written nothing.
                while (!appendLocked(file, std::string(10, static_cast<char>('a' + t)) + "\n")) {
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    const std::string content = readWholeFile(file).value_or("");
    // 8 threads add 50 lines of 10 letters and a line break each, 4400 bytes; a lost or doubled
    // line changes the sum.
    EXPECT_EQ(content.size(), 8u * 50u * 11u);
}

#ifndef _WIN32
TEST(Files, AppendLockedFailsWhileAnotherHoldsTheLock) {
    TempFolder temp;
    const std::string file = temp.file("locked.txt");
    ASSERT_TRUE(writeWholeFile(file, ""));
    const int fd = ::open(file.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // A flock lock belongs to the open file description, not to the process, so this one blocks
    // appendLocked even within the same thread. Closing the descriptor releases it.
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
