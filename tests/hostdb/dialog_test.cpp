// The missing-data dialog and the land-value dialog, driven by a scripted user.
#include <gtest/gtest.h>

#include <sstream>
#include <tuple>

#include "dialogs/BW_TF.h"
#include "dialogs/FehlendeDaten.h"
#include "dialogs/Meldung_Vergleichsmiete.h"
#include "ui/console/console_backend.h"
#include "ui/headless/headless_backend.h"

using kva::dialogs::BodenwertWahl;
using kva::dialogs::TForm_AuswahlFehlenderDaten;
using kva::dialogs::TFormBW_TF;
using kva::ui::ModalResult;

namespace {

// The first row of the missing-data dialog, below its explanation, and the room of the red hint
// below the fittings row.
constexpr int kOben = 96;
// Added once to everything below the fittings row. In mode 35 the units row therefore starts at 96
// + 30 + 17 = 143 instead of 126.
constexpr int kHinweis = 17;

// Installs a fresh headless backend for each test and lets a callback play the person at the
// window. The callback runs while ShowModal is active, so a test sets it first, and the dialog's
// controls can still be inspected after the call. Message boxes end up in the backend's records,
// from which messages() collects them.
class Dialog : public ::testing::Test {
protected:
    void SetUp() override { backend = &kva::ui::headless::install(); }

    // The scripted user acts on every modal form.
    void user(std::function<void(kva::ui::Form&)> act) { backend->setFormUser(std::move(act)); }
    // The texts of the message boxes shown since the last call.
    std::vector<std::string> messages() {
        std::vector<std::string> texts;
        for (const auto& r : backend->records()) {
            if (r.kind == "message") {
                texts.push_back(r.text);
            }
        }
        // Clearing makes each call cover just the messages since the one before, which is why
        // tests also call it and drop the result ahead of a new case.
        backend->clearRecords();
        return texts;
    }

    // The inputs of the dialog that are on screen after preparing it for mode and service.
    static std::vector<std::string> sichtbar(TForm_AuswahlFehlenderDaten& d) {
        std::vector<std::string> out;
        // The expected lists in the mode table must keep this order, as the result is compared
        // element by element.
        for (const char* name : {"CB_Objektart", "CB_Anbauart", "CB_Ausstattung", "LabelHinweis",
                                 "Edit_WE", "Edit_GAnt", "cbb_Geschosslage", "cbb_Modernisierung",
                                 "chkAufzug", "chkSondernutzungsrechtgarten"}) {
            if (d.control(name).visible) {
                out.push_back(name);
            }
        }
        return out;
    }
    // Shows the dialog; the user presses OK once (and, when it stays open, gives up).
    ModalResult okDruecken(TForm_AuswahlFehlenderDaten& d) {
        user([](kva::ui::Form& form) {
            form.click("OKBtn");
            // No modal result after OK means a check refused the input and the window is still
            // open; Cancel then ends it. The caller can read the outcome from the result: OK for
            // accepted, Cancel for refused.
            if (form.modalResult == ModalResult::None) {
                form.click("CancelBtn");
            }
        });
        return d.ShowModal();
    }

    kva::ui::headless::HeadlessBackend* backend = nullptr;
};

} // namespace

