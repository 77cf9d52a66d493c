// Rounding, house-number split, mappings and the range check: pure rules without a database.
#include <gtest/gtest.h>

#include "common/error.h"
#include "hostdb/OV_Mathe.h"
#include "hostdb/datum_text.h"
#include "hostdb/dm_datenbank.h"
#include "hostdb/dm_datenbank_bexo.h"
#include "hostdb/hausnummer.h"
#include "hostdb/mappings.h"

using namespace kva::hostdb;

// Checks the calculation and text rules that need no connection: rounding, splitting, code
// mappings, input ranges, product names and date texts. Most tests walk a table of cases and
// stream the input into the failure message, so a failing row can be identified. The range check
// runs on unconnected objects of both module classes, because they share the rules except for one.
// Date texts are tested for reading, for writing and for the round trip between the two.
TEST(OV_Mathe, RundenDecidesTiesOnThePrintedDigits) {
    struct Case {
        int n;
        double x, expected;
    };
    // n is the number of decimal places. Rounding the binary value would turn 1.005 into 1.00 and
    // 2.675 into 2.67, so the tie has to be decided on the decimal text.
    const Case cases[] = {
        {2, 1.005, 1.01},   // binary 1.00499999... prints as 1.005
        {2, 2.675, 2.68},   // binary 2.67499999...
        {2, -1.005, -1.01}, // ties away from zero
        {2, 1234.567, 1234.57}, {0, 0.5, 1.0},   {0, 2.5, 3.0}, // not to even
        {2, 0.004, 0.0},        {1, 9.96, 10.0},                // carry into a new digit
        {2, 1e-7, 0.0},         {3, 12.0, 12.0},
    };
    for (const Case& c : cases) {
        // The comparison tolerates a few units in the last place, since values such as 1.01 have
        // no exact binary form.
        EXPECT_DOUBLE_EQ(Runden(c.n, c.x), c.expected) << c.n << " " << c.x;
    }
}

TEST(OV_Mathe, RundenMultRoundsBothFactorsAndTheProduct) {
    // 100.005 -> 100.01; 1.105 -> 1.11 (decimal tie); 100.01 * 1.11 = 111.0111 -> 111.01
    EXPECT_DOUBLE_EQ(RundenMult(2, 1.105, 100.005), 111.01);
    EXPECT_DOUBLE_EQ(RundenMult(2, 1.0, 415.255), 415.26);
}

// The magnitude must lie strictly below 0.00001: -0.000009 counts as zero, the limit itself does
// not, and -1 shows that the sign is dropped before comparing.
TEST(OV_Mathe, IstNull) {
    EXPECT_TRUE(IstNull(0.000001));
    EXPECT_TRUE(IstNull(-0.000009));
    EXPECT_FALSE(IstNull(0.00001));
    EXPECT_FALSE(IstNull(-1));
}

TEST(Hausnummer, SplitsAtTheFirstDigit) {
    struct Case {
        const char *text, *strasse, *nummer;
    };
    // The blank before the number stays with the street, so both parts joined give the input
    // again. The first digit decides even inside a name: "Straße des 17. Juni 4" is cut before
    // "17", not before "4".
    const Case cases[] = {
        {"Hauptstraße 12a", "Hauptstraße ", "12a"},
        {"Am Markt 3", "Am Markt ", "3"},
        {"Marktplatz", "Marktplatz", ""},
        {"", "", ""},
        {"7b", "", "7b"},
        {"Straße des 17. Juni 4", "Straße des ", "17. Juni 4"},
        {"Ⅻ Platz 5", "Ⅻ Platz ", "5"}, // a roman numeral is no digit
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Trenne_Hausnummer(c.text, HausnummerTeil::Strasse), c.strasse) << c.text;
        EXPECT_EQ(Trenne_Hausnummer(c.text, HausnummerTeil::Hausnummer), c.nummer) << c.text;
    }
}

