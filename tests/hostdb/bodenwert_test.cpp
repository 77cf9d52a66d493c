// The land value from the procedure's land-value tables, the partial-area choice and Bexo's
// standard land value.
#include <gtest/gtest.h>

#include "common/error.h"
#include "db_fixture.h"
#include "hostdb/dm_datenbank.h"
#include "hostdb/dm_datenbank_bexo.h"

using namespace kva::hostdb;
using kva::dialogs::BodenwertWahl;
using kva::testing::DbFixture;

namespace {

// Connects both modules to the test's one job database, while sql() arranges rows over a third
// connection. The ids for partial area t are fixed offsets: free value t + 1000, its standard
// value t + 3000, adjustment t + 4000, building land value t + 5000. Some tests address them
// directly, such as 5060 for t = 60.
class Bodenwert : public DbFixture {
protected:
    void SetUp() override {
        connect(a);
        connect(b);
    }
    // One partial area t of procedure 10 with its free land value c (BL_ART blArt) and c's
    // standard land value d, optionally adjusted. The building land column points at a land
    // value of its own with the same kind but other numbers, so that reading the wrong column
    // shows.
    void teilflaeche(int t, int lfdnr, int blArt, double mittel, double relativ,
                     const char* vggAnbauart = "freistehend") {
        sql("INSERT INTO BODENWERT_TF (ID, ID_VERFAHREN, BEZEICHNUNG, ANGEP_BW, SELBSTNUTZ, "
            "LFDNR) VALUES (:T, 10, :NAME, 111.5, 0, :LFD)",
            {{"T", t}, {"NAME", "Teil " + std::to_string(t)}, {"LFD", lfdnr}});
        bodenwert(t + 1000, blArt, mittel, relativ, vggAnbauart);
        bodenwert(t + 5000, blArt, mittel + 1000, relativ + 1000, vggAnbauart);
        sql("INSERT INTO BODENWERTE (ID, ID_VERFAHREN, ID_BODENWERT_TF, ART_BODENWERT, "
            "ID_BODENWERT_FREI, ID_BAUREIFES_LAND) VALUES (:ID, 10, :T, 1, :C, :L)",
            {{"ID", t + 2000}, {"T", t}, {"C", t + 1000}, {"L", t + 5000}});
        // Module B reads in a transaction of its own; without ending it here the rows just
        // inserted would stay out of its sight.
        b.Commit_Updates();
    }
    // A land value c with its standard land value (id c + 2000).
    void bodenwert(int c, int blArt, double mittel, double relativ, const char* vggAnbauart) {
        sql("INSERT INTO BODENWERT (ID, BL_ART, BRW_GEW_MITTEL, BW_RELATIV, VGG_ANBAUART) VALUES "
            "(:C, :ART, :M, :R, :V)",
            {{"C", c}, {"ART", blArt}, {"M", mittel}, {"R", relativ}, {"V", vggAnbauart}});
        // The fixed attachment type differs from the default "freistehend", so the attachment
        // factor applies unless a test passes an empty type.
        sql("INSERT INTO BODENRICHTWERT (ID, ID_BODENWERT, ANBAUART, RICHTWERT) VALUES (:D, :C, "
            "'Doppelhaus', 390)",
            {{"D", c + 2000}, {"C", c}});
    }
    void anpassung(int t, double frei) {
        // Hangs on t + 3000, the standard value of the free land value; the building land's own
        // one, t + 7000, gets no adjustment.
        sql("INSERT INTO BODENRICHTWERT_ANPASSUNG (ID, ID_BODENRICHTWERT, BRW_ANP_BA_FREI, "
            "LAGE_PROZ, STICHTAG_PROZ, ANBAUART_PROZ, GROESSE_PROZ, GFZ_PROZ) VALUES (:ID, :D, "
            ":F, 1.105, 1.02, 0.95, 1.01, 0.98)",
            {{"ID", t + 4000}, {"D", t + 3000}, {"F", frei}});
        b.Commit_Updates();
    }
    bool beide(std::string& va, std::string& vb, const char* modul = "18") {
        const bool ra = a.Get_Bodenwert(10, 1, va, modul);
        const bool rb = b.Get_Bodenwert(10, 1, vb, modul);
        // Only the success flag has to agree. The texts are left to the caller, since the modules
        // may differ there, as they do for the relative value.
        EXPECT_EQ(ra, rb);
        return ra;
    }

    Tdm_datenbanken a;
    Tdm_datenbanken_bexo b;
};

} // namespace

