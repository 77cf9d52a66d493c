// Reading routines of both modules against a fresh job database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error.h"
#include "db_fixture.h"
#include "hostdb/dm_datenbank.h"
#include "hostdb/dm_datenbank_bexo.h"

using namespace kva::hostdb;
using kva::testing::DbFixture;

namespace {

// Both modules share the test's database. Module A sees newly arranged rows without further steps;
// module B needs auffrischen() first, so tests that ask only module A can leave it out.
class Lesen : public DbFixture {
protected:
    void SetUp() override {
        connect(a);
        connect(b);
    }
    // Module B reads in its own transaction; rows arranged afterwards need a fresh one.
    void auffrischen() { b.Commit_Updates(); }
    // The main building 100 of order 1 and procedure 10, after a side building of the same
    // order and procedure whose columns are empty: a read that misses the main-building flag
    // finds the side building first.
    void gebaeude(const std::string& spalten, const std::string& werte) {
        sql("INSERT INTO GEBAEUDE (ID, ID_AUFTRAG, ID_VERFAHREN, HAUPTGEBAEUDE) VALUES (99, 1, 10, "
            "0)");
        // spalten and werte go into the statement as text, so they must name the same number of
        // items in the same order, and text values need their own quotes.
        sql("INSERT INTO GEBAEUDE (ID, ID_AUFTRAG, ID_VERFAHREN, HAUPTGEBAEUDE, " + spalten +
            ") VALUES (100, 1, 10, 1, " + werte + ")");
        auffrischen();
    }

    Tdm_datenbanken a;
    Tdm_datenbanken_bexo b;
};

// The "x" shows whether a call wrote a field: a missing row leaves it, a NULL column turns it into
// an empty string.
struct Adresse {
    std::string PLZ = "x", Ort = "x", Strasse = "x", HNR = "x";
};

} // namespace

TEST_F(Lesen, Get_ObjektSplitsTheHouseNumberAndReportsItsFaults) {
    // The number comes from HAUSNUMMER if it is filled, else from the end of the street; digits
    // are cut off the street either way. Instead of a number HNR can hold a code: "-2" when module
    // A finds none, "-1" when it has more than five characters. "12345" still passes, "123456"
    // does not.
    struct Case {
        const char *strasse, *hnr;
        bool karte;
        bool ergebnisA, ergebnisB;
        const char *strasseA, *hnrA, *strasseB, *hnrB;
    };
    const Case cases[] = {
        {"Am Markt 3", nullptr, false, true, true, "Am Markt ", "3", "Am Markt ", "3"},
        {"Am Markt 3", nullptr, true, true, true, "Am Markt", "3", "Am Markt ", "3"},
        {"Am Markt", nullptr, false, false, true, "Am Markt", "-2", "Am Markt", ""},
        {"Am Markt", "123456", false, false, false, "Am Markt", "-1", "Am Markt", "-1"},
        {"Ring 12", "4a", false, true, true, "Ring ", "4a", "Ring ", "4a"},
        {"Ring", "12345", false, true, true, "Ring", "12345", "Ring", "12345"},
        {"Ölgasse 12345", nullptr, false, true, true, "Ölgasse ", "12345", "Ölgasse ", "12345"},
    };
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        sql("INSERT INTO AUFTRAG (ID, POSTLEITZAHL, ORTSNAME, STRASSE, HAUSNUMMER) VALUES (:ID, "
            "'50667', 'Köln', :S, :H)",
            {{"ID", id}, {"S", c.strasse}, {"H", c.hnr ? DbValue(c.hnr) : DbValue()}});
        auffrischen();
        Adresse ra, rb;
        EXPECT_EQ(a.Get_Objekt(id, ra.PLZ, ra.Ort, ra.Strasse, ra.HNR, "18", c.karte), c.ergebnisA)
            << c.strasse;
        EXPECT_EQ(ra.Strasse, c.strasseA);
        EXPECT_EQ(ra.HNR, c.hnrA);
        // Module B keeps the blank that stood before the number, and accepts a missing number with
        // an empty HNR where module A returns false.
        EXPECT_EQ(b.Get_Objekt(id, rb.PLZ, rb.Ort, rb.Strasse, rb.HNR, "18"), c.ergebnisB)
            << c.strasse;
        EXPECT_EQ(rb.Strasse, c.strasseB);
        EXPECT_EQ(rb.HNR, c.hnrB);
        EXPECT_EQ(rb.Ort, "Köln");
    }
}

