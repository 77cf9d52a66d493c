// Receipt file names from the shop, reduced to one harmless name inside the target folder.
#include <gtest/gtest.h>

#include "common/text.h"
#include "shop/receipt_file_name.h"

namespace kva::shop {
namespace {

// One row of the table: the name as the shop sends it and the exact name expected back, so a
// character too many fails as much as one too few.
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
        // Separators are replaced, not cut: the whole name stays; a name with replaced characters
        // carries the fingerprint of the given name.
        NameCase{"../../etc/passwd", "_~425BE980._etc_passwd"},
        NameCase{"..\\..\\boot.ini", "_.._boot~9CFC76B6.ini"},
        NameCase{"C:\\temp\\x.pdf", "C__temp_x~163EF552.pdf"},
        NameCase{"\\\\server\\share\\x.pdf", "__server_share_x~D324FD3B.pdf"},
        NameCase{"T1/A_Z1_Nachweis.pdf", "T1_A_Z1_Nachweis~90F64E75.pdf"},
        NameCase{"T1\\B_Z1_Nachweis.pdf", "T1_B_Z1_Nachweis~94DAC5B3.pdf"},
        NameCase{"a:b*c?.pdf", "a_b_c_~2FBEF32A.pdf"},
        NameCase{"<x>|\"y\".pdf", "_x___y_~296911CF.pdf"},
        NameCase{std::string("a\x01\x1f\x7f.pdf"), "a___~ED1097FF.pdf"},
        NameCase{"a\u0085b.pdf", "a_b~E9C38E0D.pdf"},                      // C1 control character
        NameCase{"rechnung\u202Efdp.exe", "rechnung_fdp~431DB75A.exe"},    // right-to-left override
        NameCase{"a\u2066b\u2069\u200F\u061C.pdf", "a_b___~7D146920.pdf"}, // isolates and marks
        NameCase{" .name.pdf. ", "name.pdf"}, NameCase{"", "Transaktionsnachweis.pdf"},
        NameCase{"dir/", "dir_~A31E441C"}, NameCase{" . ", "Transaktionsnachweis.pdf"},
        NameCase{"CON", "_CON"}, NameCase{"con.pdf", "_con.pdf"}, NameCase{"Lpt9.pdf", "_Lpt9.pdf"},
        NameCase{"COM0.pdf", "_COM0.pdf"}, NameCase{"CONSOLE.pdf", "CONSOLE.pdf"},
        NameCase{"COM\u00B9.pdf", "_COM\u00B9.pdf"}, NameCase{"lpt\u00B3", "_lpt\u00B3"},
        NameCase{"COM\u00B2 .pdf", "_COM\u00B2 .pdf"}, NameCase{"COM\u00B4.pdf", "COM\u00B4.pdf"},
        NameCase{"CONIN$.pdf", "_CONIN$.pdf"}, NameCase{"conout$", "_conout$"},
        NameCase{"CONIN.pdf", "CONIN.pdf"}, NameCase{"nul .txt", "_nul .txt"},
        NameCase{"Aux.pdf", "_Aux.pdf"}, NameCase{"prn", "_prn"},
        NameCase{"Müller_ä.pdf", "Müller_ä.pdf"},
        // Characters the job database (Windows-1252) cannot hold are replaced as well, so that
        // the registered path names the file; € and ß it holds.
        NameCase{"T\u00e4\u20ac\U0001F600_Z\u00df.pdf", "T\u00e4\u20ac__Z\u00df~C653B66F.pdf"},
        NameCase{"Z\u0141.png", "Z_~0B0826DD.png"}));

// Names that only differ in what was replaced stay two files.
TEST(SichererDateinameEindeutig, ReplacedCharactersDoNotMergeNames) {
    EXPECT_NE(sichererDateiname("T_Z/1.png"), sichererDateiname("T_Z_1.png"));
    EXPECT_EQ(sichererDateiname("T_Z_1.png"), "T_Z_1.png");
    EXPECT_NE(sichererDateiname("T_Z/1.png"), sichererDateiname("T_Z:1.png"));
}

