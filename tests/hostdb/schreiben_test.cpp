// Write-back of bought values, object identifiers, valuation results and documents.
#include <gtest/gtest.h>

#include <array>

#include "common/error.h"
#include "db_fixture.h"
#include "hostdb/db_fehler.h"
#include "hostdb/dm_datenbank.h"
#include "hostdb/dm_datenbank_bexo.h"

using namespace kva::hostdb;
using kva::testing::DbFixture;

namespace {

// Writes through the module and checks the stored rows with independent SQL. The setters share a
// pattern: they look up what is stored, then insert, update or leave the row alone, and their
// return value or exception reports the outcome. The tests therefore call them repeatedly with the
// same keys and check that rows are neither doubled nor mixed up. Tables are filled by hand first,
// since the setters depend on the links between procedures, buildings and orders.
class Schreiben : public DbFixture {
protected:
    void SetUp() override { connect(a); }
    // Reads the first cell of the first row. An empty result throws through at(), and NULL becomes
    // -999, a value no test expects, so neither can pass for a real number.
    double zahl(const std::string& statement) {
        const auto r = rows(statement);
        return asNumber(r.rows.at(0).at(0)).value_or(-999);
    }

    Tdm_datenbanken a;
};

} // namespace

TEST_F(Schreiben, BoughtValuesAreWrittenOnlyWhenTheyChange) {
    sql("INSERT INTO VERFAHREN (ID, MARKTANPASSUNG_SW) VALUES (10, 1.1)");
    sql("INSERT INTO ERTRAG (ID, ID_VERFAHREN, LIEGENSCHAFTSZINS) VALUES (1, 10, 2.5)");
    sql("INSERT INTO VWV_BODENWERT (ID, ID_VERFAHREN, VW_WE_RW_WERT_RICHTWERT) VALUES (1, 10, "
        "NULL)");
    // False means that the stored value already equals the new one and nothing was written.
    EXPECT_FALSE(a.Set_Sachwertfaktor(10, 1.1));
    EXPECT_TRUE(a.Set_Sachwertfaktor(10, 0.95));
    EXPECT_DOUBLE_EQ(zahl("SELECT MARKTANPASSUNG_SW FROM VERFAHREN"), 0.95);
    // Unchanged means equal: a difference in the third decimal place is written.
    EXPECT_TRUE(a.Set_Sachwertfaktor(10, 0.951));
    EXPECT_DOUBLE_EQ(zahl("SELECT MARKTANPASSUNG_SW FROM VERFAHREN"), 0.951);
    EXPECT_FALSE(a.Set_Liegenschaftszinssatz(10, 2.5));
    EXPECT_TRUE(a.Set_Liegenschaftszinssatz(10, 3.25));
    EXPECT_DOUBLE_EQ(zahl("SELECT LIEGENSCHAFTSZINS FROM ERTRAG"), 3.25);
    EXPECT_FALSE(a.Set_VergleichspreisETW(10, 0)); // NULL reads as 0
    EXPECT_TRUE(a.Set_VergleichspreisETW(10, 3100));
    EXPECT_DOUBLE_EQ(zahl("SELECT VW_WE_RW_WERT_RICHTWERT FROM VWV_BODENWERT"), 3100);
    // The stored value reads as 0, which differs from 1.0, so the update runs and the result is
    // true although no row changed. True is thus no proof of a stored value.
    EXPECT_TRUE(a.Set_Sachwertfaktor(99, 1.0)); // no row: reads 0, update finds nothing
}

// A write the database refuses is an error for the flow, never a quiet false.
TEST_F(Schreiben, WriteBackErrorsPassOn) {
    sql("DROP TABLE ERTRAG");
    // DbError must reach the caller, because false already stands for "unchanged".
    EXPECT_THROW(a.Set_Liegenschaftszinssatz(10, 3.0), DbError);
    sql("DROP TABLE MIETEINHEITEN");
    EXPECT_THROW(a.Set_Vergleichsmiete(10, 100, 7.0), DbError);
}

TEST_F(Schreiben, ComparableRentGoesToEveryRentalUnit) {
    sql("INSERT INTO MIETEINHEITEN (ID, ID_GEBAEUDE, MIETE_STD_QM) VALUES (1, 100, 5)");
    sql("INSERT INTO MIETEINHEITEN (ID, ID_GEBAEUDE, MIETE_STD_QM) VALUES (2, 100, 6)");
    sql("INSERT INTO MIETEINHEITEN (ID, ID_GEBAEUDE, MIETE_STD_QM) VALUES (3, 101, 6)");
    EXPECT_TRUE(a.Set_Vergleichsmiete(10, 100, 8.4));
    // Units 1 and 2 belong to building 100 and get 8.4. Unit 3 in building 101 keeps its 6, so the
    // sum is 22.8; an update without the building filter would give 25.2.
    EXPECT_DOUBLE_EQ(zahl("SELECT SUM(MIETE_STD_QM) FROM MIETEINHEITEN"), 8.4 + 8.4 + 6);
}