TEST_F(Lesen, Get_ObjektResultNeedsPostcodePlaceAndStreet) {
    // Order 1 has no postcode, and that fails even a map retrieval. The street of order 2 is
    // nothing but a number, so splitting leaves the street empty.
    sql("INSERT INTO AUFTRAG (ID, POSTLEITZAHL, ORTSNAME, STRASSE, HAUSNUMMER) VALUES (1, NULL, "
        "' Köln ', ' 3', NULL)");
    sql("INSERT INTO AUFTRAG (ID, POSTLEITZAHL, ORTSNAME, STRASSE, HAUSNUMMER) VALUES (2, "
        "'50667', ' Köln ', '3', NULL)");
    auffrischen();
    Adresse r;
    EXPECT_FALSE(b.Get_Objekt(1, r.PLZ, r.Ort, r.Strasse, r.HNR, "8"));
    EXPECT_EQ(r.PLZ, "");
    EXPECT_FALSE(a.Get_Objekt(1, r.PLZ, r.Ort, r.Strasse, r.HNR, "8", true));
    // Map retrieval accepts an empty street and trims the texts.
    EXPECT_TRUE(a.Get_Objekt(2, r.PLZ, r.Ort, r.Strasse, r.HNR, "8", true));
    EXPECT_EQ(r.Ort, "Köln");
    EXPECT_EQ(r.Strasse, "");
    EXPECT_FALSE(b.Get_Objekt(2, r.PLZ, r.Ort, r.Strasse, r.HNR, "8"));
    Adresse fehlt;
    EXPECT_FALSE(b.Get_Objekt(99, fehlt.PLZ, fehlt.Ort, fehlt.Strasse, fehlt.HNR, "8"));
    EXPECT_EQ(fehlt.PLZ, "x");
}

TEST_F(Lesen, Get_ObjektForBexoReadsTheContractAndNeverSplits) {
    sql("INSERT INTO VERTRAGSDATEN (ID, GR_POSTLEITZAHL, GR_ORTSNAME, GR_STRASSE, GR_HAUSNUMMER) "
        "VALUES (5, '80331', 'München', 'Weg 7', '')");
    auffrischen();
    Adresse r;
    EXPECT_TRUE(b.Get_Objekt(5, r.PLZ, r.Ort, r.Strasse, r.HNR, "4"));
    // Service "4" reads the contract's address as stored: the 7 stays in the street, and the empty
    // house number is no reason for module A to report "-2".
    EXPECT_EQ(r.Strasse, "Weg 7");
    EXPECT_EQ(r.HNR, "");
    EXPECT_TRUE(a.Get_Objekt(5, r.PLZ, r.Ort, r.Strasse, r.HNR, "4", false));
    EXPECT_EQ(r.HNR, "");
}

TEST_F(Lesen, Get_ObjektSecondFormReturnsTheStoredLocation) {
    sql("INSERT INTO AUFTRAG (ID, POSTLEITZAHL, ORTSNAME, STRASSE, HAUSNUMMER, LAT, LON, "
        "QUALITAET, NEHMESTANDORT, HASH) VALUES (1, '1', 'O', 'S 1', NULL, 50.5, 6.25, 3, 1, "
        "'h')");
    // No street: only a map retrieval finds the object by its position.
    sql("INSERT INTO AUFTRAG (ID, POSTLEITZAHL, ORTSNAME, STRASSE, HAUSNUMMER) VALUES (2, '1', "
        "'O', NULL, '7')");
    for (const bool karte : {false, true}) {
        Adresse r;
        std::string hash;
        double lat = 0, lon = 0;
        int qualitaet = 0, nehmen = 0;
        EXPECT_TRUE(a.Get_Objekt(1, r.PLZ, r.Ort, r.Strasse, r.HNR, "18", hash, lat, lon, qualitaet,
                                 nehmen, karte));
        EXPECT_EQ(hash, "h");
        EXPECT_DOUBLE_EQ(lat, 50.5);
        EXPECT_DOUBLE_EQ(lon, 6.25);
        EXPECT_EQ(qualitaet, 3);
        EXPECT_EQ(nehmen, 1);
        EXPECT_EQ(r.Strasse, karte ? "S" : "S ") << karte; // a map retrieval trims
        // Order 2 has a postcode and a place but no street, so the expected result is the flag
        // itself: true for a map retrieval, false otherwise.
        EXPECT_EQ(a.Get_Objekt(2, r.PLZ, r.Ort, r.Strasse, r.HNR, "18", hash, lat, lon, qualitaet,
                               nehmen, karte),
                  karte);
    }
}

