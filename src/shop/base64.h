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

// Takes the output of a decoder as it grows, from its memory (a file it is written to meanwhile).
// Called on the decoding thread.
class Base64Follower {
public:
    virtual ~Base64Follower() = default;
    // A decoder starts on an empty output.
    virtual void begin() = 0;
    // The first `decoded` bytes of the output at data are final.
    virtual void follow(const std::uint8_t* data, std::size_t decoded) = 0;
    // The output is about to move or the decoding has ended: returns once everything followed so
    // far is taken and the output's memory is no longer read.
    virtual void release() = 0;
};

class Base64Decoder {
public:
    // expectedSize: what the output may grow to as far as the answer's announced size tells
    // (0 when unknown). The output reserves it once enough data has arrived to show that the
    // announcement is meant, so a shop that announces much and sends little holds little.
    // follower, when given, follows the output from its first byte (it must start empty).
    explicit Base64Decoder(ByteArray& output, std::size_t expectedSize = 0,
                           Base64Follower* follower = nullptr)
        : output_(output), expected_(expectedSize), follower_(follower) {
        if (follower_ != nullptr) {
            follower_->begin();
        }
    }
    // Releases the follower, also when the decoding ended in an error.
    ~Base64Decoder();
    Base64Decoder(const Base64Decoder&) = delete;
    Base64Decoder& operator=(const Base64Decoder&) = delete;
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
    Base64Follower* follower_;
    // Makes a large output's pages present ahead of the decoding.
    platform::PagePreparer pages_;
    std::uint32_t group_ = 0;
    int count_ = 0;   // characters in group_
    int padding_ = 0; // "=" seen in the current group
    bool ended_ = false;
};

} // namespace kva::shop
