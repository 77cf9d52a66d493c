#include "common/locale.h"
#include "settings/ini_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace kva {
namespace {

TEST(Locale, ParsesNumbersInTheGermanFormat) {
    const Locale de = Locale::german();
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // A point is refused even as thousands separator, so "1.000,5" fails like "1.25". Blanks
    // around the number are allowed, and an exponent needs digits.
    const Case cases[] = {
        {"1,25", 1.25}, {" -3 ", -3.0},  {"1E3", 1000.0}, {"2,5e-1", 0.25},
        {"1.25", {}},   {"1.000,5", {}}, {"", {}},        {"abc", {}},
        {",", {}},      {"1,2,3", {}},   {"1e", {}},      {"12a", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(de.parseDouble(c.text), c.value) << c.text;
    }
}

TEST(Locale, FormatsTheShortestGeneralText) {
    const Locale de = Locale::german();
    EXPECT_EQ(de.formatGeneral(1.25), "1,25");
    EXPECT_EQ(de.formatGeneral(1500), "1500");
    EXPECT_EQ(de.formatGeneral(-1.0), "-1");
    EXPECT_EQ(de.formatGeneral(0.1), "0,1");
    // A very large value switches to exponent form without a plus sign, while 1500 above stays
    // plain.
    EXPECT_EQ(de.formatGeneral(1e20), "1E20");
    EXPECT_EQ(de.formatFixed(2.5, 2), "2,50");
}

TEST(Locale, ReadsIntegersAsTheHostsDo) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // A leading blank is accepted, a trailing one is not. Both $ and 0x introduce hexadecimal: $1F
    // is 1 * 16 + 15 = 31. 2147483648 is one above the largest 32-bit value, while -2147483648 is
    // exactly the smallest.
    const Case cases[] = {
        {"3", 3},    {" 42", 42}, {"-7", -7},  {"$1F", 31},        {"0x10", 16},
        {"", {}},    {"3 ", {}},  {"abc", {}}, {"2147483648", {}}, {"-2147483648", INT32_MIN},
        {"1,5", {}}, {"-", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseInt32(c.text), c.value) << c.text;
    }
}

TEST(IniFile, FindsKeysWithoutRegardToCase) {
    // The process id keeps test processes running at the same time from sharing one file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("kva_ini_test_" + std::to_string(::getpid()) + ".ini");
    {
        // The inner scope closes the stream, so the content is on disk before it is read.
        std::ofstream out(path, std::ios::binary);
        // The Url under [other] must not be picked up, and the blanks around key and value must be
        // dropped.
        out << "; comment\r\n[other]\r\nUrl=wrong\r\n[KVA_URL]\r\n url = http://127.0.0.1:1 \r\n";
    }
    EXPECT_EQ(readIniValue(path.string(), "kva_url", "Url"), "http://127.0.0.1:1");
    EXPECT_EQ(readIniValue(path.string(), "kva_url", "Missing"), std::nullopt);
    EXPECT_EQ(readIniValue((path.string() + ".none"), "kva_url", "Url"), std::nullopt);
    std::filesystem::remove(path);
}

} // namespace
} // namespace kva