TEST_F(Lesen, GrundstuecksartGivesCondominiumAndHeritableRight) {
    const std::pair<const char*, std::pair<bool, bool>> cases[] = {{"1", {true, false}},
                                                                   {"2", {true, false}},
                                                                   {"3", {false, true}},
                                                                   {"0", {false, false}},
                                                                   {"NULL", {false, false}}};
    int id = 0;
    for (const auto& [art, erwartet] : cases) {
        // The kind is put into the statement as text, which lets the entry "NULL" become a real
        // NULL instead of a string.
        sql("INSERT INTO AUFTRAG (ID, GRDST_ART) VALUES (" + std::to_string(++id) + ", " + art +
            ")");
        auffrischen();
        EXPECT_EQ(b.Get_WTE(id), erwartet.first) << art;
        EXPECT_EQ(a.Get_Erbbaurecht(id), erwartet.second) << art;
    }
    EXPECT_FALSE(b.Get_WTE(99));
}

TEST_F(Lesen, DecimalValuesAreRoundedWithAPoint) {
    sql("INSERT INTO VERFAHREN (ID, SACHW_VORL) VALUES (1, 1234.567)");
    sql("INSERT INTO VERFAHREN (ID, SACHW_VORL) VALUES (2, 0)");
    sql("INSERT INTO VERFAHREN (ID, SACHW_VORL) VALUES (3, -5)");
    sql("INSERT INTO VERFAHREN (ID, SACHW_VORL) VALUES (4, NULL)");
    // The double nearest to 1.005 lies slightly below it; the expected 1.01 rules out rounding
    // that plain binary value.
    sql("INSERT INTO VERFAHREN (ID, SACHW_VORL) VALUES (5, 1.005)");
    auffrischen();
    std::string v = "alt";
    EXPECT_TRUE(b.Get_VorlSachwert(1, v));
    EXPECT_EQ(v, "1234.57");
    EXPECT_TRUE(a.Get_VorlSachwert(5, v));
    EXPECT_EQ(v, "1.01");
    // Zero, negative, NULL and a missing row count alike as no value, and the caller's text stays
    // as it was.
    for (int id : {2, 3, 4, 99}) {
        std::string w = "alt";
        EXPECT_FALSE(b.Get_VorlSachwert(id, w)) << id;
        EXPECT_EQ(w, "alt");
    }
    sql("INSERT INTO BODENWERT (ID, BRW_GEW_MITTEL) VALUES (70, 415.255)");
    // Reached through ID_BODENWERT_FREI; unlike Get_Bodenwert the text has a decimal point,
    // 415.26, and no comma.
    sql("INSERT INTO BODENWERTE (ID, ID_VERFAHREN, ID_BODENWERT_FREI) VALUES (80, 1, 70)");
    auffrischen();
    EXPECT_TRUE(b.Get_AbgabenfreierBodenwert(1, v));
    EXPECT_EQ(v, "415.26");
}

