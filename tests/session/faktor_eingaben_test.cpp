// The input steps of the factor flow on the job database: what they read, what they ask and the
// notices of missing inputs.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "dialogs/FehlendeDaten.h"
#include "faktor_fixture.h"
#include "hostdb/db_value.h"
#include "hostdb/mappings.h"

using kva::session::TKVA_Class;
using kva::ui::ModalResult;

namespace {

// Closing sentence shared by most notices below. Being a std::string, it lets the literals before
// it be joined with +, and the separator, a blank or "\r\n", belongs to each notice because the
// steps differ in it.
const std::string kAbruf =
    "Abruf der Daten aus dem Korvana und dem Online-Bewertungs-System nicht möglich.";

using Schritt = bool (TKVA_Class::*)();

// One row of the notice table: aufruf opens the session, schritt is the step called on it, and
// hinweis is the full text expected afterwards. name only labels a failed check, so that the row
// can be found.
struct Fall {
    const char* name;
    Faktoraufruf aufruf;
    Schritt schritt;
    std::string hinweis;
};

class Eingaben : public FaktorSitzung {};

TEST_F(Eingaben, MissingInputsEndTheStepWithTheirNotice) {
    // In a five-part call the first part is the service and the last three are the ids of job,
    // procedure and building, as the KORVANA row inserted in the last test shows: "16", "8", "4",
    // "14", "104" matches service 16, job 4, procedure 14, building 104. The address rows stop
    // after the job id. Each row points at stored data that lack one input, so changing the seed
    // can turn a row into a different notice.
    const std::vector<Fall> faelle = {
        {"Hausnummer zu lang",
         {"10", "8", "2"},
         &TKVA_Class::Objektdaten_ermitteln,
         "Die Hausnummer darf nicht mehr als 5 Zeichen umfassen! " + kAbruf},
        {"Straße fehlt",
         {"10", "8", "3"},
         &TKVA_Class::Objektdaten_ermitteln,
         "Die Objektdaten (Straße und Hausnummer, Postleitzahl, Ort) wurden nicht vollständig "
         "erfasst!\r\n" +
             kAbruf},
        {"vorläufiger Sachwert",
         {"10", "8", "8", "18", "108"},
         &TKVA_Class::Sachwertfaktordaten_ermitteln,
         "Der vorläufige Sachwert wurde nicht erfasst! " + kAbruf},
        {"Bodenwert für 10",
         {"10", "8", "4", "14", "104"},
         &TKVA_Class::Sachwertfaktordaten_ermitteln,
         "Der abgabenfreie Bodenwert wurde nicht erfasst oder beinhaltet einen negativen "
         "Wert!\r\n" +
             kAbruf},
        {"Bodenwert für 12",
         {"12", "8", "1", "18", "100"},
         &TKVA_Class::Vergleichsmietendaten_ermitteln,
         "Der abgabenfreie Bodenwert wurde nicht erfasst oder beinhaltet einen negativen "
         "Wert!\r\n" +
             kAbruf},
        {"Baujahr für 12",
         {"12", "8", "1", "10", "108"},
         &TKVA_Class::Vergleichsmietendaten_ermitteln,
         "Das Baujahr wurde nicht erfasst! " + kAbruf},
        {"Gesamtnutzungsdauer",
         {"16", "8", "8", "18", "108"},
         &TKVA_Class::LZS_ermitteln,
         "Die Gesamtnutzungsdauer wurde nicht erfasst! " + kAbruf},
        {"Restnutzungsdauer",
         {"16", "8", "9", "18", "109"},
         &TKVA_Class::LZS_ermitteln,
         "Die Restnutzungsdauer wurde nicht erfasst! " + kAbruf},
        {"Wohnfläche für 16",
         {"16", "8", "1", "10", "108"},
         &TKVA_Class::LZS_ermitteln,
         "Die Wohnfläche wurde nicht erfasst! " + kAbruf},
        {"Bodenwert für 35",
         {"35", "8", "1", "18", "100"},
         &TKVA_Class::VergleichspreisETW_ermitteln,
         "Der abgabenfreie Bodenwert wurde nicht erfasst oder beinhaltet einen negativen "
         "Wert!\r\n" +
             kAbruf},
        {"Baujahr für 35",
         {"35", "8", "1", "10", "108"},
         &TKVA_Class::VergleichspreisETW_ermitteln,
         "Das Baujahr wurde nicht erfasst! " + kAbruf},
        {"Wohnfläche für 35",
         {"35", "8", "1", "10", "113"},
         &TKVA_Class::VergleichspreisETW_ermitteln,
         "Die Wohnfläche wurde nicht erfasst! " + kAbruf},
    };
    db();
    for (const Fall& fall : faelle) {
        TKVA_Class& kva = sitzung(fall.aufruf);
        // The parentheses around kva.*fall.schritt are required, because a call binds tighter than
        // .* does.
        EXPECT_FALSE((kva.*fall.schritt)()) << fall.name;
        // A failing step leaves the same text in two places, the label and MessageText, and both
        // have to match to the last character, line break included.
        EXPECT_EQ(kva.RP_LabelText.text(), fall.hinweis) << fall.name;
        EXPECT_EQ(kva.MessageText, fall.hinweis) << fall.name;
    }
    EXPECT_TRUE(shown().empty()); // no step asked anything before its notice
}

TEST_F(Eingaben, HostBexoHasItsOwnNoticesForAddressAndLandValue) {
    db(kva::testing::Seed::Bexo);
    TKVA_Class& ohneStrasse = sitzung({"12", "4", "2", "10", "100"});
    EXPECT_FALSE(ohneStrasse.Objektdaten_ermitteln());
    EXPECT_EQ(ohneStrasse.MessageText, "Die Objektdaten (Postleitzahl, Ort/Gemeindeteil, Straße, "
                                       "Haus-Nr.) wurden nicht vollständig erfasst!\r\n" +
                                           kAbruf);
    TKVA_Class& ohneBodenwert = sitzung({"12", "4", "2", "10", "100"});
    EXPECT_FALSE(ohneBodenwert.Vergleichsmietendaten_ermitteln());
    // This notice ends with a shorter sentence that names only the Korvana, so kAbruf cannot be
    // appended here as it is for the address.
    EXPECT_EQ(ohneBodenwert.MessageText,
              "Der abgabenfreie Bodenwert (Bodenrichtwert) wurde nicht erfasst oder beinhaltet "
              "einen negativen Wert!\r\nAbruf der Daten aus dem Korvana nicht möglich.");
    // The counterpart with a complete address: the step succeeds, street and house number arrive
    // in separate fields, and MessageText stays empty.
    TKVA_Class& vollstaendig = sitzung({"12", "4", "1", "10", "100"});
    EXPECT_TRUE(vollstaendig.Objektdaten_ermitteln());
    EXPECT_EQ(vollstaendig.OP_Strasse, "Marienplatz");
    EXPECT_EQ(vollstaendig.OP_HNR, "8");
    EXPECT_TRUE(vollstaendig.MessageText.empty());
}

TEST_F(Eingaben, InformationModeAsksNobodyAndTakesTheStandardObject) {
    db();
    // The sixth part, true, switches information mode on. No user handler is registered in this
    // test, so every choice that a dialog would otherwise supply has to come from the standard
    // object, while stored values such as the land value 123.45 are still read.
    TKVA_Class& sw = sitzung({"10", "8", "6", "16", "106", true});
    ASSERT_TRUE(sw.Sachwertfaktordaten_ermitteln());
    EXPECT_EQ(sw.OP_S_VorlSachwert, "356789.13");
    EXPECT_EQ(sw.OP_SV_abgfreierBodenwert, "123.45");
    EXPECT_EQ(sw.OP_SV_NHKModell, "M_2010");
    EXPECT_EQ(sw.OP_S_Objektart, "EFH_ZHF");
    EXPECT_EQ(sw.OP_S_Anbauart, "FREISTEHEND");
    TKVA_Class& vgm = sitzung({"12", "8", "6", "16", "106", true});
    ASSERT_TRUE(vgm.Vergleichsmietendaten_ermitteln());
    // The same ids without the flag open the fittings dialog in the next test and yield the chosen
    // GEHOBEN; here the step settles on EINFACH by itself.
    EXPECT_EQ(vgm.OP_V_Ausstattung, "EINFACH");
    EXPECT_EQ(vgm.OP_V_Baujahr, "2001");
    TKVA_Class& lzs = sitzung({"16", "8", "4", "14", "104", true});
    ASSERT_TRUE(lzs.LZS_ermitteln());
    // Standard values again: without the flag, building 104 comes out as GGO with 6 units in the
    // mixed-use test below, not as MFH with 1.
    EXPECT_EQ(lzs.OP_S_Objektart, "MFH");
    EXPECT_EQ(lzs.OP_L_AnzahlWG, "1");
    EXPECT_EQ(lzs.OP_L_GAnteil, "1");
    EXPECT_EQ(lzs.OP_SV_NHKModell, "M_2000");
    TKVA_Class& etw = sitzung({"35", "8", "6", "16", "106", true});
    ASSERT_TRUE(etw.VergleichspreisETW_ermitteln());
    EXPECT_EQ(etw.OP_VP_Bodenwert, "123,45"); // the local format reaches the shop
    EXPECT_EQ(etw.OP_VP_Baujahr, "1990");     // the standard object, not the building's 2001
    EXPECT_EQ(etw.OP_VP_AnzahlWohneinheiten, "10");
    EXPECT_EQ(etw.OP_VP_Wohnflaeche, "145");
    EXPECT_TRUE(shown().empty());
}

TEST_F(Eingaben, ComparableRentAsksForTheFittingsOnceAndReusesTheStoredAnswer) {
    db();
    int gefragt = 0;
    user([&](kva::ui::Form& f) {
        ++gefragt;
        EXPECT_EQ(f.name, "TForm_AuswahlFehlenderDaten");
        EXPECT_TRUE(f.control("CB_Ausstattung").visible);
        EXPECT_FALSE(f.control("CB_Objektart").visible);
        // Entry 2 becomes GEHOBEN. Other tests pick 1 for MITTEL and 3 for STARK_GEHOBEN from the
        // same list, so the order of its entries matters to all of them.
        f.select("CB_Ausstattung", 2);
        f.click("OKBtn");
    });
    TKVA_Class& erster = sitzung({"12", "8", "6", "16", "106"});
    ASSERT_TRUE(erster.Vergleichsmietendaten_ermitteln());
    EXPECT_EQ(erster.OP_V_Ausstattung, "GEHOBEN");
    EXPECT_EQ(erster.OP_SV_abgfreierBodenwert, "123.45");
    // Same service and ids as the first call, so the stored answer is found. The handler is still
    // registered and would raise gefragt to 2 if the dialog opened again.
    TKVA_Class& zweiter = sitzung({"12", "8", "6", "16", "106"});
    ASSERT_TRUE(zweiter.Vergleichsmietendaten_ermitteln());
    EXPECT_EQ(zweiter.OP_V_Ausstattung, "GEHOBEN");
    EXPECT_EQ(gefragt, 1);
    // Cancel ends the step without a notice.
    user([](kva::ui::Form& f) { f.click("CancelBtn"); });
    // Job 1 is used because job 6 already has a stored answer and would not open the dialog that
    // is to be cancelled.
    TKVA_Class& abbruch = sitzung({"12", "8", "1", "10", "100"});
    EXPECT_FALSE(abbruch.Vergleichsmietendaten_ermitteln());
    // Both texts must be empty: a false result with a notice means a missing input, a false result
    // without one means that the user cancelled.
    EXPECT_TRUE(abbruch.RP_LabelText.empty());
    EXPECT_TRUE(abbruch.MessageText.empty());
}

TEST_F(Eingaben, HostBexoAlwaysAsksAndStoresYearAndLandValue) {
    db(kva::testing::Seed::Bexo);
    int gefragt = 0;
    user([&](kva::ui::Form& f) {
        ++gefragt;
        f.select("CB_Ausstattung", 1);
        f.click("OKBtn");
    });
    // The identical call runs twice. Unlike in the test before, the second pass must open the
    // dialog again, which is why gefragt ends at 2.
    for (int i = 0; i < 2; ++i) {
        TKVA_Class& kva = sitzung({"12", "4", "1", "10", "100"});
        ASSERT_TRUE(kva.Vergleichsmietendaten_ermitteln());
        EXPECT_EQ(kva.OP_V_Ausstattung, "MITTEL");
        EXPECT_EQ(kva.OP_SV_abgfreierBodenwert, "2150.5");
    }
    EXPECT_EQ(gefragt, 2);
    // The session is released first, then the shared Bexo connection. Only after that commit can
    // the separate connection opened below see the answers.
    kva_.reset();
    kva::hostdb::dm_datenbanken_bexo().reset(); // commits the answers
    kva::hostdb::Tdm_datenbanken a;
    a.Connect_Ravix(db().path(), kva::testing::TestDatabase::user(),
                    kva::testing::TestDatabase::password());
    const auto rows = a.verbindung().query("SELECT AUSSTATTUNG, BAUJAHR, BODENWERT FROM KORVANA");
    // The query has no WHERE clause, so this also proves that asking twice left one row and not
    // two.
    ASSERT_EQ(rows.rows.size(), 1u);
    // The table keeps the wording "mittel", while the session carries the shop code MITTEL; the
    // mapping is applied on the way out, not before storing.
    EXPECT_EQ(kva::hostdb::asText(rows.first("AUSSTATTUNG")), "mittel");
    EXPECT_DOUBLE_EQ(*kva::hostdb::asNumber(rows.first("BAUJAHR")), 1972);
    EXPECT_DOUBLE_EQ(*kva::hostdb::asNumber(rows.first("BODENWERT")), 2150.5);
}

// The mixed-use building is classified with its units (mode 10): the dialog asks for the
// commercial share only, and the object type and units the classification knows stay.
TEST_F(Eingaben, MixedUseObjectGivesItsCommercialShareInModeTen) {
    db();
    user([](kva::ui::Form& f) {
        EXPECT_FALSE(f.control("CB_Objektart").visible);
        EXPECT_FALSE(f.control("Edit_WE").visible);
        // An ASSERT inside the lambda leaves only the lambda, not the test. If the field were
        // hidden, the handler would return without typing or clicking anything.
        ASSERT_TRUE(f.control("Edit_GAnt").visible);
        f.setText("Edit_GAnt", "25");
        f.click("OKBtn");
    });
    TKVA_Class& kva = sitzung({"16", "8", "4", "14", "104"});
    ASSERT_TRUE(kva.LZS_ermitteln());
    EXPECT_EQ(kva.OP_S_Objektart, "GGO");
    EXPECT_EQ(kva.OP_L_AnzahlWG, "6");
    EXPECT_EQ(kva.OP_L_GAnteil, "25");
    EXPECT_EQ(kva.OP_L_GND, "70");
    EXPECT_EQ(kva.OP_L_RND, "31");
    // An exact comparison: one dialog was shown and nothing besides it, so no message box appeared
    // either.
    EXPECT_EQ(shown(), std::vector<std::string>{"form TForm_AuswahlFehlenderDaten"});
    // Runs on the session that LZS_ermitteln has just filled, with the object type GGO and the
    // commercial share 25 already set.
    ASSERT_TRUE(kva.Gewerbedaten_ermitteln());
    EXPECT_EQ(kva.OP_L_Gewerbeflaeche, "221");
    EXPECT_EQ(kva.OP_L_Reinertragsanteilgewerbeprozent, "25");
    EXPECT_EQ(kva.OP_L_Wohnflaeche_W, "420");
}

TEST_F(Eingaben, MixedUseObjectWithoutCommercialRentEndsWithItsNotice) {
    db();
    TKVA_Class& kva = sitzung({"16", "8", "12", "16", "112"});
    // LZS_ermitteln is not run here, so the test sets the object type by hand to bring the session
    // into the mixed-use case.
    kva.OP_S_Objektart = "GGO";
    EXPECT_FALSE(kva.Gewerbedaten_ermitteln());
    EXPECT_EQ(kva.MessageText, "Reinertragsanteil Gewerbe wurde nicht erfasst! " + kAbruf);
}

TEST_F(Eingaben, CondominiumPriceTakesTheDialogsAnswers) {
    db();
    user([](kva::ui::Form& f) {
        EXPECT_FALSE(f.control("Edit_WE").visible); // level 3 gave the number of units
        f.select("CB_Ausstattung", 3);
        f.select("cbb_Geschosslage", 3);
        f.select("cbb_Modernisierung", 4);
        // A click ticks the box, giving "true" for the lift below. The garden box is never clicked
        // and therefore has to come out as "false" and not as an empty string.
        f.click("chkAufzug");
        f.click("OKBtn");
    });
    TKVA_Class& kva = sitzung({"35", "8", "1", "10", "100"});
    ASSERT_TRUE(kva.VergleichspreisETW_ermitteln());
    EXPECT_EQ(kva.OP_VP_AnzahlWohneinheiten, "2");
    EXPECT_EQ(kva.OP_VP_Ausstattung, "STARK_GEHOBEN");
    EXPECT_EQ(kva.OP_VP_Geschosslage, "OBERGESCHOSS_2");
    EXPECT_EQ(kva.OP_VP_Modernisierung, "UMFASSEND_MODERNISIERT");
    EXPECT_EQ(kva.OP_VP_Aufzug, "true");
    EXPECT_EQ(kva.OP_VP_Sondernutzungsrechtgarten, "false");
    // The handler enters no year, so 1995 does not come from an answer; it also differs from the
    // 1990 of the standard object in information mode.
    EXPECT_EQ(kva.OP_VP_Baujahr, "1995");
}

// Every entry of the missing-data dialog's lists maps to a shop code of its own: an entry whose
// text no mapping rule knows would reach the shop empty.
TEST_F(Eingaben, EveryListEntryOfTheMissingDataDialogHasItsOwnCode) {
    using Mapping = std::string (*)(const std::string&);
    namespace db = kva::hostdb;
    // mode, service, list, mapping, whether each entry has a code of its own
    const std::vector<std::tuple<int, int, const char*, Mapping, bool>> listen = {
        {0, 10, "CB_Anbauart", db::Mapping_Anbauart, true},
        {0, 12, "CB_Ausstattung", db::Mapping_Ausstattung, true},
        {0, 12, "CB_Objektart", db::Mapping_Objektart, false}, // both are EFH_ZHF
        {0, 16, "CB_Objektart", db::Mapping_Objektart_Liegenschaftszinssatz, true},
        {0, 35, "cbb_Geschosslage", db::Mapping_Geschosslage, true},
        {0, 35, "cbb_Modernisierung", db::Mapping_Modernisierung, true},
        {20, 100, "CB_Objektart", db::Mapping_OBS_Objektart, true},
    };
    for (const auto& [art, dienst, liste, mapping, eigene] : listen) {
        SCOPED_TRACE(std::to_string(dienst) + " " + liste);
        std::vector<std::string> eintraege;
        // The list name is copied into the lambda under its own name because liste is a structured
        // binding, which lambdas may not capture before C++20. eintraege is captured by reference
        // and filled while ShowModal runs.
        user([&, name = std::string(liste)](kva::ui::Form& f) {
            eintraege = f.control(name).items;
            f.click("CancelBtn");
        });
        kva::dialogs::TForm_AuswahlFehlenderDaten dialog;
        // Mode, service and model have to be set before ShowModal, since the dialog's content
        // depends on them: CB_Objektart is checked against a different mapping for 12, for 16 and
        // for mode 20.
        dialog.Art = art;
        dialog.DL = dienst;
        dialog.NHKModell = "M_2010";
        dialog.ShowModal();
        // Without this check an empty list would pass, as the loop below would run zero times and
        // 0 codes would equal 0 entries.
        ASSERT_FALSE(eintraege.empty());
        std::set<std::string> codes;
        for (const std::string& eintrag : eintraege) {
            const std::string code = mapping(eintrag);
            EXPECT_FALSE(code.empty()) << eintrag;
            codes.insert(code);
        }
        // The set drops duplicates, so equal sizes mean that no two entries share a code. For
        // service 12 the two object types both give EFH_ZHF, 2 entries but 1 code, so only the
        // check for empty codes applies there.
        if (eigene) {
            EXPECT_EQ(codes.size(), eintraege.size());
        }
    }
}

} // namespace