TEST_F(Dialog, ModesShowTheirRowsAndLineThemUp) {
    using V = std::vector<std::string>;
    // weBekannt is handed to WESonstADVorhanden and drops the units row: mode 35 shrinks from six
    // rows to five. hoehe is the first row's top, 30 per row, the hint if shown, and 85 for the
    // bottom, so mode 35 with six rows gives 96 + 180 + 17 + 85 = 378.
    struct Case {
        int art;
        bool mfh, weBekannt;
        V rows;
        const char* weLabel;
        int hoehe;
    };
    const char* standard = "Anzahl der Wohn- u. Gewerbeeinheiten:";
    const Case cases[] = {
        {0, false, false, {"CB_Objektart", "CB_Anbauart"}, standard, kOben + 60 + 85},
        {2, false, false, {"CB_Anbauart"}, standard, kOben + 30 + 85},
        {5, false, false, {"CB_Ausstattung", "LabelHinweis"}, standard, kOben + 30 + kHinweis + 85},
        {7, true, false, {"CB_Objektart", "Edit_WE"}, "Anzahl der Wohneinheiten", kOben + 60 + 85},
        {7, false, false, {"CB_Objektart", "Edit_WE"}, standard, kOben + 60 + 85},
        {11, true, false, {"Edit_WE"}, "Anzahl der Wohneinheiten", kOben + 30 + 85},
        {10, false, false, {}, standard, kOben + 85},
        {3, true, false, {"CB_Objektart"}, standard, kOben + 30 + 85},
        {4, false, false, {"CB_Objektart", "CB_Anbauart"}, standard, kOben + 60 + 85},
        {6, true, false, {"CB_Objektart", "Edit_WE"}, "Anzahl der Wohneinheiten", kOben + 60 + 85},
        {8, true, false, {"CB_Objektart"}, standard, kOben + 30 + 85},
        {9, true, false, {"Edit_WE"}, "Anzahl der Wohneinheiten", kOben + 30 + 85},
        {9, false, false, {"Edit_WE"}, standard, kOben + 30 + 85},
        {12, true, false, {"CB_Objektart", "Edit_WE"}, "Anzahl der Wohneinheiten", kOben + 60 + 85},
        {20, false, false, {"CB_Objektart"}, standard, kOben + 30 + 85},
        {35,
         false,
         false,
         {"CB_Ausstattung", "LabelHinweis", "Edit_WE", "cbb_Geschosslage", "cbb_Modernisierung",
          "chkAufzug", "chkSondernutzungsrechtgarten"},
         "Anzahl der Wohneinheiten",
         kOben + 6 * 30 + kHinweis + 85},
        {35,
         false,
         true,
         {"CB_Ausstattung", "LabelHinweis", "cbb_Geschosslage", "cbb_Modernisierung", "chkAufzug",
          "chkSondernutzungsrechtgarten"},
         "Anzahl der Wohneinheiten",
         kOben + 5 * 30 + kHinweis + 85},
        {99,
         false,
         false,
         {"CB_Objektart", "CB_Anbauart", "CB_Ausstattung", "LabelHinweis", "Edit_WE", "Edit_GAnt"},
         standard,
         kOben + 5 * 30 + kHinweis + 85},
    };
    for (const Case& c : cases) {
        TForm_AuswahlFehlenderDaten d;
        d.Art = c.art;
        d.MFH = c.mfh;
        d.WESonstADVorhanden = c.weBekannt;
        // Cancelling skips the checks on OK, so an empty form can be closed in any mode and only
        // the layout is under test.
        user([](kva::ui::Form& f) { f.click("CancelBtn"); });
        EXPECT_EQ(d.ShowModal(), ModalResult::Cancel);
        // Holds for mode 10 as well, where no input row is visible at all.
        EXPECT_TRUE(d.DialogAnzeige);
        EXPECT_EQ(sichtbar(d), c.rows) << "mode " << c.art;
        EXPECT_EQ(d.control("Label_WE").text, c.weLabel) << "mode " << c.art;
        EXPECT_EQ(d.form().clientHeight, c.hoehe) << "mode " << c.art;
        // Mode 20 offers seven object types; the other modes in the table, with no service set,
        // offer two.
        EXPECT_EQ(d.control("CB_Objektart").items.size(), c.art == 20 ? 7u : 2u) << c.art;
        // The buttons stay at the bottom of the window, whatever its height.
        for (const char* button : {"OKBtn", "CancelBtn"}) {
            const kva::ui::Control& b = d.control(button);
            // The lower edge of both buttons lies 15 above the client height. In mode 10, with
            // height 181, that is 166.
            EXPECT_EQ(b.top + b.height, c.hoehe - 15) << "mode " << c.art << ' ' << button;
        }
    }
}

TEST_F(Dialog, RowsAreLinedUpThirtyPixelsApart) {
    TForm_AuswahlFehlenderDaten d;
    d.Art = 35;
    // Nothing is filled in, so OK is refused and the helper cancels; the positions set while
    // preparing the window remain readable.
    okDruecken(d);
    // Below the explanation; the red hint under the fittings keeps the next row clear of it.
    EXPECT_EQ(d.control("CB_Ausstattung").top, kOben);
    // The hint starts at 117, inside the fittings row's 30 pixels, and has to end before 143,
    // where the units row begins.
    EXPECT_EQ(d.control("LabelHinweis").top, kOben + 21);
    EXPECT_EQ(d.control("Edit_WE").top, kOben + 30 + kHinweis);
    EXPECT_EQ(d.control("Label_WE").top, kOben + 30 + kHinweis);
    EXPECT_EQ(d.control("cbb_Geschosslage").top, kOben + 60 + kHinweis);
    // Sixth row: five steps of 30 below the first plus the hint, 96 + 150 + 17 = 263.
    EXPECT_EQ(d.control("chkSondernutzungsrechtgarten").top, kOben + 150 + kHinweis);
    const kva::ui::Control& hinweis = d.control("LabelHinweis");
    EXPECT_LT(hinweis.top + hinweis.height, d.control("Edit_WE").top);
    EXPECT_LE(d.control("Panel_Oben").height, kOben);
    EXPECT_EQ(d.control("CB_Ausstattung").left, 115);
}