TEST(Mappings, ContainsRulesFirstMatchWins) {
    using Fn = std::string (*)(const std::string&);
    // The mappings share one signature, so a function pointer lets a single table cover them all.
    struct Case {
        Fn fn;
        const char *text, *code;
    };
    // Rule order matters wherever one text contains another rule's word. "Einfamilienwohnhaus mit
    // Einliegerwohnung" also contains "Einfamilienwohnhaus", so the longer rule has to be tried
    // first or its code could never be returned. An empty code means that no rule matched.
    const Case cases[] = {
        {Mapping_Objektart, "Zweifamilienhaus", "EFH_ZHF"},
        {Mapping_Objektart, "Einfamilienhaus", "EFH_ZHF"},
        {Mapping_Objektart, "Mehrfamilienhaus", ""},
        {Mapping_Objektart, "einfamilienhaus", ""}, // case-sensitive
        {Mapping_Objektart_Liegenschaftszinssatz, "Mehrfamilienwohnhaus", "MFH"},
        {Mapping_Objektart_Liegenschaftszinssatz, "Eigentumswohnung", "ETW"},
        {Mapping_Objektart_Liegenschaftszinssatz, "Gemischt genutztes Objekt", "GGO"},
        {Mapping_Objektart_Liegenschaftszinssatz, "Mehrfamilien-Eigentum", "MFH"},
        {Mapping_OBS_Objektart, "Einfamilienwohnhaus mit Einliegerwohnung",
         "EINFAMILIEN_WOHNHAUS_MIT_EINLIEGERWOHNUNG"},
        {Mapping_OBS_Objektart, "Einfamilienwohnhaus", "EINFAMILIEN_WOHNHAUS"},
        {Mapping_OBS_Objektart, "Dreifamilienwohnhaus", "DREIFAMILIEN_WOHNHAUS"},
        {Mapping_OBS_Objektart, "unbebautes Grundstück", "UNBEBAUTE_GRUNDST"},
        {Mapping_OBS_Objektart, "Einliegerwohnung", ""},
        {Mapping_Anbauart, "Doppelhaushälfte", "DOPPELHAUS"},
        {Mapping_Anbauart, "Reihenendhaus", "REIHEN_ENDHAUS"},
        {Mapping_Anbauart, "Reihenmittelhaus", "REIHEN_MITTELHAUS"},
        {Mapping_Anbauart, "Freistehend", ""},
        // Texts that contain two rules' words: the earlier rule wins.
        {Mapping_Objektart_Liegenschaftszinssatz, "Gemischt genutztes Mehrfamilienhaus", "MFH"},
        {Mapping_Objektart_Liegenschaftszinssatz, "Gemischt genutztes Eigentum", "ETW"},
        {Mapping_OBS_Objektart, "Einfamilien- oder Zweifamilienwohnhaus", "EINFAMILIEN_WOHNHAUS"},
        {Mapping_OBS_Objektart, "Zweifamilien- oder Dreifamilienwohnhaus", "ZWEIFAMILIEN_WOHNHAUS"},
        {Mapping_OBS_Objektart, "Dreifamilienhaus mit Eigentum", "DREIFAMILIEN_WOHNHAUS"},
        {Mapping_OBS_Objektart, "Eigentumswohnung im Mehrfamilienhaus", "EIGENTUMSWOHNUNG"},
        {Mapping_OBS_Objektart, "Mehrfamilienhaus, Grundstück unbebaut", "MEHRFAMILIEN_WOHNHAUS"},
        {Mapping_Anbauart, "freistehendes Doppelhaus", "FREISTEHEND"},
        {Mapping_Anbauart, "Doppelhaus oder Reihenendhaus", "DOPPELHAUS"},
        {Mapping_Anbauart, "Reihenendhaus oder Reihenmittelhaus", "REIHEN_ENDHAUS"},
        {Mapping_Ausstattung, "stark gehoben", "STARK_GEHOBEN"},
        {Mapping_Ausstattung, "mittel ", ""}, // equality, not containment
        {Mapping_Geschosslage, "UG", "UNTERGESCHOSS"},
        {Mapping_Geschosslage, "EG", "ERDGESCHOSS"},
        {Mapping_Geschosslage, "1.G", "OBERGESCHOSS_1"},
        {Mapping_Geschosslage, "8.G", "OBERGESCHOSS_8"},
        {Mapping_Geschosslage, "9.G", ""},
        {Mapping_Geschosslage, "0.G", ""},
        {Mapping_Modernisierung, "überwiegend modernisiert", "UEBERWIEGEND_MODERNISIERT"},
        {Mapping_Modernisierung, "mittlerer grad", "MITTLERER_GRAD"},
        {Mapping_Modernisierung, "Mittlerer Grad", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.fn(c.text), c.code) << c.text;
    }
}