// The capitalisation rate of a building whose units the classification does not know (mode 11):
// a row stored without units is asked again, and OK needs a number of units.
TEST_F(Eingaben, CapitalisationRateAsksAgainForUnitsAStoredRowLacks) {
    db();
    {
        // The block limits this extra connection's lifetime, so it is gone before the session
        // under test opens.
        kva::hostdb::Tdm_datenbanken a;
        a.Connect_Ravix(db().path(), kva::testing::TestDatabase::user(),
                        kva::testing::TestDatabase::password());
        // Clearing EBENE_DREI takes away the level that supplies the number of units; with the
        // seeded classification the same building gave 6 units without asking.
        a.verbindung().execute("UPDATE GEBAEUDE SET EBENE_ZWEI = 'Mehrfamilienhaus', "
                               "EBENE_DREI = NULL WHERE ID = 104");
        // The row matches service and ids of the calls below and knows the object type, but it
        // names no units, so it counts as incomplete.
        a.verbindung().execute("INSERT INTO KORVANA (ID_AUFTRAG, ID_VERFAHREN, ID_GEBAEUDE, "
                               "DIENSTLEISTUNG, OBJEKTART) VALUES (4, 14, 104, 16, "
                               "'Mehrfamilienwohnhaus')");
    }
    std::vector<std::string> meldungen;
    // Answers the dialog's complaint with OK and keeps its text, so that the number of complaints
    // can be checked as well as the wording.
    messages([&](const kva::ui::MessageBox& m) {
        meldungen.push_back(m.text);
        return ModalResult::OK;
    });
    int gefragt = 0;
    user([&](kva::ui::Form& f) {
        ++gefragt;
        ASSERT_TRUE(f.control("Edit_WE").visible);
        EXPECT_EQ(f.control("Label_WE").text, "Anzahl der Wohneinheiten");
        // Both OK clicks fall into one run of the handler: the first is refused and leaves
        // modalResult at None, the second closes the dialog with 8 units. That is why gefragt is 1
        // although OK was clicked twice.
        f.click("OKBtn"); // no units yet: the dialog stays
        EXPECT_EQ(f.modalResult, ModalResult::None);
        f.setText("Edit_WE", "8");
        f.click("OKBtn");
    });
    TKVA_Class& erster = sitzung({"16", "8", "4", "14", "104"});
    ASSERT_TRUE(erster.LZS_ermitteln());
    EXPECT_EQ(erster.OP_S_Objektart, "MFH");
    EXPECT_EQ(erster.OP_L_AnzahlWG, "8");
    EXPECT_EQ(gefragt, 1);
    // One entry only, from the first click; the second click must not complain again.
    EXPECT_EQ(meldungen, std::vector<std::string>{"Bitte geben Sie die Anzahl der Einheiten ein!"});
    // The completed row is reused.
    TKVA_Class& zweiter = sitzung({"16", "8", "4", "14", "104"});
    ASSERT_TRUE(zweiter.LZS_ermitteln());
    EXPECT_EQ(zweiter.OP_L_AnzahlWG, "8");
    EXPECT_EQ(gefragt, 1);
}