TEST_F(Bodenwert, WeightedMeanOfTheOnlyPartialArea) {
    teilflaeche(60, 1, 3, 415.25, 99);
    std::string va, vb;
    EXPECT_TRUE(beide(va, vb));
    EXPECT_EQ(va, "415,25"); // general format in the local (German) format
    EXPECT_EQ(vb, "415,25");
}

TEST_F(Bodenwert, RelativeValueOnlyInModuleA) {
    // For kind 2 module A answers with BW_RELATIV and module B stays with the weighted mean, so
    // the two calls are checked apart instead of through beide().
    teilflaeche(60, 1, 2, 415.25, 300.5);
    std::string va, vb;
    EXPECT_TRUE(a.Get_Bodenwert(10, 1, va, "18"));
    EXPECT_TRUE(b.Get_Bodenwert(10, 1, vb, "18"));
    EXPECT_EQ(va, "300,5");
    EXPECT_EQ(vb, "415,25");
}

TEST_F(Bodenwert, AdjustedStandardLandValueIsRoundedStepByStep) {
    teilflaeche(60, 1, 1, 415.25, 0);
    // Rounding only once at the end would give 423.93 instead of 425.86, so the test pins the
    // rounding of the factor and of each intermediate product.
    anpassung(60, 400.005);
    // 400.01 * 1.11 (1.105 rounded) = 444.0111 -> 444.01; * 1.02 = 452.8902 -> 452.89;
    // attachment types differ: * 0.95 = 430.2455 -> 430.25; * 1.01 = 434.5525 -> 434.55;
    // * 0.98 = 425.859 -> 425.86
    std::string va, vb;
    EXPECT_TRUE(beide(va, vb));
    EXPECT_EQ(va, "425,86");
    EXPECT_EQ(vb, "425,86");
}

TEST_F(Bodenwert, AdjustedWithoutAttachmentDifferenceAndZeroFallsBackToTheStandardValue) {
    // With an empty attachment type the chain stops after the first two factors: 400.01 * 1.11 =
    // 444.01, * 1.02 = 452.89. The size and GFZ factors are left out together with the attachment
    // factor.
    teilflaeche(60, 1, 1, 415.25, 0, "");
    anpassung(60, 400.005);
    std::string va, vb;
    EXPECT_TRUE(beide(va, vb));
    EXPECT_EQ(va, "452,89");
    sql("UPDATE BODENRICHTWERT_ANPASSUNG SET BRW_ANP_BA_FREI = 0");
    b.Commit_Updates();
    EXPECT_TRUE(beide(va, vb));
    EXPECT_EQ(va, "390");
}

// The kind of land value picks the column of the partial area's row; whether the standard
// land value is adjusted follows the building land's row alone.
TEST_F(Bodenwert, KindOfLandValuePicksItsColumnAndBuildingLandDecidesTheAdjustment) {
    teilflaeche(60, 1, 3, 100, 0);
    bodenwert(7060, 3, 300, 0, "freistehend");
    // The row now points at three land values with the means 100, 300 and 1100, one for each
    // ART_BODENWERT from 1 to 3; 0 falls back to the free value like 1.
    sql("UPDATE BODENWERTE SET ID_BODENWERT_NUTZ = 7060");
    struct Fall {
        int art;
        const char* wert;
    };
    for (const Fall& fall : {Fall{1, "100"}, Fall{2, "300"}, Fall{3, "1100"}, Fall{0, "100"}}) {
        sql("UPDATE BODENWERTE SET ART_BODENWERT = :A", {{"A", fall.art}});
        b.Commit_Updates();
        std::string va, vb;
        EXPECT_TRUE(beide(va, vb)) << fall.art;
        EXPECT_EQ(va, fall.wert) << fall.art;
    }
    sql("UPDATE BODENWERTE SET ART_BODENWERT = 1");
    anpassung(60, 400.005);
    // Only the building land's row 5060 becomes kind 1, the free value 1060 keeps kind 3. The
    // result is still the free value's adjusted standard value, by the same steps as for 425.86
    // above.
    sql("UPDATE BODENWERT SET BL_ART = 1 WHERE ID = 5060");
    b.Commit_Updates();
    std::string va, vb;
    EXPECT_TRUE(beide(va, vb));
    EXPECT_EQ(va, "425,86");
    sql("UPDATE BODENWERT SET BL_ART = CASE ID WHEN 5060 THEN 3 ELSE 1 END");
    b.Commit_Updates();
    EXPECT_TRUE(beide(va, vb));
    EXPECT_EQ(va, "100");
}

