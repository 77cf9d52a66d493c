// The user's regional settings and the ANSI code page as Windows gives them.
#include <gtest/gtest.h>

#include <windows.h>

#include "ports/environment.h"
#include "ports/locale_settings.h"

namespace kva::wine {
namespace {

TEST(RegionalSettings, SeparatorsAndFormatsComeFromTheUsersLocale) {
    wchar_t decimal[8] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 8);
    const Locale locale = platform::userLocale();
    EXPECT_EQ(locale.decimalSeparator, static_cast<char>(decimal[0]));
    EXPECT_FALSE(locale.shortDateFormat.empty());
    EXPECT_FALSE(locale.longTimeFormat.empty());
    if (PRIMARYLANGID(LANGIDFROMLCID(GetUserDefaultLCID())) == LANG_GERMAN) {
        EXPECT_EQ(locale.decimalSeparator, ',');
        EXPECT_EQ(locale.thousandsSeparator, '.');
        // Day, month, year with points, whatever the number of digits the version shows.
        EXPECT_EQ(locale.shortDateFormat.front(), 'd');
        EXPECT_NE(locale.shortDateFormat.find(".M"), std::string::npos);
        EXPECT_TRUE(locale.shortDateFormat.ends_with(".yyyy"));
        EXPECT_EQ(locale.longTimeFormat, "HH:mm:ss");
    }
}

TEST(RegionalSettings, AnsiCodePageKeepsWhatItHoldsAndMarksTheRestWithoutBestFit) {
    if (GetACP() != 1252) {
        GTEST_SKIP() << "ANSI code page " << GetACP();
    }
    EXPECT_EQ(platform::utf8ToAnsi("Gr\u00FC\u00DFe \u20AC"), "Gr\xFC\xDF"
                                                              "e \x80");
    EXPECT_EQ(platform::ansiToUtf8("Gr\xFC\xDF"
                                   "e \x80"),
              "Gr\u00FC\u00DFe \u20AC");
    // A best-fit mapping would turn these into "a" and "O"; the hosts must see that they are lost.
    EXPECT_EQ(platform::utf8ToAnsi("\u0101\u03A9"), "??");
}

} // namespace
} // namespace kva::wine