// The stem of a product's files: plain ids as they are; ids that letter case, a replaced
// character or the joining "_" could confuse get a fingerprint, the same on every call.
TEST(Dateistamm, IdsThatCouldShareAFileGetStemsOfTheirOwn) {
    EXPECT_EQ(dateistamm({"T1", "Z1"}), "T1_Z1");
    EXPECT_EQ(dateistamm({"T-7"}), "T-7");
    const std::vector<std::string> staemme = {dateistamm({"T1", "Z1"}),  dateistamm({"T1", "z1"}),
                                              dateistamm({"t1", "Z1"}),  dateistamm({"T1", "Z/1"}),
                                              dateistamm({"T1", "Z_1"}), dateistamm({"T1", "Z:1"}),
                                              dateistamm({"A_B", "C"}),  dateistamm({"A", "B_C"}),
                                              dateistamm({"T1", ""}),    dateistamm({"T1_"})};
    for (std::size_t i = 0; i < staemme.size(); ++i) {
        for (std::size_t j = i + 1; j < staemme.size(); ++j) {
            EXPECT_NE(kva::text::toLowerAscii(staemme[i]), kva::text::toLowerAscii(staemme[j]))
                << i << " " << j;
        }
        EXPECT_EQ(sichererDateiname(staemme[i] + ".png"), staemme[i] + ".png") << staemme[i];
    }
    EXPECT_EQ(dateistamm({"T1", "z1"}), dateistamm({"T1", "z1"}));
    EXPECT_TRUE(dateistamm({"T1", "z/1"}).starts_with("T1_z_1~")) << dateistamm({"T1", "z/1"});
}

TEST(SichererDateinameLaenge, LongNamesAreShortenedApartKeepingTheirExtension) {
    // Both names have 167 characters and differ only in the 151st, so a plain cut before that
    // point would let two receipts share one file.
    const std::string anfang(150, 'T');
    const std::string a = sichererDateiname(anfang + "A_Z1_Nachweis.pdf");
    const std::string b = sichererDateiname(anfang + "B_Z1_Nachweis.pdf");
    EXPECT_NE(a, b);
    for (const std::string& name : {a, b}) {
        // The names are pure ASCII, so the byte count equals the character count here.
        EXPECT_EQ(name.size(), kLaengsterDateiname);
        EXPECT_TRUE(name.ends_with(".pdf")) << name;
        EXPECT_TRUE(name.starts_with("TTTT")) << name;
    }
    // Characters, not bytes, count; a multi-byte character is never cut in two.
    std::string lang;
    // 200 two-byte characters plus ".png" make 204 characters but 404 bytes, so a limit counted in
    // bytes would give a different length.
    for (int i = 0; i < 200; ++i) {
        lang += "\u00e4";
    }
    const std::string umlaute = sichererDateiname(lang + ".png");
    EXPECT_EQ(kva::text::codePointCount(umlaute), kLaengsterDateiname);
    // Half of a two-byte character has no UTF-16 form to come back from, so a split one would not
    // survive this round trip.
    EXPECT_EQ(kva::text::utf16ToUtf8(kva::text::utf8ToUtf16(umlaute)), umlaute);
    // A name of exactly the permitted length is still left alone.
    const std::string passend(kLaengsterDateiname, 'x');
    EXPECT_EQ(sichererDateiname(passend), passend);
    // A long name without a short extension keeps none.
    EXPECT_EQ(sichererDateiname(std::string(300, 'y')).size(), kLaengsterDateiname);
}

// A folder that already ends in either kind of separator gets none added; only the one without
// gets a slash.
TEST(Dateipfad, OneSeparatorBetweenFolderAndName) {
    EXPECT_EQ(dateipfad("C:\\Belege\\", "a.pdf"), "C:\\Belege\\a.pdf");
    EXPECT_EQ(dateipfad("/tmp/belege/", "a.pdf"), "/tmp/belege/a.pdf");
    EXPECT_EQ(dateipfad("/tmp/belege", "a.pdf"), "/tmp/belege/a.pdf");
}

} // namespace
} // namespace kva::shop