TEST_F(Bodenwert, MissingTinyAndNegativeValuesGiveFalse) {
    std::string va = "alt", vb = "alt";
    EXPECT_FALSE(beide(va, vb)); // no partial area at all
    // 0.000001 is above zero but still counts as missing, so the lower bound is not a plain test
    // for zero.
    teilflaeche(60, 1, 3, 0.000001, 0);
    EXPECT_FALSE(beide(va, vb));
    sql("UPDATE BODENWERT SET BRW_GEW_MITTEL = -10");
    b.Commit_Updates();
    EXPECT_FALSE(beide(va, vb));
    EXPECT_EQ(va, "alt");
    EXPECT_EQ(vb, "alt");
}

TEST_F(Bodenwert, BexoTakesTheStandardLandValueOfTheContract) {
    // The rows' ids differ from their contracts: row 2 belongs to contract 3, not to contract 2.
    sql("INSERT INTO UNBEBAURLAND (ID, ID_VERTRAGSDATEN, BRW_WERT) VALUES (41, 1, 2150.5)");
    sql("INSERT INTO UNBEBAURLAND (ID, ID_VERTRAGSDATEN, BRW_WERT) VALUES (2, 3, 999.5)");
    b.Commit_Updates();
    std::string va, vb;
    EXPECT_TRUE(beide(va, vb, "4"));
    EXPECT_EQ(vb, "2150,5");
    std::string fehlt = "alt";
    EXPECT_FALSE(b.Get_Bodenwert(10, 2, fehlt, "4"));
    EXPECT_EQ(fehlt, "alt");
}

TEST_F(Bodenwert, SeveralPartialAreasAskTheUser) {
    // Area 61 is inserted first but carries LFDNR 2, so the order of insertion can't pass for the
    // expected order.
    teilflaeche(61, 2, 3, 200, 0);
    teilflaeche(60, 1, 3, 100, 0);
    std::vector<kva::dialogs::Teilflaeche> gezeigt;
    BodenwertWahl antwort;
    // Both locals are captured by reference: assigning antwort later scripts the next call, and
    // gezeigt keeps the list last offered. The untouched default answer acts as a cancel.
    b.setBodenwertauswahl([&](const std::vector<kva::dialogs::Teilflaeche>& liste) {
        gezeigt = liste;
        return antwort;
    });
    std::string v = "alt";
    EXPECT_FALSE(b.Get_Bodenwert(10, 1, v, "18")); // cancelled
    EXPECT_EQ(v, "alt");
    ASSERT_EQ(gezeigt.size(), 2u);
    EXPECT_EQ(gezeigt[0].ID, 60); // in the order of LFDNR
    EXPECT_EQ(gezeigt[0].BEZEICHNUNG, "Teil 60");
    EXPECT_DOUBLE_EQ(*gezeigt[0].ANGEP_BW, 111.5);

    antwort = {BodenwertWahl::Art::Teilflaeche, 61, ""};
    EXPECT_TRUE(b.Get_Bodenwert(10, 1, v, "18"));
    EXPECT_EQ(v, "200");

    antwort = {BodenwertWahl::Art::FreieEingabe, 0, "312,75"};
    EXPECT_TRUE(b.Get_Bodenwert(10, 1, v, "18"));
    EXPECT_EQ(v, "312,75");

    // A typed 0 is refused like a missing value, whereas text that is no number raises an error.
    antwort = {BodenwertWahl::Art::FreieEingabe, 0, "0"};
    EXPECT_FALSE(b.Get_Bodenwert(10, 1, v, "18"));

    antwort = {BodenwertWahl::Art::FreieEingabe, 0, "viel"};
    EXPECT_THROW(b.Get_Bodenwert(10, 1, v, "18"), kva::KvaError);
}

TEST_F(Bodenwert, SelfUsedPartialAreasDoNotCount) {
    teilflaeche(60, 1, 3, 100, 0);
    teilflaeche(61, 2, 3, 200, 0);
    // Two areas exist but only 61 is left to count, so it is taken without asking and the callback
    // must not run.
    sql("UPDATE BODENWERT_TF SET SELBSTNUTZ = 1 WHERE ID = 60");
    b.Commit_Updates();
    b.setBodenwertauswahl([](const auto&) -> BodenwertWahl {
        ADD_FAILURE() << "no choice expected";
        return {};
    });
    std::string v;
    EXPECT_TRUE(b.Get_Bodenwert(10, 1, v, "18"));
    EXPECT_EQ(v, "200");
}
