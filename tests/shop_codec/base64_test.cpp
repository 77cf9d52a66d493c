// The base64 decoder fed in pieces, as the reader hands it the text of a large document.
#include <gtest/gtest.h>

#include "common/error.h"
#include "shop/base64.h"
#include "shop/shop_records.h"

namespace kva::shop {
namespace {

ByteArray decodeInPieces(const std::string& text, std::size_t pieceSize) {
    ByteArray out;
    Base64Decoder decoder(out);
    for (std::size_t i = 0; i < text.size(); i += pieceSize) {
        decoder.feed(std::string_view(text).substr(i, pieceSize));
    }
    decoder.finish();
    return out;
}

ByteArray bytesOf(const std::string& s) {
    return ByteArray(s.begin(), s.end());
}

TEST(Base64Test, RoundTripsEveryRemainderAcrossEveryPieceSize) {
    for (std::string plain : {"", "f", "fo", "foo", "foob", "fooba", "foobar"}) {
        std::string text = base64Encode(bytesOf(plain));
        for (std::size_t piece = 1; piece <= 5; ++piece) {
            EXPECT_EQ(decodeInPieces(text, piece), bytesOf(plain)) << text << " / " << piece;
        }
    }
    EXPECT_EQ(base64Encode(bytesOf("foobar")), "Zm9vYmFy");
    EXPECT_EQ(base64Encode(bytesOf("fo")), "Zm8=");
}

TEST(Base64Test, WhiteSpaceAnywhereIsSkipped) {
    EXPECT_EQ(decodeInPieces(" Zm9v\r\nYm\tE= \n", 3), bytesOf("fooba"));
}

TEST(Base64Test, MalformedTextIsRefused) {
    for (std::string text : {"Zm9", "Zm9v!", "Z===", "Zg==Zg==", "Zg=a", "=Zg="}) {
        EXPECT_THROW(decodeInPieces(text, 2), KvaError) << text;
    }
}

// A run ends at the first "<" or "&", also inside a group, whose first characters then wait for
// the text after the markup; a fault before the end is still refused.
TEST(Base64Test, RunEndsAtMarkupOrReference) {
    const std::string wide = base64Encode(bytesOf(std::string(300, 'x')));
    struct Case {
        std::string text;
        std::size_t end;
        std::string rest;
        std::string decoded;
    };
    const Case cases[] = {
        {"Zm9v<b>", 4, "", "foo"},
        {"Zm9vYm&#70;y", 6, "Fy", "foobar"},
        {"Zm9v\r\nYmFy", 10, "", "foobar"},
        {"Zg==<x/>", 4, "", "f"},
        {wide + "</e>", wide.size(), "", std::string(300, 'x')},
        {wide.substr(0, 201) + "&" + wide.substr(201), 201, wide.substr(201),
         std::string(300, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ByteArray out;
        Base64Decoder decoder(out);
        EXPECT_EQ(decoder.feedRun(c.text), c.end);
        EXPECT_EQ(base64RunEnd(c.text), c.end);
        decoder.feed(c.rest);
        decoder.finish();
        EXPECT_EQ(out, bytesOf(c.decoded));
    }
    ByteArray out;
    Base64Decoder decoder(out);
    EXPECT_THROW(decoder.feedRun("Zm9v!<b>"), KvaError);
}

// Every byte value in the last place of a group: the 64 letters of the alphabet give their
// sextet, "=" ends the group early, anything else is refused.
TEST(Base64Test, OnlyTheAlphabetAndPaddingAreTaken) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int c = 0; c < 256; ++c) {
        const std::string text = std::string("AAA") + static_cast<char>(c);
        const std::size_t sextet = alphabet.find(static_cast<char>(c));
        if (sextet != std::string::npos) {
            EXPECT_EQ(decodeInPieces(text, 4), (ByteArray{0, 0, static_cast<std::uint8_t>(sextet)}))
                << c;
        } else if (c == '=') {
            EXPECT_EQ(decodeInPieces(text, 4), (ByteArray{0, 0})) << c;
        } else {
            EXPECT_THROW(decodeInPieces(text, 4), KvaError) << c;
        }
    }
}

ByteArray sampleBytes(std::size_t size) {
    ByteArray bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    }
    return bytes;
}

// Long text goes through the decoder's whole-group and vector paths (32 characters at a time);
// a character that breaks a group must be handled the same wherever it falls in a group, a
// block of 32 or a piece. The odd characters sit next to the alphabet's edges.
TEST(Base64Test, LongTextWithOneOddCharacterAtEveryPlace) {
    const ByteArray bytes = sampleBytes(300);
    const std::string text = base64Encode(bytes);
    EXPECT_EQ(decodeInPieces(text, 1000), bytes);
    for (std::size_t at = 0; at <= 40; ++at) {
        for (std::size_t piece : {7u, 64u, 1000u}) {
            std::string spaced = text;
            spaced.insert(at + 100, "\n");
            EXPECT_EQ(decodeInPieces(spaced, piece), bytes) << at << " / " << piece;
            for (char odd : {'!', '=', '\0', '\xC3', '*', ',', '-', '.', ':', '@', '[', '`', '{',
                             '\x7F', '\xFF', '\xAB', '\xAF'}) {
                std::string broken = text;
                broken[at + 100] = odd;
                EXPECT_THROW(decodeInPieces(broken, piece), KvaError) << at << " / " << piece;
            }
        }
    }
}

TEST(Base64Test, RefusedPieceLeavesOnlyWholeDecodedBytes) {
    ByteArray out;
    Base64Decoder decoder(out);
    decoder.feed("Zm9vYmFy");
    EXPECT_THROW(decoder.feed("Zm9v!mFy"), KvaError);
    EXPECT_EQ(out, bytesOf("foobarfoo"));
}

} // namespace
} // namespace kva::shop

namespace kva::shop {
namespace {

// The announced size is reserved once the data has shown that it is meant: a shop that announces
// much and sends little holds little; a product that comes as announced is reserved once.
TEST(Base64Test, ReservationFollowsTheDataReceived) {
    constexpr std::size_t kMiB = 1024 * 1024;
    const std::string text = base64Encode(sampleBytes(6 * kMiB));
    ByteArray out;
    Base64Decoder decoder(out, 100 * kMiB);
    decoder.feed(std::string_view(text).substr(0, 4000));
    EXPECT_LE(out.capacity(), 4 * kMiB);
    decoder.feed(std::string_view(text).substr(4000));
    EXPECT_EQ(out.capacity(), 100 * kMiB);
    EXPECT_EQ(out, sampleBytes(6 * kMiB));

    ByteArray unannounced;
    Base64Decoder growing(unannounced);
    growing.feed(text);
    EXPECT_EQ(unannounced.size(), 6 * kMiB);
    EXPECT_LE(unannounced.capacity(), 9 * kMiB);
}

} // namespace
} // namespace kva::shop
