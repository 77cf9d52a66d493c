// Receipt file names from the shop, reduced to one harmless name inside the target folder.
#include <gtest/gtest.h>

#include "common/text.h"
#include "shop/receipt_file_name.h"

namespace kva::shop {
namespace {

struct NameCase {
    std::string given;
    std::string written;
};

class SichererDateiname : public testing::TestWithParam<NameCase> {};

TEST_P(SichererDateiname, KeepsOneHarmlessComponent) {
    EXPECT_EQ(sichererDateiname(GetParam().given), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SichererDateiname,
    testing::Values(
        NameCase{"T1_Z1.pdf", "T1_Z1.pdf"},
        // Separators are replaced, not cut: the whole name stays.
        NameCase{"../../etc/passwd", "_.._etc_passwd"},
        NameCase{"..\\..\\boot.ini", "_.._boot.ini"}, NameCase{"C:\\temp\\x.pdf", "C__temp_x.pdf"},
        NameCase{"\\\\server\\share\\x.pdf", "__server_share_x.pdf"},
        NameCase{"T1/A_Z1_Nachweis.pdf", "T1_A_Z1_Nachweis.pdf"},
        NameCase{"T1\\B_Z1_Nachweis.pdf", "T1_B_Z1_Nachweis.pdf"},
        NameCase{"a:b*c?.pdf", "a_b_c_.pdf"}, NameCase{"<x>|\"y\".pdf", "_x___y_.pdf"},
        NameCase{std::string("a\x01\x1f\x7f.pdf"), "a___.pdf"},
        NameCase{"a\u0085b.pdf", "a_b.pdf"},                      // C1 control character
        NameCase{"rechnung\u202Efdp.exe", "rechnung_fdp.exe"},    // right-to-left override
        NameCase{"a\u2066b\u2069\u200F\u061C.pdf", "a_b___.pdf"}, // isolates and marks
        NameCase{" .name.pdf. ", "name.pdf"}, NameCase{"", "Transaktionsnachweis.pdf"},
        NameCase{"dir/", "dir_"}, NameCase{" . ", "Transaktionsnachweis.pdf"},
        NameCase{"CON", "_CON"}, NameCase{"con.pdf", "_con.pdf"}, NameCase{"Lpt9.pdf", "_Lpt9.pdf"},
        NameCase{"COM0.pdf", "_COM0.pdf"}, NameCase{"CONSOLE.pdf", "CONSOLE.pdf"},
        NameCase{"COM\u00B9.pdf", "_COM\u00B9.pdf"}, NameCase{"lpt\u00B3", "_lpt\u00B3"},
        NameCase{"COM\u00B2 .pdf", "_COM\u00B2 .pdf"}, NameCase{"COM\u00B4.pdf", "COM\u00B4.pdf"},
        NameCase{"CONIN$.pdf", "_CONIN$.pdf"}, NameCase{"conout$", "_conout$"},
        NameCase{"CONIN.pdf", "CONIN.pdf"}, NameCase{"nul .txt", "_nul .txt"},
        NameCase{"Aux.pdf", "_Aux.pdf"}, NameCase{"prn", "_prn"},
        NameCase{"Müller_ä.pdf", "Müller_ä.pdf"}));

TEST(SichererDateinameLaenge, LongNamesAreShortenedApartKeepingTheirExtension) {
    const std::string anfang(150, 'T');
    const std::string a = sichererDateiname(anfang + "A_Z1_Nachweis.pdf");
    const std::string b = sichererDateiname(anfang + "B_Z1_Nachweis.pdf");
    EXPECT_NE(a, b);
    for (const std::string& name : {a, b}) {
        EXPECT_EQ(name.size(), kLaengsterDateiname);
        EXPECT_TRUE(name.ends_with(".pdf")) << name;
        EXPECT_TRUE(name.starts_with("TTTT")) << name;
    }
    // Characters, not bytes, count; a multi-byte character is never cut in two.
    std::string lang;
    for (int i = 0; i < 200; ++i) {
        lang += "\u00e4";
    }
    const std::string umlaute = sichererDateiname(lang + ".png");
    EXPECT_EQ(kva::text::codePointCount(umlaute), kLaengsterDateiname);
    EXPECT_EQ(kva::text::utf16ToUtf8(kva::text::utf8ToUtf16(umlaute)), umlaute);
    const std::string passend(kLaengsterDateiname, 'x');
    EXPECT_EQ(sichererDateiname(passend), passend);
    // A long name without a short extension keeps none.
    EXPECT_EQ(sichererDateiname(std::string(300, 'y')).size(), kLaengsterDateiname);
}

TEST(Dateipfad, OneSeparatorBetweenFolderAndName) {
    EXPECT_EQ(dateipfad("C:\\Belege\\", "a.pdf"), "C:\\Belege\\a.pdf");
    EXPECT_EQ(dateipfad("/tmp/belege/", "a.pdf"), "/tmp/belege/a.pdf");
    EXPECT_EQ(dateipfad("/tmp/belege", "a.pdf"), "/tmp/belege/a.pdf");
}

} // namespace
} // namespace kva::shop