TEST(CheckEingabebereiche_LZS, RulesInOrderWithInclusiveBounds) {
    Tdm_datenbanken_bexo b;
    Tdm_datenbanken a;
    // The numbers follow the parameter order of the check: total and remaining useful life,
    // residential units, living area, commercial share.
    struct Case {
        const char* objektart;
        double gnd, rnd, we, wfl, gew;
        const char* meldungBeginn; // nullptr: passes
        // Marks rows that the bexo class rejects and the other class accepts, which has no rule
        // for the commercial share.
        bool nurModulB = false;
    };
    // The rows pin these ranges: both useful lives and the units 1 to 100, the living area 1 to
    // 99999 for ETW, the commercial share 1 to 99 for GGO. The first violated rule supplies the
    // message: with 101, 0 and 0 it is the total useful life. The first row passes with a
    // remaining life of 100 and a total of 1, so the two are not compared with each other. An
    // empty type and EFH_ZHF are not checked at all.
    const Case cases[] = {
        {"MFH", 1, 100, 100, 0, 0, nullptr},
        {"MFH", 0, 50, 5, 100, 50, "Die Gesamtnutzungsdauer"},
        {"MFH", 101, 0, 0, 0, 0, "Die Gesamtnutzungsdauer"},
        {"ETW", 80, 0, 5, 100, 50, "Die Restnutzungsdauer"},
        {"ETW", 80, 40, 101, 100, 50, "Die Anzahl der Wohneinheiten"},
        {"ETW", 80, 40, 1, 0, 50, "Die Wohnfläche"},
        {"ETW", 80, 40, 1, 99999, 0, nullptr},
        {"GGO", 80, 40, 5, 0, 0, "Der Gewerbeanteil", true},
        {"GGO", 80, 40, 5, 0, 99, nullptr},
        {"", 0, 0, 0, 0, 0, nullptr},
        {"EFH_ZHF", 0, 0, 0, 0, 0, nullptr},
        // Both bounds of every range belong to it; one step outside is outside.
        {"MFH", 50, 1, 1, 0, 0, nullptr},
        {"MFH", 50, 40, 0, 0, 0, "Die Anzahl der Wohneinheiten"},
        {"ETW", 80, 101, 1, 1, 0, "Die Restnutzungsdauer"},
        {"ETW", 80, 40, 1, 1, 0, nullptr},
        {"ETW", 80, 40, 1, 100000, 0, "Die Wohnfläche"},
        {"GGO", 80, 40, 5, 0, 1, nullptr},
        {"GGO", 80, 40, 5, 0, 100, "Der Gewerbeanteil", true},
    };
    for (const Case& c : cases) {
        // The preset text shows that a passing check leaves the caller's message untouched.
        std::string meldung = "unverändert";
        const bool ok =
            b.CheckEingabebereiche_LZS(meldung, 255, c.gnd, c.rnd, c.we, c.wfl, c.gew, c.objektart);
        EXPECT_EQ(ok, c.meldungBeginn == nullptr) << c.objektart << c.gnd;
        if (c.meldungBeginn) {
            // rfind with position 0 can match just at the start, which makes it a prefix test.
            EXPECT_EQ(meldung.rfind(c.meldungBeginn, 0), 0u) << meldung;
            EXPECT_NE(meldung.find("Abruf der Daten aus dem Korvana nicht möglich."),
                      std::string::npos);
        } else {
            EXPECT_EQ(meldung, "unverändert");
        }
        std::string meldungA;
        // Module A must pass where the row passes anyway or where the broken rule exists in module
        // B alone.
        EXPECT_EQ(a.CheckEingabebereiche_LZS(meldungA, 255, c.gnd, c.rnd, c.we, c.wfl, c.gew,
                                             c.objektart),
                  c.meldungBeginn == nullptr || c.nurModulB)
            << "module A " << c.objektart;
    }
}

TEST(CheckEingabebereiche_LZS, MessageIsCutToTheBufferInCharacters) {
    Tdm_datenbanken_bexo b;
    std::string meldung;
    // A living area of 0 breaks the ETW rule. The limit of 18 counts characters: the expected text
    // has 19 bytes in UTF-8, and a cut by bytes would lose the final "e".
    EXPECT_FALSE(b.CheckEingabebereiche_LZS(meldung, 18, 80, 40, 1, 0, 0, "ETW"));
    EXPECT_EQ(meldung, "Die Wohnfläche lie"); // "ä" counts as one character
}