TEST_F(Lesen, AreasAndRentsAreWholeNumbers) {
    // Halves go to the even neighbour: 86.5 becomes 86, 87.5 becomes 88, and 612.5 further down
    // becomes 612. The rest round to the nearest, 87.6 to 88 and 10000.4 to 10000.
    gebaeude("FLAECHE_MIETEINHEITEN, FLAECHE_MIETEINHEITEN_P, FLAECHE_MIETEINHEITEN_G, "
             "MIETE_ORT_JAHR_P, MIETE_ORT_JAHR_G, BAUJAHR, GND, RND, EBENE_DREI",
             "87.6, 86.5, 87.5, 10000.4, NULL, 1995, 80, 52, '6 WE'");
    std::string v;
    EXPECT_TRUE(b.Get_Wohnflaeche(100, v));
    EXPECT_EQ(v, "88");
    EXPECT_TRUE(a.Get_Wohnflaeche_W(100, v));
    EXPECT_EQ(v, "86");
    EXPECT_TRUE(a.Get_Gewerbeflaeche(100, v));
    EXPECT_EQ(v, "88");
    EXPECT_TRUE(a.Get_Privatemiete(100, v));
    EXPECT_EQ(v, "10000");
    std::string unveraendert = "alt";
    EXPECT_FALSE(a.Get_Gewerblichemiete(100, unveraendert));
    EXPECT_EQ(unveraendert, "alt");
    EXPECT_TRUE(b.Get_Baujahr(100, v));
    EXPECT_EQ(v, "1995");
    // The second argument selects the column, 1 for GND and 2 for RND; 3 gives false. Here the
    // main building of order 1 is looked up, while the readers above take the building's id.
    EXPECT_TRUE(b.Get_GNDRND(1, 1, v));
    EXPECT_EQ(v, "80");
    EXPECT_TRUE(b.Get_GNDRND(1, 2, v));
    EXPECT_EQ(v, "52");
    EXPECT_FALSE(b.Get_GNDRND(1, 3, unveraendert));
    EXPECT_TRUE(a.Get_WESonstAutomDaten(100, v));
    EXPECT_EQ(v, "6 WE");
    sql("INSERT INTO BEWERTUNGSEINHEIT (ID, FLAECHE) VALUES (20, 612.5)");
    sql("INSERT INTO VERFAHREN (ID, ID_BEWERTUNGSEINHEIT) VALUES (10, 20)");
    auffrischen();
    EXPECT_TRUE(b.Get_Grundstuecksflaeche(10, v));
    EXPECT_EQ(v, "612");
}

TEST_F(Lesen, CommercialShareOfTheRents) {
    // The share is g / (g + p) in percent: 30000 of 40000 gives 75, 1 of 3 gives 33. A share of 0
    // returns false but still writes "0", so the text is checked in both outcomes.
    struct Case {
        const char *g, *p;
        bool ergebnis;
        const char* text;
    };
    const Case cases[] = {
        {"30000", "10000", true, "75"}, {"0", "10000", false, "0"}, {"10000", "0", true, "100"},
        {"1", "2", true, "33"},         {"1", "7", true, "12"}, // 12.5 -> 12 (ties to even)
    };
    int id = 100;
    for (const Case& c : cases) {
        sql("INSERT INTO GEBAEUDE (ID, MIETE_ORT_JAHR_G, MIETE_ORT_JAHR_P) VALUES (" +
            std::to_string(++id) + ", " + c.g + ", " + c.p + ")");
        std::string v;
        EXPECT_EQ(a.Get_Reinertragsanteil_gewerbe_prozent(id, v), c.ergebnis) << c.g;
        EXPECT_EQ(v, c.text);
    }
    // One NULL rent is enough to raise an error instead of counting as 0, which would give 100.
    sql("INSERT INTO GEBAEUDE (ID, MIETE_ORT_JAHR_G, MIETE_ORT_JAHR_P) VALUES (200, 5, NULL)");
    std::string v;
    EXPECT_THROW(a.Get_Reinertragsanteil_gewerbe_prozent(200, v), kva::KvaError);
}

