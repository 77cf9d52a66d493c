/*
 * Checks how loadFirst goes through a list of library names: it returns the first that loads, and
 * otherwise throws one KvaError that covers them all. A file that exists but cannot be loaded is
 * reported apart from one that is missing.
 */
#include <gtest/gtest.h>

#include "common/error.h"
#include "ports/dynamic_library.h"
#include "ports/files.h"
#include "test_folders.h"

namespace kva::platform {
namespace {

#ifdef _WIN32
const std::string kPresent = "kernel32.dll";
const char* const kSymbol = "GetTickCount";
#else
// Every glibc system has this library, so the test needs no file of its own.
const std::string kPresent = "libc.so.6";
const char* const kSymbol = "strlen";
#endif

TEST(DynamicLibrary, TheFirstNameThatLoadsWins) {
    const auto library = DynamicLibrary::loadFirst({"korvana-missing-1.lib", kPresent});
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->name(), kPresent);
    EXPECT_NE(library->symbol(kSymbol), nullptr);
    // An unknown symbol gives a null pointer, not an exception, so callers must check it.
    EXPECT_EQ(library->symbol("korvana_no_such_symbol"), nullptr);
}

TEST(DynamicLibrary, NoneLoadingRaisesNamingThemAll) {
    try {
        DynamicLibrary::loadFirst({"korvana-missing-1.lib", "korvana-missing-2.lib"});
        FAIL() << "no error";
    } catch (const KvaError& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("korvana-missing-1.lib"), std::string::npos) << text;
        EXPECT_NE(text.find("korvana-missing-2.lib"), std::string::npos) << text;
    }
}

// A damaged client library in the search path: the message names the file and what the system
// said about it, and no library handle is left behind.
TEST(DynamicLibrary, ADamagedLibraryIsNamedWithTheSystemsReason) {
    const testing::TempFolder temp;
    const std::string damaged = temp.file("fbclient.dll");
    // 4096 letters x are no library header, so the file is found but the system refuses to load
    // it.
    ASSERT_TRUE(writeWholeFile(damaged, std::string(4096, 'x')));
    try {
        DynamicLibrary::loadFirst({"korvana-missing-1.lib", damaged});
        FAIL() << "no error";
    } catch (const KvaError& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("Die Bibliothek " + damaged + " ist vorhanden"), std::string::npos)
            << text;
        // "geladen werden: " is 16 characters long; what follows is the system's own reason.
        const std::string reason = text.substr(text.find("geladen werden: ") + 16);
        EXPECT_GT(reason.size(), 5u) << text;
        // The name that was simply not found must not be described as present.
        EXPECT_EQ(text.find("korvana-missing-1.lib ist vorhanden"), std::string::npos) << text;
    }
}

} // namespace
} // namespace kva::platform