TEST_F(Dialog, ServiceTextsAndItems) {
    // nhk matters for service 10: the model M_2010 brings four attachment types, M_2000 one.
    // beginn is how the explanation must start; services 99, 103 and 7 share the general wording.
    struct Case {
        int dl;
        const char* nhk;
        const char* beginn;
        std::size_t anbauarten;
    };
    const Case cases[] = {
        {10, "M_2000", "Der Sachwertfaktor kann noch nicht", 1},
        {10, "M_2010", "Der Sachwertfaktor kann noch nicht", 4},
        {12, "", "Die Vergleichsmiete kann noch nicht", 1},
        {35, "", "Der Vergleichspreis kann", 1},
        {16, "", "Der Liegenschaftszinssatz kann noch nicht", 1},
        {100, "", "Der OBS kann", 1},
        {101, "", "Der OBS kann", 1},
        {102, "", "Der OBS kann", 1},
        {99, "", "D kann noch nicht", 1},
        {103, "", "D kann noch nicht", 1},
        {7, "", "D kann noch nicht", 1},
    };
    for (const Case& c : cases) {
        TForm_AuswahlFehlenderDaten d;
        d.Art = 0;
        d.DL = c.dl;
        d.NHKModell = c.nhk;
        okDruecken(d);
        const std::string& text = d.control("Memo_Erklaerung").text;
        // rfind with position 0 can only match at the very start, so a result of 0 means the text
        // begins with these words.
        EXPECT_EQ(text.rfind(c.beginn, 0), 0u) << text;
        EXPECT_NE(text.find("Bestätigung mit \"OK\" d"), std::string::npos);
        EXPECT_EQ(text.substr(text.size() - 2), "\n ");
        EXPECT_EQ(d.control("CB_Anbauart").items.size(), c.anbauarten) << c.dl << c.nhk;
    }
}

TEST_F(Dialog, UnitsLabelFollowsTheObjectTypeForService16) {
    TForm_AuswahlFehlenderDaten d;
    d.Art = 7;
    d.DL = 16;
    std::vector<std::string> labels;
    user([&](kva::ui::Form& f) {
        EXPECT_EQ(f.control("CB_Objektart").items[1], "Mehrfamilienwohnhaus");
        // select acts as the person choosing an entry, so the label has to change at once, before
        // OK. Entry 1 is the apartment house with plain dwelling units, entry 2 the mixed-use
        // object with commercial units included.
        f.select("CB_Objektart", 1);
        labels.push_back(f.control("Label_WE").text);
        f.select("CB_Objektart", 2);
        labels.push_back(f.control("Label_WE").text);
        f.setText("Edit_WE", "6");
        // With the mixed-use object chosen last, OK would be refused without a numeric commercial
        // share.
        f.setText("Edit_GAnt", "25");
        f.click("OKBtn");
    });
    EXPECT_EQ(d.ShowModal(), ModalResult::OK);
    EXPECT_EQ(labels, (std::vector<std::string>{"Anzahl der Wohneinheiten:",
                                                "Anzahl der Wohn- u. Gewerbeeinheiten:"}));
    EXPECT_EQ(d.control("CB_Objektart").text, "Gemischt genutztes Objekt");
}