TEST_F(Lesen, CostModelOfTheBuilding) {
    sql("INSERT INTO GEBAEUDE (ID, NHK_BEGRUENDUNG) VALUES (1, 'NHK 2010')");
    // The comparison is exact: the trailing blank already makes it M_2000, as do NULL and an
    // unknown id. An empty id returns an empty text without an error, while one that is not a
    // number throws.
    sql("INSERT INTO GEBAEUDE (ID, NHK_BEGRUENDUNG) VALUES (2, 'NHK 2010 ')");
    sql("INSERT INTO GEBAEUDE (ID, NHK_BEGRUENDUNG) VALUES (3, NULL)");
    EXPECT_EQ(a.Get_NHKModell("1"), "M_2010");
    EXPECT_EQ(a.Get_NHKModell("2"), "M_2000");
    EXPECT_EQ(a.Get_NHKModell("3"), "M_2000");
    EXPECT_EQ(a.Get_NHKModell("99"), "M_2000");
    EXPECT_EQ(a.Get_NHKModell(""), "");
    EXPECT_THROW(a.Get_NHKModell("eins"), kva::KvaError);
}

TEST_F(Lesen, ClassificationForTheCostApproach) {
    // ergebnis tells what was recognised: 1 both, 2 the object type only, 3 the attachment only, 4
    // neither. With flag 0 the result is 4 too, but the texts stay untouched, whereas an
    // unrecognised text is overwritten with an empty one.
    struct Case {
        const char *zwei, *vier;
        int flag;
        int ergebnis;
        const char *objektart, *anbauart;
    };
    const Case cases[] = {
        {"Zweifamilienhaus", "Reihenmittelhaus", 1, 1, "EFH_ZHF", "REIHEN_MITTELHAUS"},
        {"Einfamilienhaus", "", 1, 2, "EFH_ZHF", ""},
        {"Mehrfamilienhaus", "freistehend", 1, 3, "", "FREISTEHEND"},
        {"Mehrfamilienhaus", "angebaut", 1, 4, "", ""},
        {"Einfamilienhaus", "freistehend", 0, 4, "alt", "alt"},
    };
    for (const Case& c : cases) {
        // gebaeude() inserts the fixed ids 99 and 100 each time, so the rows of the case before
        // have to go first.
        sql("DELETE FROM GEBAEUDE");
        gebaeude("EBENE_ZWEI, EBENE_VIER, FLAG_ASSI_BENUTZUNG",
                 std::string("'") + c.zwei + "', '" + c.vier + "', " + std::to_string(c.flag));
        std::string objektart = "alt", anbauart = "alt";
        EXPECT_EQ(b.Get_Ebenen(1, 10, objektart, anbauart), c.ergebnis) << c.zwei << c.vier;
        EXPECT_EQ(objektart, c.objektart);
        EXPECT_EQ(anbauart, c.anbauart);
    }
    std::string o = "alt", an = "alt";
    EXPECT_EQ(a.Get_Ebenen(1, 99, o, an), 0);
    EXPECT_EQ(o, "alt");
}

TEST_F(Lesen, ClassificationForTheCapitalisationRate) {
    // The number of units is EBENE_DREI without its last three characters: "12 WE" gives 12,
    // "12WE" only 1, and "sechs" leaves no number and so an empty text. ergebnis is 1 or 10 when
    // both parts are known, 3 without the type, 11 without the number, 12 without either, 7 with
    // flag 0.
    struct Case {
        const char *zwei, *drei;
        int flag, ergebnis;
        const char *objektart, *anzahl;
    };
    const Case cases[] = {
        {"Mehrfamilienhaus", "12 WE", 1, 1, "MFH", "12"},
        {"Eigentumswohnung", "12WE", 1, 1, "ETW", "1"},
        {"Eigentumswohnung", "12ÄWE", 1, 1, "ETW", "12"}, // a character, not a byte, is dropped
        {"Gemischt genutzt", "6 WE", 1, 10, "GGO", "6"},
        {"Bürogebäude", "6 WE", 1, 3, "", "6"},
        {"Mehrfamilienhaus", "WE", 1, 11, "MFH", ""},
        {"Mehrfamilienhaus", "sechs", 1, 11, "MFH", ""},
        {"Lager", "", 1, 12, "", ""},
        {"Mehrfamilienhaus", "6 WE", 0, 7, "alt", "alt"},
    };
    for (const Case& c : cases) {
        sql("DELETE FROM GEBAEUDE");
        gebaeude("EBENE_ZWEI, EBENE_DREI, FLAG_ASSI_BENUTZUNG",
                 std::string("'") + c.zwei + "', '" + c.drei + "', " + std::to_string(c.flag));
        std::string objektart = "alt", anzahl = "alt";
        EXPECT_EQ(b.Get_Ebenen_Liegenschaftszinssatz(1, 10, objektart, anzahl), c.ergebnis)
            << c.zwei << c.drei;
        EXPECT_EQ(objektart, c.objektart);
        EXPECT_EQ(anzahl, c.anzahl);
    }
}