// The four keys hold different values, and a lookup with any one of them changed finds nothing.
TEST_F(Schreiben, ObjectIdentifierIsInsertedOnceAndThenUpdated) {
    // "-1" is the answer for "no identifier", both when the row is missing and when its identifier
    // is NULL.
    EXPECT_EQ(a.Get_UID(10, 100, 1, 7), "-1");
    // Set_UID takes the keys as text, in the same order as the numbers of Get_UID: procedure,
    // building, order, service.
    a.Set_UID("10", "100", "1", "7", "uid-1");
    EXPECT_EQ(a.Get_UID(10, 100, 1, 7), "uid-1");
    a.Set_UID("10", "100", "1", "7", "uid-2");
    EXPECT_EQ(a.Get_UID(10, 100, 1, 7), "uid-2");
    // The second call with the same four keys replaced the identifier instead of adding a row.
    EXPECT_DOUBLE_EQ(zahl("SELECT COUNT(*) FROM KORVANA"), 1);
    const auto r =
        rows("SELECT ID_VERFAHREN, ID_GEBAEUDE, ID_AUFTRAG, DIENSTLEISTUNG FROM KORVANA");
    EXPECT_EQ(asInteger(r.first("ID_VERFAHREN")), 10);
    EXPECT_EQ(asInteger(r.first("ID_GEBAEUDE")), 100);
    EXPECT_EQ(asInteger(r.first("ID_AUFTRAG")), 1);
    EXPECT_EQ(asInteger(r.first("DIENSTLEISTUNG")), 7);
    // Four rows change one key each. The last two swap values between positions, which would be
    // found if the query mixed up its columns.
    for (const std::array<int, 4>& k :
         {std::array{11, 100, 1, 7}, std::array{10, 101, 1, 7}, std::array{10, 100, 2, 7},
          std::array{10, 100, 1, 8}, std::array{100, 10, 1, 7}, std::array{10, 7, 1, 100}}) {
        EXPECT_EQ(a.Get_UID(k[0], k[1], k[2], k[3]), "-1") << k[0] << k[1] << k[2] << k[3];
    }
    // Another order makes another object, so this adds an identifier and leaves the first one
    // alone.
    a.Set_UID("10", "100", "2", "7", "uid-3");
    EXPECT_EQ(a.Get_UID(10, 100, 1, 7), "uid-2");
    EXPECT_EQ(a.Get_UID(10, 100, 2, 7), "uid-3");
    sql("INSERT INTO KORVANA (ID_AUFTRAG, ID_VERFAHREN, ID_GEBAEUDE, DIENSTLEISTUNG) VALUES (1, "
        "10, 100, 8)");
    EXPECT_EQ(a.Get_UID(10, 100, 1, 8), "-1"); // NULL identifier
    a.Set_UID("10", "100", "1", "8", "uid-8");
    EXPECT_EQ(a.Get_UID(10, 100, 1, 8), "uid-8");
    EXPECT_EQ(a.Get_UID(10, 100, 1, 7), "uid-2"); // the other service's row keeps its own
    EXPECT_THROW(a.Set_UID("zehn", "100", "1", "7", "x"), kva::KvaError);
}

TEST_F(Schreiben, ValuationResultsPerPartialPlot) {
    // Results are stored per partial plot, which is reached in two steps: procedure 10 ->
    // valuation unit 20 -> plot 30. Procedure 11 points to a unit that doesn't exist, and
    // procedure 12 to one without a plot, so both calls return false and store nothing.
    sql("INSERT INTO BEWERTUNGSEINHEIT (ID, ID_TEILGRUNDSTUECK) VALUES (20, 30)");
    sql("INSERT INTO VERFAHREN (ID, ID_BEWERTUNGSEINHEIT) VALUES (10, 20)");
    sql("INSERT INTO VERFAHREN (ID, ID_BEWERTUNGSEINHEIT) VALUES (11, 99)");
    sql("INSERT INTO BEWERTUNGSEINHEIT (ID, ID_TEILGRUNDSTUECK) VALUES (21, NULL)");
    sql("INSERT INTO VERFAHREN (ID, ID_BEWERTUNGSEINHEIT) VALUES (12, 21)");
    EXPECT_FALSE(a.Set_OBS_Werte(11, "1", "2", "3"));
    EXPECT_FALSE(a.Set_OBS_Werte(12, "1", "2", "3"));
    EXPECT_DOUBLE_EQ(zahl("SELECT COUNT(*) FROM KORVANA_OBS"), 0);
    EXPECT_TRUE(a.Set_OBS_Werte(10, "350000.5", "2500.25", "349000"));
    // The plot already has its row, so the second call overwrites the three values and the count
    // stays at one.
    EXPECT_TRUE(a.Set_OBS_Werte(10, "360000", "2600.75", "359000"));
    const auto r = rows("SELECT ID_TGS, E_M_M, E_M_M_Q, E_M_M_R FROM KORVANA_OBS");
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(asInteger(r.first("ID_TGS")), 30);
    EXPECT_DOUBLE_EQ(*asNumber(r.first("E_M_M")), 360000);
    EXPECT_DOUBLE_EQ(*asNumber(r.first("E_M_M_Q")), 2600.75);
    EXPECT_DOUBLE_EQ(*asNumber(r.first("E_M_M_R")), 359000);
    // A text that is no number is reported by false here, while Set_UID throws for a bad key.
    EXPECT_FALSE(a.Set_OBS_Werte(10, "360000", "kein Wert", "1"));
}