// A mixed-use object for service 16 needs its commercial share: the row appears with the object
// type (and always in mode 10, where type and units are known) and must hold a number.
TEST_F(Dialog, MixedUseObjectAsksForTheCommercialShare) {
    struct Case {
        int art;
        const char* objektart; // chosen in the dialog (mode 10: filled in by the caller)
        const char* anteil;    // typed, nullptr: not touched
        bool zeile;            // the share row is showing at OK
        std::vector<std::string> meldungen;
    };
    const std::vector<Case> cases = {
        {10, "Gemischt genutztes Objekt", "25", true, {}},
        {10,
         "Gemischt genutztes Objekt",
         nullptr,
         true,
         {"Bitte geben Sie den Gewerbeanteil in Prozent ein!"}},
        {10,
         "Gemischt genutztes Objekt",
         "viel",
         true,
         {"Bitte geben Sie den Gewerbeanteil in Prozent ein!"}},
        {12, "Gemischt genutztes Objekt", "30", true, {}},
        {12, "Mehrfamilienwohnhaus", nullptr, false, {}},
    };
    for (const Case& c : cases) {
        TForm_AuswahlFehlenderDaten d;
        d.Art = c.art;
        d.DL = 16;
        // In mode 10 the object type is not asked for, so the caller's value has to be in place
        // before ShowModal for the share row to appear. The other modes start empty and get their
        // type by selection.
        d.setzeEingabe("CB_Objektart", c.art == 10 ? c.objektart : "");
        // Filling in the units leaves the commercial share as the only thing that can hold OK
        // back.
        d.setzeEingabe("Edit_WE", "6");
        messages();
        bool zeile = false;
        user([&](kva::ui::Form& f) {
            if (c.art != 10) {
                f.select("CB_Objektart",
                         c.objektart == std::string("Mehrfamilienwohnhaus") ? 1 : 2);
            }
            if (c.anteil) {
                f.setText("Edit_GAnt", c.anteil);
            }
            // Read while the window is open and before OK, so it shows what the person sees at the
            // moment of confirming.
            zeile = f.control("Edit_GAnt").visible;
            f.click("OKBtn");
            if (f.modalResult == ModalResult::None) {
                f.close(ModalResult::Cancel);
            }
        });
        EXPECT_EQ(d.ShowModal(), c.meldungen.empty() ? ModalResult::OK : ModalResult::Cancel)
            << c.art << c.objektart;
        EXPECT_EQ(zeile, c.zeile) << c.art << c.objektart;
        EXPECT_EQ(messages(), c.meldungen) << c.art << c.objektart;
    }
}

