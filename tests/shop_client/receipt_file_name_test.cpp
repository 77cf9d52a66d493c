// Receipt file names from the shop, reduced to one harmless name inside the target folder.
#include <gtest/gtest.h>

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
    testing::Values(NameCase{"T1_Z1.pdf", "T1_Z1.pdf"}, NameCase{"../../etc/passwd", "passwd"},
                    NameCase{"..\\..\\boot.ini", "boot.ini"}, NameCase{"C:\\temp\\x.pdf", "x.pdf"},
                    NameCase{"a:b*c?.pdf", "a_b_c_.pdf"}, NameCase{"<x>|\"y\".pdf", "_x___y_.pdf"},
                    NameCase{std::string("a\x01\x1f\x7f.pdf"), "a___.pdf"},
                    NameCase{" .name.pdf. ", "name.pdf"}, NameCase{"", "Transaktionsnachweis.pdf"},
                    NameCase{"dir/", "Transaktionsnachweis.pdf"},
                    NameCase{" . ", "Transaktionsnachweis.pdf"}, NameCase{"CON", "_CON"},
                    NameCase{"con.pdf", "_con.pdf"}, NameCase{"Lpt9.pdf", "_Lpt9.pdf"},
                    NameCase{"COM0.pdf", "COM0.pdf"}, NameCase{"CONSOLE.pdf", "CONSOLE.pdf"},
                    NameCase{"nul .txt", "_nul .txt"}, NameCase{"Müller_ä.pdf", "Müller_ä.pdf"}));

TEST(Dateipfad, OneSeparatorBetweenFolderAndName) {
    EXPECT_EQ(dateipfad("C:\\Belege\\", "a.pdf"), "C:\\Belege\\a.pdf");
    EXPECT_EQ(dateipfad("/tmp/belege/", "a.pdf"), "/tmp/belege/a.pdf");
    EXPECT_EQ(dateipfad("/tmp/belege", "a.pdf"), "/tmp/belege/a.pdf");
}

} // namespace
} // namespace kva::shop
