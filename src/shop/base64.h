#pragma once
// base64 as XML Schema's base64Binary carries it. The decoder takes the text in pieces as it
// streams in, so a large document never exists as base64 text in memory.
#include <cstdint>
#include <string>
#include <string_view>

#include "ports/memory_advice.h"
#include "shop/byte_array.h"

namespace kva::shop {

std::string base64Encode(const ByteArray& bytes);

// Where a run of base64 text in XML ends, which can go to the decoder as it stands: at the next
// "<" (markup) or "&" (a reference); the size of the text when neither comes.
std::size_t base64RunEnd(std::string_view text);

class Base64Decoder {
public:
    // expectedSize: what the output may grow to as far as the answer's announced size tells
    // (0 when unknown). The output reserves it once enough data has arrived to show that the
    // announcement is meant, so a shop that announces much and sends little holds little.
    explicit Base64Decoder(ByteArray& output, std::size_t expectedSize = 0)
        : output_(output), expected_(expectedSize) {}
    // Decodes a piece; white space is skipped, up to three characters wait for the next piece.
    // Raises KvaError on a character outside the alphabet or data after the padding.
    void feed(std::string_view piece);
    // Decodes the piece up to the end of its run of text in XML (see base64RunEnd) and returns
    // how many characters that is; raises as feed does on the way.
    std::size_t feedRun(std::string_view piece);
    // Raises KvaError when the text ended in the middle of a group. The output may move after it.
    void finish();

private:
    // Decodes the piece, up to a "<" or "&" when untilMarkup; returns the characters taken.
    std::size_t decode(std::string_view piece, bool untilMarkup);
    // Room for needed bytes, reserved in few steps that follow the data received.
    void reserveFor(std::size_t needed);
    // One character outside the fast path; false when it is not allowed here.
    bool step(std::uint8_t value, std::uint8_t*& out);

    ByteArray& output_;
    std::size_t expected_;
    // Makes a large output's pages present ahead of the decoding.
    platform::PagePreparer pages_;
    std::uint32_t group_ = 0;
    int count_ = 0;   // characters in group_
    int padding_ = 0; // "=" seen in the current group
    bool ended_ = false;
};

} // namespace kva::shop
