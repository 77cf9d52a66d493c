/*
 * Checks the session class on its own, without connecting to a database or a shop. The tests
 * create it through the plain or the full constructor, then look at its public fields, the log
 * files below the host folder and the global slot of the data module. The full constructor selects
 * another data module than the plain one, and Destroy() must release it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/error.h"
#include "hostdb/dm_datenbank_bexo.h"
#include "ports/registry.h"
#include "session/KVA_Class.h"
#include "temp_folder.h"

using kva::session::TKVA_Class;

namespace {

// The log test searches this folder, so it is fixed before any test creates a session.
const TempFolder& kSetBeforeTheFirstTest = hostFolder();

// Reads every file below the folder, so the search does not depend on the log's name or place. The
// order of the files is not fixed; only text within one file can be matched.
std::string allLogText() {
    std::string text;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(hostFolder().path())) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            text += std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return text;
}

// The arguments differ from each other, so a swapped pair shows up in the field comparison. Both
// passwords can be replaced, which lets the log test use values found nowhere else.
std::unique_ptr<TKVA_Class> faktorSession(const std::string& dbPasswort = "dbgeheim",
                                          const std::string& shopPasswort = "shopgeheim") {
    return std::make_unique<TKVA_Class>(
        "srv:/daten/job.fdb", "SYSDBA", dbPasswort, "17", "23", "/dok", "/tmp/k", "12", "8", "5",
        "https://kva.example/wsdl", "anna@example.de", shopPasswort, true, false, true);
}

TEST(TKVA_ClassTest, PlainConstructorLeavesEverythingEmpty) {
    const TKVA_Class kva;
    EXPECT_EQ(kva.RP_Ergebnis, 0.0);
    EXPECT_EQ(kva.RP_Kaufpreis, 0.0);
    EXPECT_TRUE(kva.RP_MaxStd.empty());
    EXPECT_TRUE(kva.RP_MaxAufrufe.empty());
    EXPECT_TRUE(kva.RP_AufrufeToDo.empty());
    EXPECT_TRUE(kva.RP_LabelText.empty());
    EXPECT_TRUE(kva.P_ID.empty());
    EXPECT_TRUE(kva.P_MNR.empty());
    EXPECT_EQ(kva.OP_Lat, 0.0);
    EXPECT_EQ(kva.OP_Qualitaet, 0);
    EXPECT_FALSE(kva.VergleichsmieteUeberschreiben);
    EXPECT_EQ(kva.MarktdatenClient, nullptr);
    EXPECT_EQ(kva.datenmodul(), kva::session::Datenmodul::Ravix);
}

TEST(TKVA_ClassTest, CreateStoresEachArgumentInItsField) {
    const auto kva = faktorSession();
    // Pairs of the stored and the expected value. The three flags are checked separately below;
    // they alternate true, false, true, so exchanging neighbours would be noticed.
    const std::pair<std::string, std::string> fields[] = {{kva->P_DB, "srv:/daten/job.fdb"},
                                                          {kva->P_DBUSER, "SYSDBA"},
                                                          {kva->P_DBPASSWORT, "dbgeheim"},
                                                          {kva->P_ID, "17"},
                                                          {kva->P_IDV, "23"},
                                                          {kva->P_PDF, "/dok"},
                                                          {kva->P_TEMP, "/tmp/k"},
                                                          {kva->P_Art, "12"},
                                                          {kva->P_MNR, "8"},
                                                          {kva->P_IDG, "5"},
                                                          {kva->P_KVA, "https://kva.example/wsdl"},
                                                          {kva->P_EMAIL, "anna@example.de"},
                                                          {kva->P_PW, "shopgeheim"}};
    for (const auto& [actual, expected] : fields) {
        EXPECT_EQ(actual, expected);
    }
    EXPECT_TRUE(kva->P_DatenAnzeigen);
    EXPECT_FALSE(kva->P_PROGRESSWINDOW);
    EXPECT_TRUE(kva->P_KaufmeldungAnzeigen);
    EXPECT_EQ(kva->RP_Ergebnis, 0.0);
    EXPECT_TRUE(kva->RP_MaxStd.empty());
    EXPECT_EQ(kva->datenmodul(), kva::session::Datenmodul::Bexo);
}

TEST(TKVA_ClassTest, CreationLogLineMasksTheDatabasePasswordAndOmitsTheShopPassword) {
    // The returned session is dropped at once; only the line it logged is of interest.
    faktorSession("Db-Pw-4711", "Shop-Pw-0815");
    const std::string log = allLogText();
    // The log writes "|" as "-": the separators of the line read "--" in the file.
    EXPECT_NE(log.find("KVA: https://kva.example/wsdl -- MNR: 8 -- IDA: 17 -- IDV: 23 -- IDG: 5 "
                       "-- DB: srv:/daten/job.fdb -- DBUSER: SYSDBA -- DBPW: *** -- DOK: /dok "
                       "-- ART: 12 -- ANZ: -1 -- PROGRESS: 0 -- KAUFMELDUNG: -1 -- TEMP: /tmp/k"),
              std::string::npos)
        << log;
    // Searched in all files, not just in the line above, so neither password may appear anywhere
    // in the log.
    EXPECT_EQ(log.find("Db-Pw-4711"), std::string::npos);
    EXPECT_EQ(log.find("Shop-Pw-0815"), std::string::npos);
}

TEST(TKVA_ClassTest, LabelTextIsCutTo255CharactersOfTheAnsiCodePage) {
    TKVA_Class kva;
    // 300 characters go in and 255 remain; the rest is dropped without an error.
    kva.RP_LabelText = std::string(300, 'x');
    EXPECT_EQ(kva.RP_LabelText.ansi().size(), 255u);
    // Characters count, not bytes: 254 "ä" and one of the three "€" fit.
    std::string umlaute;
    // Each "ä" takes two bytes in UTF-8 but one in the ANSI code page, so 254 of them are 508
    // bytes of input and still leave room for one more character.
    for (int i = 0; i < 254; ++i) {
        umlaute += "ä";
    }
    kva.RP_LabelText = umlaute + "€€€";
    EXPECT_EQ(kva.RP_LabelText.ansi().size(), 255u);
    // Index 254 is the last kept character, and 0x80 is "€" in Windows-1252. The other two are cut
    // off.
    EXPECT_EQ(static_cast<unsigned char>(kva.RP_LabelText.ansi()[254]), 0x80u);
    // text() returns UTF-8 again, where the first "ä" fills two bytes.
    EXPECT_EQ(kva.RP_LabelText.text().substr(0, 2), "ä");
}

TEST(TKVA_ClassTest, DestroyClosesAndFreesTheFactorModule) {
    // The slot is filled by hand because this test never connects; Destroy() then has a module to
    // free.
    kva::hostdb::dm_datenbanken_bexo() = std::make_unique<kva::hostdb::Tdm_datenbanken_bexo>();
    auto kva = faktorSession();
    kva->Destroy();
    EXPECT_EQ(kva::hostdb::dm_datenbanken_bexo(), nullptr);
    EXPECT_EQ(kva->MarktdatenClient, nullptr);
    kva->Destroy(); // a second time finds nothing left to free
}

} // namespace