TEST_F(Dialog, ChecksOnOkShowMessagesAndMoveTheFocus) {
    // eingaben are written straight into the controls, meldungen lists the expected boxes in
    // order, and fokus names the control of the last one. Mode 0 stops at the first gap and
    // reports only the object type, while mode 35 reports all three gaps and so ends on
    // cbb_Geschosslage.
    struct Case {
        int art;
        std::vector<std::pair<const char*, const char*>> eingaben;
        std::vector<std::string> meldungen;
        const char* fokus;
    };
    const std::string objektart = "Bitte wählen Sie eine Objektart aus!";
    const std::string anbauart = "Bitte wählen Sie eine Anbauart aus!";
    const std::string einheiten = "Bitte geben Sie die Anzahl der Einheiten ein!";
    const Case cases[] = {
        {3, {{"CB_Objektart", "Einfamilienhaus"}}, {}, ""},
        {3, {}, {objektart}, "CB_Objektart"},
        {0, {}, {objektart}, "CB_Objektart"},
        {0, {{"CB_Objektart", "Einfamilienhaus"}}, {anbauart}, "CB_Anbauart"},
        {4, {{"CB_Objektart", " "}, {"CB_Anbauart", "x"}}, {}, ""}, // a blank counts as text
        {2, {}, {anbauart}, "CB_Anbauart"},
        {20, {}, {objektart}, "CB_Objektart"},
        {5, {}, {"Bitte wählen Sie eine Ausstattung aus!"}, "CB_Ausstattung"},
        {35,
         {},
         {"Bitte wählen Sie eine Ausstattung aus!", "Bitte wählen Sie eine Modernisierung aus!",
          "Bitte wählen Sie eine Geschosslage aus!"},
         "cbb_Geschosslage"},
        {35,
         {{"CB_Ausstattung", "mittel"},
          {"cbb_Modernisierung", "mittlerer grad"},
          {"cbb_Geschosslage", "EG"}},
         {},
         ""},
        {35,
         {{"CB_Ausstattung", "mittel"}, {"cbb_Geschosslage", "EG"}},
         {"Bitte wählen Sie eine Modernisierung aus!"},
         "cbb_Modernisierung"},
        {35,
         {{"CB_Ausstattung", "mittel"}, {"cbb_Modernisierung", "mittlerer grad"}},
         {"Bitte wählen Sie eine Geschosslage aus!"},
         "cbb_Geschosslage"},
        {4, {}, {objektart}, "CB_Objektart"},
        {6, {}, {objektart}, "CB_Objektart"},
        {6, {{"CB_Objektart", "x"}}, {"Bitte geben Sie die Anzahl der Einheiten ein!"}, "Edit_WE"},
        {7, {}, {objektart}, "CB_Objektart"},
        {8, {}, {objektart}, "CB_Objektart"},
        {8, {{"CB_Objektart", "x"}}, {}, ""},
        {9, {{"Edit_WE", "4"}}, {}, ""},
        {7, {{"CB_Objektart", "x"}}, {"Bitte geben Sie die Anzahl der Einheiten ein!"}, "Edit_WE"},
        {9, {}, {"Bitte geben Sie die Anzahl der Einheiten ein!"}, "Edit_WE"},
        {10, {}, {}, ""},
        // The units go into a range check as a number, wherever their row shows.
        {11, {}, {einheiten}, "Edit_WE"},
        {11, {{"Edit_WE", "6"}}, {}, ""},
        {12, {}, {einheiten}, "Edit_WE"},
        {12, {{"Edit_WE", "12"}}, {}, ""},
        {7, {{"CB_Objektart", "x"}, {"Edit_WE", " "}}, {einheiten}, "Edit_WE"},
        {9, {{"Edit_WE", "viele"}}, {einheiten}, "Edit_WE"},
        {35,
         {{"CB_Ausstattung", "mittel"},
          {"cbb_Modernisierung", "mittlerer grad"},
          {"cbb_Geschosslage", "EG"},
          {"Edit_WE", ""}},
         {},
         ""},
    };
    for (const Case& c : cases) {
        TForm_AuswahlFehlenderDaten d;
        d.Art = c.art;
        for (const auto& [name, wert] : c.eingaben) {
            // Setting the text directly makes no selection in the list, so the checks are shown to
            // go by the text of a box: even "x" passes as an object type.
            d.control(name).text = wert;
        }
        messages();
        // Message boxes must come above the dialog: it is not on top while they show.
        bool obenWaehrendMeldung = false;
        // Set anew in every pass because it refers to this pass's dialog. The || keeps an early
        // hit when several boxes follow, as in mode 35.
        backend->setMessageUser([&](const kva::ui::MessageBox&) {
            obenWaehrendMeldung = obenWaehrendMeldung || d.form().stayOnTop;
            return ModalResult::OK;
        });
        user([](kva::ui::Form& f) {
            f.click("OKBtn");
            if (f.modalResult == ModalResult::None) {
                f.click("CancelBtn");
            }
        });
        const ModalResult r = d.ShowModal();
        EXPECT_EQ(r, c.meldungen.empty() ? ModalResult::OK : ModalResult::Cancel) << c.art;
        EXPECT_EQ(messages(), c.meldungen) << "mode " << c.art;
        // Without a message there is no focus to compare, so the empty fokus entries are not
        // looked at.
        if (!c.meldungen.empty()) {
            EXPECT_EQ(d.form().focused, c.fokus) << "mode " << c.art;
        }
        EXPECT_FALSE(obenWaehrendMeldung) << "mode " << c.art;
        // Staying on top must be back once the boxes are gone.
        EXPECT_TRUE(d.form().stayOnTop);
    }
}

TEST_F(Dialog, DropDownSelectionCountsAsAnswer) {
    TForm_AuswahlFehlenderDaten d;
    d.Art = 35;
    user([](kva::ui::Form& f) {
        // select must leave the chosen entry as the text of the box, because that text is what the
        // checks on OK look at. Index 2 of the floors gives "1.G". The units stay empty, which
        // mode 35 accepts.
        f.select("CB_Ausstattung", 1);
        f.select("cbb_Modernisierung", 0);
        f.select("cbb_Geschosslage", 2);
        f.click("chkAufzug");
        f.click("OKBtn");
    });
    EXPECT_EQ(d.ShowModal(), ModalResult::OK);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(d.control("cbb_Geschosslage").text, "1.G");
    EXPECT_TRUE(d.control("chkAufzug").checked);
}

