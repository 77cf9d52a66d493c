/*
 * Compares md5Hex with known digests, written as upper-case hex.
 */
#include <gtest/gtest.h>

#include "ports/crypto.h"

namespace kva::platform {
namespace {

TEST(Crypto, Md5OfKnownInputsInUpperCaseHex) {
    // The last input is given an explicit length of 1, because a plain literal would end at the
    // zero byte.
    const struct {
        std::string input, digest;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"The quick brown fox jumps over the lazy dog", "9E107D9D372BB6826BD81D3542A419D6"},
        {std::string("\0", 1), "93B885ADFE0DA089CDF634904FD59F71"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(md5Hex(c.input), c.digest) << c.input;
    }
}

} // namespace
} // namespace kva::platform