TEST_F(Lesen, ClassificationForTheOnlineValuation) {
    gebaeude("EBENE_ZWEI, FLAG_ASSI_BENUTZUNG", "'Einfamilienhaus mit Einliegerwohnung', 1");
    std::string objektart;
    EXPECT_EQ(b.Get_OBS_Objektart(1, 10, objektart), 20);
    EXPECT_EQ(objektart, "EINFAMILIEN_WOHNHAUS_MIT_EINLIEGERWOHNUNG");
    // Order 2 has no building in this procedure, which gives 0 rather than an error.
    EXPECT_EQ(b.Get_OBS_Objektart(2, 10, objektart), 0);
}

TEST_F(Lesen, StoredAnswersOfTheMissingDataDialog) {
    std::string an = "a", au = "b", ob = "c", we = "d", ge = "e";
    EXPECT_FALSE(b.Get_FehlendeDaten(1, 10, 100, 16, an, au, ob, we, ge));
    EXPECT_EQ(an, "a");
    // Another service's row of the same building keeps its own answers.
    b.Insert_FehlendeDaten(1, 10, 100, 12, "freistehend", "einfach", "Einfamilienhaus", "1", "5");
    b.Insert_FehlendeDaten(1, 10, 100, 16, "", "mittel", "Mehrfamilienwohnhaus", "6", "");
    // The second call for service 16 updates the row of the first: "gehoben" replaces "mittel" and
    // the share 20 is added, but the empty number of units does not erase the 6.
    b.Insert_FehlendeDaten(1, 10, 100, 16, "", "gehoben", "Mehrfamilienwohnhaus", "", "20");
    EXPECT_TRUE(b.Get_FehlendeDaten(1, 10, 100, 16, an, au, ob, we, ge));
    EXPECT_EQ(an, "");
    EXPECT_EQ(au, "gehoben");
    EXPECT_EQ(ob, "Mehrfamilienwohnhaus");
    EXPECT_EQ(we, "6"); // the empty second answer kept the first
    EXPECT_EQ(ge, "20");
    EXPECT_TRUE(b.Get_FehlendeDaten(1, 10, 100, 12, an, au, ob, we, ge));
    EXPECT_EQ(std::vector<std::string>({an, au, ob, we, ge}),
              std::vector<std::string>({"freistehend", "einfach", "Einfamilienhaus", "1", "5"}));
    b.Close_Ravix();
    // Counted on the test's own connection after module B has closed: three calls, yet one row for
    // each of the two services.
    EXPECT_EQ(asInteger(rows("SELECT COUNT(*) N FROM KORVANA").first("N")), 2);
}

TEST_F(Lesen, StoredAnswersOfBexoCarryYearAndLandValue) {
    // Year and land value arrive as texts, the latter with a point, and are stored as numbers; the
    // empty number of units becomes NULL.
    b.Insert_FehlendeDatenBexo(1, 10, 100, 12, "freistehend", "mittel", "", "", "", "1972",
                               "2150.5");
    b.Close_Ravix();
    const auto r = rows("SELECT BAUJAHR, BODENWERT, ANZAHL_WG, UID FROM KORVANA");
    EXPECT_DOUBLE_EQ(*asNumber(r.first("BAUJAHR")), 1972);
    EXPECT_DOUBLE_EQ(*asNumber(r.first("BODENWERT")), 2150.5);
    EXPECT_TRUE(isNull(r.first("ANZAHL_WG")));
    EXPECT_TRUE(isNull(r.first("UID")));
    // Closed for the check above, so the module has to connect again before the next call. A year
    // that is no number throws.
    connect(b);
    EXPECT_THROW(b.Insert_FehlendeDatenBexo(1, 10, 100, 12, "", "", "", "", "", "neunzehn", "1"),
                 kva::KvaError);
}