TEST_F(Dialog, LandValueDialogOffersPartialAreasOrFreeInput) {
    // The second area has no land value; its cell must stay blank rather than show 0,00, and the
    // area can still be chosen.
    const std::vector<kva::dialogs::Teilflaeche> liste = {{"Vorderland", 1234.5, 60},
                                                          {"Hinterland", std::nullopt, 61}};
    TFormBW_TF dialog(liste);
    kva::ui::Form& f = dialog.form();
    EXPECT_EQ(f.caption, "Bodenwert auswählen");
    EXPECT_TRUE(f.stayOnTop);
    const auto& grid = f.control("Grid_Teilflaechen");
    ASSERT_EQ(grid.rows.size(), 2u);
    EXPECT_EQ(grid.rows[0].cells[1], "1.234,50");
    EXPECT_EQ(grid.rows[1].cells[1], "");
    EXPECT_EQ(grid.columns[0].caption, "Teilfläche");
    EXPECT_FALSE(f.control("Edit_Bodenwert").enabled);

    user([](kva::ui::Form& form) {
        // Row 1 is the second entry; the answer carries its ID 61, not the row index.
        form.control("Grid_Teilflaechen").itemIndex = 1;
        form.click("OKBtn");
    });
    BodenwertWahl w = dialog.ShowModal();
    EXPECT_EQ(w.art, BodenwertWahl::Art::Teilflaeche);
    EXPECT_EQ(w.teilflaecheID, 61);

    user([](kva::ui::Form& form) {
        // The edit box opens up only with this radio button, and the typed text is handed on as it
        // was entered, without being turned into a number.
        form.click("RB_FreieEingabe");
        EXPECT_TRUE(form.control("Edit_Bodenwert").enabled);
        form.setText("Edit_Bodenwert", "250,5");
        form.click("OKBtn");
    });
    w = dialog.ShowModal();
    EXPECT_EQ(w.art, BodenwertWahl::Art::FreieEingabe);
    EXPECT_EQ(w.freieEingabe, "250,5");

    // The same window is shown a third time; Cancel gives Abbrechen although the run before ended
    // with a free input.
    user([](kva::ui::Form& form) { form.click("CancelBtn"); });
    EXPECT_EQ(dialog.ShowModal().art, BodenwertWahl::Art::Abbrechen);
}

TEST(Bodenwertanzeige, ThousandsAndTwoDecimals) {
    EXPECT_EQ(kva::dialogs::formatBodenwertAnzeige(0), "0,00");
    // Rounding comes before grouping: 999.999 becomes 1000.00 and only then gets its point.
    EXPECT_EQ(kva::dialogs::formatBodenwertAnzeige(999.999), "1.000,00");
    EXPECT_EQ(kva::dialogs::formatBodenwertAnzeige(1234567.891), "1.234.567,89");
    EXPECT_EQ(kva::dialogs::formatBodenwertAnzeige(-1500), "-1.500,00");
}

// The comparable rent's window for a person at the terminal: the explanation with the question,
// the overwrite box (ticked at start) and the two buttons.
TEST(MeldungVergleichsmiete, APersonAtTheConsoleUnticksAndConfirms) {
    // The console takes numbers: 1 toggles the box, 2 is Ja and 3 is Nein. The end of the input
    // counts as Cancel, and the box then keeps its tick.
    for (const auto& [eingabe, ergebnis, ueberschreiben] :
         {std::tuple{"1\n2\n", ModalResult::OK, false}, std::tuple{"2\n", ModalResult::OK, true},
          std::tuple{"3\n", ModalResult::Cancel, true},
          std::tuple{"", ModalResult::Cancel, true}}) {
        std::istringstream in(eingabe);
        std::ostringstream out;
        // The backend works on this pass's two local streams, so each pass installs its own.
        kva::ui::setBackend(std::make_unique<kva::ui::console::ConsoleBackend>(in, out));
        kva::dialogs::TForm_MeldungVergleichsmiete fenster;
        fenster.ZeileAnhaengen("Wollen Sie mit dem Abruf der Vergleichsmiete fortfahren?");
        EXPECT_EQ(fenster.ShowModal(), ergebnis) << eingabe << out.str();
        EXPECT_EQ(fenster.Ueberschreiben(), ueberschreiben) << eingabe;
        for (const char* gezeigt : {"Vergleichsmiete überschreiben", "Mehrfamilienhauses mit 10",
                                    "Abruf der Vergleichsmiete fortfahren?", "&Ja", "&Nein"}) {
            EXPECT_NE(out.str().find(gezeigt), std::string::npos) << gezeigt << out.str();
        }
    }
    // Puts the headless backend back, since the console backend refers to streams that no longer
    // exist once the loop has ended.
    kva::ui::headless::install();
}
