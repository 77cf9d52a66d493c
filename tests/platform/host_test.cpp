/*
 * Checks the host's memory blocks, system strings and escaped errors by their raw memory and
 * return values; what a test allocates it also frees through the matching call.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ports/host.h"

namespace kva::platform::host {
namespace {

#ifndef _WIN32
// Windows: the host's memory manager serves these (tests/wine).
TEST(Host, BlocksCanGrowAndKeepTheirContent) {
    auto* block = static_cast<char*>(getMem(4));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "abcd", 4);
    // Growing from 4 bytes to 1 MiB may move the block, so only the returned pointer counts from
    // here on.
    block = static_cast<char*>(reallocMem(block, 1 << 20));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::memcmp(block, "abcd", 4), 0);
    freeMem(block);
    EXPECT_EQ(hostMemoryUnavailableReason(), "");
}
#endif

TEST(Host, SystemStringsCarryByteLengthAndATerminatingZero) {
    const char16_t text[] = u"Grüße";
    char16_t* s = sysAllocString(text, 5);
    ASSERT_NE(s, nullptr);
    std::uint32_t byteLength = 0;
    // The length stands in the four bytes before the first character: 5 UTF-16 units of 2 bytes
    // make 10, the terminating zero not counted.
    std::memcpy(&byteLength, reinterpret_cast<const char*>(s) - 4, 4);
    EXPECT_EQ(byteLength, 10u);
    EXPECT_EQ(std::u16string(s, 5), u"Grüße");
    EXPECT_EQ(s[5], u'\0');
    sysFreeString(s);
    sysFreeString(nullptr);
}

TEST(Host, SystemStringOfLengthZeroIsEmptyButAllocated) {
    char16_t* s = sysAllocString(u"", 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s[0], u'\0');
    sysFreeString(s);
}

#ifndef _WIN32
TEST(Host, AnEscapedErrorIsRecordedOnceForTheStandIn) {
    EXPECT_EQ(takeEscapedError(), "");
    raiseEscapedError("Der Vorgang ist fehlgeschlagen.");
    EXPECT_EQ(takeEscapedError(), "Der Vorgang ist fehlgeschlagen.");
    EXPECT_EQ(takeEscapedError(), "");
}
#endif

} // namespace
} // namespace kva::platform::host