TEST_F(Schreiben, DocumentRegisteredTwiceKeepsItsKey) {
    // Path and order together identify a document. The second call updates the first row under its
    // old key, and the third, with the same path but order 2, creates a row of its own.
    EXPECT_TRUE(a.InDokManagerSpeichern("/ablage/Beleg.pdf", "Transaktionsnachweis",
                                        "23.12.2026 10:11:12", "Korvana", 1, 6, 18));
    EXPECT_TRUE(a.InDokManagerSpeichern("/ablage/Beleg.pdf", "Karte", "24.12.2026 08:00:00",
                                        "Korvana", 1, 3, 18));
    EXPECT_TRUE(a.InDokManagerSpeichern("/ablage/Beleg.pdf", "andere Akte", "24.12.2026", "Korvana",
                                        2, 8, 18));
    const auto r = rows("SELECT ID, DATEIBESCHREIBUNG, DOKUMENTEN_TYP, ERSTELLT_AM, MODUL_NR, "
                        "ERSTELLT_DURCH FROM DOKUMENTENMANAGER WHERE ID_AUFTRAG = 1");
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(asInteger(r.first("ID")), 1);
    EXPECT_EQ(asText(r.first("DATEIBESCHREIBUNG")), "Karte");
    EXPECT_EQ(asInteger(r.first("DOKUMENTEN_TYP")), 3);
    EXPECT_EQ(asText(r.first("ERSTELLT_AM")), "24.12.2026 08:00:00");
    EXPECT_EQ(asInteger(r.first("MODUL_NR")), 18);
    EXPECT_EQ(asText(r.first("ERSTELLT_DURCH")), "Korvana");
    // The highest key is 2, so the repeated registration of the first document used up no key.
    EXPECT_DOUBLE_EQ(zahl("SELECT MAX(ID) FROM DOKUMENTENMANAGER"), 2);
}

TEST_F(Schreiben, NamesThatDifferOnlyInTrailingBlanksAreTwoDocuments) {
    // SQL comparisons may pad texts with blanks and treat the two paths as equal, so the lookup
    // has to tell them apart exactly. The third call must find the second row: "mit" becomes
    // "mit2" and "ohne" stays.
    EXPECT_TRUE(
        a.InDokManagerSpeichern("/ablage/a.pdf", "ohne", "24.12.2026", "Korvana", 1, 6, 18));
    EXPECT_TRUE(
        a.InDokManagerSpeichern("/ablage/a.pdf ", "mit", "24.12.2026", "Korvana", 1, 6, 18));
    EXPECT_TRUE(
        a.InDokManagerSpeichern("/ablage/a.pdf ", "mit2", "24.12.2026", "Korvana", 1, 6, 18));
    const auto r = rows("SELECT PFAD_DATEINAME, DATEIBESCHREIBUNG FROM DOKUMENTENMANAGER "
                        "ORDER BY ID");
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(asText(r.value(0, "PFAD_DATEINAME")), "/ablage/a.pdf");
    EXPECT_EQ(asText(r.value(0, "DATEIBESCHREIBUNG")), "ohne");
    EXPECT_EQ(asText(r.value(1, "PFAD_DATEINAME")), "/ablage/a.pdf ");
    EXPECT_EQ(asText(r.value(1, "DATEIBESCHREIBUNG")), "mit2");
}

TEST_F(Schreiben, DocumentWithAnUnreadableDateIsAnError) {
    // The creation time comes in as local text and must be readable as a date; otherwise the call
    // throws rather than returning false.
    EXPECT_THROW(a.InDokManagerSpeichern("x.pdf", "d", "gestern", "Korvana", 1, 6, 18),
                 kva::KvaError);
}