TEST(Produktnamen, KnownIdsAndGaps) {
    EXPECT_EQ(Tdm_datenbanken::getProduktName("20"), "Liegenschaftskarte");
    EXPECT_EQ(Tdm_datenbanken::getProduktName("26"), "Übersichtskarte");
    EXPECT_EQ(Tdm_datenbanken::getProduktName("46"), "Preisspiegel Wohnmieten");
    // Numeric ids without a product give an empty name, whereas text that is no number throws.
    for (const char* leer : {"21", "33", "35", "38", "45", "99"}) {
        EXPECT_EQ(Tdm_datenbanken::getProduktName(leer), "") << leer;
    }
    EXPECT_THROW(Tdm_datenbanken::getProduktName("Karte"), kva::KvaError);
}

// Unlike Runden, which sends ties away from zero, this goes to the even neighbour: 86.5 -> 86 but
// 87.5 -> 88. A result of zero carries no minus sign, as -0.4 shows.
TEST(Ganzzahl, TiesToEven) {
    EXPECT_EQ(ganzzahlText(87.6), "88");
    EXPECT_EQ(ganzzahlText(86.5), "86");
    EXPECT_EQ(ganzzahlText(87.5), "88");
    EXPECT_EQ(ganzzahlText(-2.5), "-2");
    EXPECT_EQ(ganzzahlText(-0.4), "0");
    EXPECT_EQ(ganzzahlText(1e20), "100000000000000000000"); // beyond 64-bit integers
}

TEST(Datum, LocalTextsAreReadAlongTheFormats) {
    kva::Locale german = kva::Locale::german();
    // Copied from the German locale, so just the two formats set below differ.
    kva::Locale us = german;
    us.shortDateFormat = "M/d/yyyy";
    us.longTimeFormat = "h:mm:ss tt";
    struct Case {
        const kva::Locale* locale;
        const char* text;
        std::optional<DbTimestamp> expected;
    };
    // The whole text must fit: a missing time means midnight, but a time without seconds, a
    // trailing letter or day 32 is refused. On the 12-hour clock 12 AM is hour 0 and 1 PM is hour
    // 13.
    const Case cases[] = {
        {&german, "23.12.2026 10:11:12", DbTimestamp{2026, 12, 23, 10, 11, 12}},
        {&german, "01.02.2026", DbTimestamp{2026, 2, 1, 0, 0, 0}},
        {&us, "12/23/2026 1:05:09 PM", DbTimestamp{2026, 12, 23, 13, 5, 9}},
        {&us, "12/23/2026 12:00:00 AM", DbTimestamp{2026, 12, 23, 0, 0, 0}},
        {&german, "gestern", std::nullopt},
        {&german, "32.12.2026", std::nullopt},
        {&german, "23.12.2026 10:11", std::nullopt},
        {&german, "23.12.2026x", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseDatumZeit(*c.locale, c.text), c.expected) << c.text;
    }
    EXPECT_EQ(formatDatumZeit(german, {2026, 2, 3, 4, 5, 6}), "03.02.2026 04:05:06");
}

// The creation time of a document is written as local text and read back into the database's
// timestamp: on a 12-hour clock too (an English Windows), around noon and midnight.
TEST(Datum, LocalTextsReadBackWhatWasWritten) {
    kva::Locale us = kva::Locale::german();
    us.shortDateFormat = "M/d/yyyy";
    us.longTimeFormat = "h:mm:ss tt";
    kva::Locale kurz = us;
    // A single "t" writes just the first letter of the AM/PM mark, so 12:30 ends in "P".
    kurz.longTimeFormat = "hh:mm t";
    EXPECT_EQ(formatDatumZeit(us, {2026, 12, 23, 13, 5, 9}), "12/23/2026 1:05:09 PM");
    EXPECT_EQ(formatDatumZeit(us, {2026, 12, 23, 0, 5, 9}), "12/23/2026 12:05:09 AM");
    EXPECT_EQ(formatDatumZeit(kurz, {2026, 12, 23, 12, 30, 0}), "12/23/2026 12:30 P");
    for (const kva::Locale& locale : {kva::Locale::german(), us}) {
        // Just after midnight, noon, an afternoon hour and the last second of the day are where a
        // wrong 12-hour conversion shows. The 4th of January also reveals swapped day and month
        // and needs one-digit fields in the US format.
        for (const DbTimestamp& t :
             {DbTimestamp{2026, 12, 23, 0, 5, 9}, DbTimestamp{2026, 12, 23, 12, 0, 0},
              DbTimestamp{2026, 1, 4, 13, 4, 30}, DbTimestamp{2026, 1, 4, 23, 59, 59}}) {
            EXPECT_EQ(parseDatumZeit(locale, formatDatumZeit(locale, t)), t)
                << formatDatumZeit(locale, t);
        }
    }
}
