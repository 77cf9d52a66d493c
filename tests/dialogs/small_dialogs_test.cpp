// The comparable rent's window and the online valuation's window: what they hold and how they
// line up when a backend changes their size.
#include <gtest/gtest.h>

#include <algorithm>

#include "dialogs/Meldung_Vergleichsmiete.h"
#include "dialogs/OBS.h"
#include "ui/headless/headless_backend.h"

namespace {

using kva::ui::Control;

// The flows' texts end their lines with "\r\n"; the window's text keeps one line end per line,
// and its text area has room for the two lines of the question below its own two.
TEST(MeldungVergleichsmiete, AQuestionOfTwoLinesKeepsOneLineEndPerLine) {
    kva::ui::headless::install();
    kva::dialogs::TForm_MeldungVergleichsmiete fenster;
    fenster.ZeileAnhaengen("Wollen Sie mit dem Abruf der Vergleichsmiete für 9.90 € fortfahren?\r\n"
                           "Hinweis: Die abgerufenen Marktdaten beziehen sich nicht auf "
                           "zurückliegende Wertermittlungsstichtage.");
    const Control& memo = fenster.form().control("Memo_Text");
    EXPECT_EQ(memo.text.find('\r'), std::string::npos);
    EXPECT_NE(memo.text.find("9.90 € fortfahren?\nHinweis: "), std::string::npos);
    EXPECT_EQ(std::count(memo.text.begin(), memo.text.end(), '\n'), 3);
    EXPECT_GE(memo.height, 5 * 13 + 4); // four lines and one for wrapping, in 8 pt
    const Control& haken = fenster.form().control("CheckBox_Ueberschreiben");
    EXPECT_GE(haken.top, memo.top + memo.height);
    for (const char* name : {"Button_Ja", "Button_Nein"}) {
        const Control& b = fenster.form().control(name);
        EXPECT_GE(b.top, haken.top + haken.height) << name;
        EXPECT_LE(b.top + b.height, fenster.form().clientHeight) << name;
    }
}

// A window larger than the screen is made smaller by the backend: the browser gives up the
// room, the buttons stay at the bottom right.
TEST(OnlineBewertungsFenster, LinesUpForTheSizeTheBackendGivesIt) {
    struct Fall {
        int breite;
        int hoehe;
    };
    for (const Fall fall : {Fall{1019, 723}, Fall{849, 640}}) {
        kva::dialogs::TForm_OBS fenster;
        kva::ui::Form& form = fenster.form();
        form.clientWidth = fall.breite;
        form.clientHeight = fall.hoehe;
        ASSERT_TRUE(form.onResize);
        form.onResize();
        const Control& browser = form.control(kva::dialogs::TForm_OBS::kBrowser);
        const Control& leiste = form.control("Panel_Buttons");
        EXPECT_EQ(browser.width, fall.breite);
        EXPECT_EQ(browser.height + leiste.height, fall.hoehe);
        EXPECT_EQ(leiste.top, browser.height);
        EXPECT_EQ(form.control("CancelBtn").left + 75 + 8, fall.breite);
        EXPECT_EQ(form.control("OKBtn").left + 75 + 6, form.control("CancelBtn").left);
    }
}

} // namespace
