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

} // namespace
} // namespace kva::shop
