/*
 * Checks the conversions between UTF-8, UTF-16 and CP1252, and the helpers that count, cut, search
 * and edit text. Umlauts, the euro sign and an emoji appear because they take two, three and four
 * bytes in UTF-8, which exposes code that counts bytes.
 */
#include "common/text.h"

#include <gtest/gtest.h>

namespace kva::text {
namespace {

TEST(Text, Utf16RoundTripKeepsEveryPlane) {
    const std::string s = "Köln – 😀 €";
    EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(s)), s);
    // The emoji lies above U+FFFF and needs a surrogate pair, hence two units.
    EXPECT_EQ(utf8ToUtf16("😀").size(), 2u);
}

TEST(Text, InvalidInputBecomesReplacementCharacter) {
    EXPECT_EQ(utf8ToUtf16("a\xC3"), u"a\uFFFD");         // cut sequence at the end
    // Each of the two bytes is replaced on its own.
    EXPECT_EQ(utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD"); // overlong form
    EXPECT_EQ(utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx"); // lone surrogate
}

TEST(Text, Cp1252MapsTheSpecialRangeAndReplacesTheRest) {
    EXPECT_EQ(cp1252ToUtf8("\x80\x96\xE4"), "€–ä");
    EXPECT_EQ(utf8ToCp1252("€–ä"), "\x80\x96\xE4");
    // Ł, ź and the emoji become one question mark each, and ó is F3. The literal is split because
    // the d would otherwise be read as another hex digit.
    EXPECT_EQ(utf8ToCp1252("Łódź 😀"), "?\xF3"
                                      "d? ?");
}

TEST(Text, CutsAndCountsCodePointsNotBytes) {
    const std::string s = "äöü€x";
    // Five code points in ten bytes: 3 * 2 + 3 + 1.
    EXPECT_EQ(codePointCount(s), 5u);
    EXPECT_EQ(cutCodePoints(s, 3), "äöü");
    EXPECT_EQ(cutCodePoints(s, 10), s);
    // ÿ is U+00FF, exactly the limit of 255.
    EXPECT_TRUE(allCodePointsAtMost255("äöüÿ"));
    EXPECT_FALSE(allCodePointsAtMost255("€"));
}

TEST(Text, CaseInsensitiveSearchCoversGermanLetters) {
    EXPECT_TRUE(containsIgnoreCase("Fehler: soapaction fehlt", "SOAPAction"));
    EXPECT_TRUE(containsIgnoreCase("ÜBERSCHRITTEN", "überschritten"));
    EXPECT_FALSE(containsIgnoreCase("WSD", "WSDL"));
}

TEST(Text, ReplaceSplitTrim) {
    EXPECT_EQ(replaceAll("a|b|c", "|", "-"), "a-b-c");
    EXPECT_EQ(replaceFirst("1.234.5", ".", ","), "1,234.5");
    EXPECT_EQ(split("a;;b", ';'), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(trim(" \t x y \r\n"), "x y");
}

} // namespace
} // namespace kva::text
