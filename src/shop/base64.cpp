#include "shop/base64.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/error.h"
#include "ports/memory_advice.h"
#include "shop/base64_wide.h"

namespace kva::shop {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Sextet of each byte; the marks above 63 stand for white space, padding and the rest.
constexpr std::uint8_t kSpace = 64;
constexpr std::uint8_t kPad = 65;
constexpr std::uint8_t kInvalid = 66;

constexpr std::array<std::uint8_t, 256> makeDecodeTable() {
    std::array<std::uint8_t, 256> table{};
    table.fill(kInvalid);
    for (std::uint8_t i = 0; i < 64; ++i) {
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    }
    for (unsigned char c : {' ', '\t', '\n', '\r'}) {
        table[c] = kSpace;
    }
    table['='] = kPad;
    return table;
}

constexpr std::array<std::uint8_t, 256> kDecode = makeDecodeTable();

// Output from this size on is a large block: large pages, its pages prepared ahead.
constexpr std::size_t kLargeBlock = 4 * 1024 * 1024;

// The sextet of a character already shifted to its place in a group, one table per place, so
// that a group is four lookups and three ors; any character that is not a sextet sets bit 24.
constexpr std::uint32_t kNotSextet = 1u << 24;

constexpr std::array<std::uint32_t, 256> makePlaceTable(int shift) {
    std::array<std::uint32_t, 256> table{};
    for (std::size_t c = 0; c < table.size(); ++c) {
        table[c] = kDecode[c] > 63 ? kNotSextet : std::uint32_t{kDecode[c]} << shift;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kPlace0 = makePlaceTable(18);
constexpr std::array<std::uint32_t, 256> kPlace1 = makePlaceTable(12);
constexpr std::array<std::uint32_t, 256> kPlace2 = makePlaceTable(6);
constexpr std::array<std::uint32_t, 256> kPlace3 = makePlaceTable(0);

// Decodes whole groups without white space or padding, the bulk of a large document, and
// returns how many it decoded; it stops before the first group with any other character.
std::size_t decodeGroups(const unsigned char* in, std::size_t groups, std::uint8_t* out) {
    std::size_t done = decodeWideGroups(in, groups, out);
    in += done * 4;
    out += done * 3;
    for (; done < groups; ++done, in += 4, out += 3) {
        const std::uint32_t n = kPlace0[in[0]] | kPlace1[in[1]] | kPlace2[in[2]] | kPlace3[in[3]];
        if (n >= kNotSextet) {
            break;
        }
        out[0] = static_cast<std::uint8_t>(n >> 16);
        out[1] = static_cast<std::uint8_t>(n >> 8);
        out[2] = static_cast<std::uint8_t>(n);
    }
    return done;
}

[[noreturn]] void invalid() {
    throw KvaError("Die Base64-Daten der Antwort sind ungültig.");
}

} // namespace

std::string base64Encode(const ByteArray& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    std::size_t rest = bytes.size() - i;
    if (rest == 0) {
        return out;
    }
    std::uint32_t n = bytes[i] << 16;
    if (rest == 2) {
        n |= bytes[i + 1] << 8;
    }
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
    return out;
}

std::size_t base64RunEnd(std::string_view text) {
    const void* tag = std::memchr(text.data(), '<', text.size());
    const std::size_t end =
        tag ? static_cast<std::size_t>(static_cast<const char*>(tag) - text.data()) : text.size();
    const void* reference = std::memchr(text.data(), '&', end);
    return reference ? static_cast<std::size_t>(static_cast<const char*>(reference) - text.data())
                     : end;
}

Base64Decoder::~Base64Decoder() {
    if (follower_ != nullptr) {
        follower_->release();
    }
}

void Base64Decoder::feed(std::string_view piece) {
    decode(piece, false);
}

std::size_t Base64Decoder::feedRun(std::string_view piece) {
    return decode(piece, true);
}

std::size_t Base64Decoder::decode(std::string_view piece, bool untilMarkup) {
    const auto* const begin = reinterpret_cast<const unsigned char*>(piece.data());
    const auto* in = begin;
    const auto* const end = in + piece.size();
    // Room for every group the piece can complete; what is not used is cut off again below.
    const std::size_t used = output_.size();
    const std::size_t needed = used + (piece.size() + static_cast<std::size_t>(count_)) / 4 * 3;
    reserveFor(needed);
    if (output_.capacity() >= kLargeBlock) {
        pages_.follow(output_.data(), output_.capacity(), used);
    }
    output_.resize(needed);
    std::uint8_t* out = output_.data() + used;
    while (in != end) {
        if (count_ == 0 && !ended_) {
            const std::size_t done = decodeGroups(in, static_cast<std::size_t>(end - in) / 4, out);
            in += done * 4;
            out += done * 3;
            if (in == end) {
                break;
            }
        }
        if (untilMarkup && (*in == '<' || *in == '&')) {
            break;
        }
        if (!step(kDecode[*in++], out)) {
            output_.resize(static_cast<std::size_t>(out - output_.data()));
            invalid();
        }
    }
    output_.resize(static_cast<std::size_t>(out - output_.data()));
    if (follower_ != nullptr) {
        follower_->follow(output_.data(), output_.size());
    }
    return static_cast<std::size_t>(in - begin);
}

void Base64Decoder::reserveFor(std::size_t needed) {
    // Data received so far up to this size is taken as a sign that the announcement is meant.
    constexpr std::size_t kFirstStep = 1024 * 1024;
    const std::size_t capacity = output_.capacity();
    if (needed <= capacity) {
        return;
    }
    std::size_t target = std::max(needed, capacity + capacity / 2);
    if (needed <= expected_) {
        target =
            capacity < kFirstStep ? std::min(expected_, std::max(needed, kFirstStep)) : expected_;
    }
    pages_.release();
    if (follower_ != nullptr) {
        follower_->release();
    }
    if (target < kLargeBlock) {
        output_.reserve(target);
        return;
    }
    // The larger block gets its advice before the bytes so far are copied into it.
    ByteArray larger;
    larger.reserve(target);
    platform::adviseLargeBlock(larger.data(), larger.capacity());
    larger.assign(output_.begin(), output_.end());
    output_.swap(larger);
}

bool Base64Decoder::step(std::uint8_t value, std::uint8_t*& out) {
    if (value == kSpace) {
        return true;
    }
    if (ended_ || value == kInvalid) {
        return false;
    }
    if (value == kPad) {
        // Padding only in the last two places of a group, after at least two characters.
        if (count_ < 2) {
            return false;
        }
        ++padding_;
        group_ <<= 6;
    } else {
        if (padding_ > 0) {
            return false;
        }
        group_ = (group_ << 6) | value;
    }
    if (++count_ < 4) {
        return true;
    }
    *out++ = static_cast<std::uint8_t>(group_ >> 16);
    if (padding_ < 2) {
        *out++ = static_cast<std::uint8_t>(group_ >> 8);
    }
    if (padding_ < 1) {
        *out++ = static_cast<std::uint8_t>(group_);
    }
    ended_ = padding_ > 0;
    group_ = 0;
    count_ = 0;
    padding_ = 0;
    return true;
}

void Base64Decoder::finish() {
    pages_.release();
    if (follower_ != nullptr) {
        follower_->release();
    }
    if (count_ != 0) {
        invalid();
    }
}

} // namespace kva::shop
