// Bought map products, the order's address, and the report folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "common/error.h"
#include "db_fixture.h"
#include "hostdb/datum_text.h"
#include "hostdb/dm_datenbank.h"
#include "ports/registry.h"

using namespace kva::hostdb;
using kva::testing::DbFixture;

namespace {

// Runs the module's product, address and folder functions against a test database and reads the
// rows back with plain SQL. The fixture connects the module object before each test, and a small
// helper inserts purchases whose transaction and access ids derive from the row number, so a
// result can be traced to its row. A second fixture builds on this one and adds a private registry
// directory plus three orders, because the report folder is put together from a registry value and
// the order's file reference.
class Produkte : public DbFixture {
protected:
    void SetUp() override { connect(a); }
    void produkt(int id, int auftrag, int abgeschlossen) {
        sql("INSERT INTO KORVANA_PRODUKTE (ID, IDAUFTRAG, ZUGRIFFSLOGID, TRANSAKTIONSID, "
            "SERVICEID, KAUFDATUM, ABGESCHLOSSEN) VALUES (:ID, :A, :Z, :T, '25', '01.02.2026', "
            ":F)",
            {{"ID", id},
             {"A", auftrag},
             {"Z", "z" + std::to_string(id)},
             {"T", "t" + std::to_string(id)},
             {"F", abgeschlossen}});
    }
    // Sorts the transaction ids, so the expectations don't depend on the order in which the
    // database returns rows.
    static std::vector<std::string> ids(const kva::DownloadObjektListe& liste) {
        std::vector<std::string> out;
        for (const auto& d : liste) {
            out.push_back(d.transaktionsID);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    Tdm_datenbanken a;
};

} // namespace

TEST_F(Produkte, PurchasesWithoutTransactionOrServiceAreSkipped) {
    // The first and last entries are stored. The second lacks a transaction and the third a
    // service, while a missing access log id alone is no reason to skip.
    const std::vector<GekauftesProdukt> produkte = {
        {"25", "T1", "Z1"}, {"26", "", "Z2"}, {"", "T3", "Z3"}, {"27", "T4", ""}};
    EXPECT_TRUE(a.insertGekaufteProdukte("42", produkte));
    const auto r = rows("SELECT ID, IDAUFTRAG, TRANSAKTIONSID, SERVICEID, ZUGRIFFSLOGID, "
                        "KAUFDATUM, ABGESCHLOSSEN FROM KORVANA_PRODUKTE ORDER BY ID");
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_NE(asInteger(r.value(0, "ID")), asInteger(r.value(1, "ID")));
    // Ordered by ID, T4 comes second, so keys rise in the order of insertion.
    EXPECT_EQ(asText(r.value(1, "TRANSAKTIONSID")), "T4");
    EXPECT_EQ(asText(r.value(1, "ZUGRIFFSLOGID")), "");
    EXPECT_EQ(asInteger(r.value(0, "IDAUFTRAG")), 42);
    EXPECT_EQ(asInteger(r.value(0, "ABGESCHLOSSEN")), 0);
    EXPECT_EQ(asText(r.value(0, "KAUFDATUM")), formatDatum(kva::Locale::current(), heute()));
    // With its single entry skipped nothing is stored, and the result is false rather than an
    // error.
    EXPECT_FALSE(a.insertGekaufteProdukte("42", {{"25", "", "Z"}}));
    // The order id arrives as text but must be a number, otherwise the call throws.
    EXPECT_THROW(a.insertGekaufteProdukte("Auftrag", produkte), kva::KvaError);
}

TEST_F(Produkte, DownloadListsByStateAndOrder) {
    produkt(1, 42, 0);
    produkt(2, 42, 1);
    produkt(3, 7, 0);
    produkt(4, 7, 1);
    using V = std::vector<std::string>;
    // The flag selects the value of ABGESCHLOSSEN, and order 0 means no filter by order: false
    // gives the open rows 1 and 3 of both orders.
    EXPECT_EQ(ids(a.getAvailableDownloads(false, 0)), (V{"t1", "t3"}));
    EXPECT_EQ(ids(a.getAvailableDownloads(true, 42)), (V{"t2"}));
    EXPECT_EQ(ids(a.getAvailableDownloads(true, 0)), (V{"t2", "t4"}));
    // Here the state plays no part: order 7 returns its open and its completed row.
    EXPECT_EQ(ids(a.getAllDownloads(true, 7)), (V{"t3", "t4"}));
    EXPECT_EQ(ids(a.getAllDownloads(false, 0)), V{});
    const auto liste = a.getAvailableDownloads(true, 42);
    ASSERT_EQ(liste.size(), 1u);
    EXPECT_EQ(liste[0].IDAuftrag, "42");
    EXPECT_EQ(liste[0].zugriffslogID, "z2");
    EXPECT_EQ(liste[0].serviceID, "25");
    EXPECT_EQ(liste[0].kaufdatum, "01.02.2026");
    EXPECT_EQ(liste[0].IDNode, "");

    // Transaction and access log id together name the purchase. t1 was the last open row of order
    // 42, so the open list is empty afterwards.
    EXPECT_TRUE(a.setDownloadAbgeschlossen("t1", "z1"));
    EXPECT_EQ(ids(a.getAvailableDownloads(false, 42)), V{});
    // Both purchases of order 42 are completed by now, so a completed purchase still counts as a
    // duplicate for service 25.
    EXPECT_TRUE(a.CheckDoppelbestellungen("42", "25"));
    EXPECT_FALSE(a.CheckDoppelbestellungen("42", "26"));
}

TEST_F(Produkte, DatabaseWithoutTheProductTableGivesEmptyLists) {
    sql("DROP TABLE KORVANA_PRODUKTE");
    EXPECT_TRUE(a.getAvailableDownloads(false, 0).empty());
    EXPECT_TRUE(a.getAllDownloads(false, 42).empty());
    // The lists tolerate a missing table, but the duplicate check must not answer "no duplicate"
    // when it could not look.
    EXPECT_THROW(a.CheckDoppelbestellungen("42", "25"), kva::KvaError);
}

TEST_F(Produkte, AddressAndFileReference) {
    sql("INSERT INTO AUFTRAG (ID, POSTLEITZAHL, ORTSNAME, STRASSE, AKTENZEICHEN) VALUES (1, "
        "'50667', 'Köln', 'Hohe Straße 1', 'Akte 12/2019')");
    EXPECT_EQ(a.getAktenzeichen("1"), "Akte 12/2019");
    EXPECT_EQ(a.getStrasse("1"), "Hohe Straße 1");
    EXPECT_EQ(a.getPLZ("1"), "50667");
    EXPECT_EQ(a.getOrtsname("1"), "Köln");
    // An order without a row yields an empty text, not an exception.
    EXPECT_EQ(a.getOrtsname("2"), "");
    EXPECT_TRUE(a.setNeueAdresse("1", "50668", "Köln-Nord", "Ring 5", "5", 50.95, 6.96, 4, 1));
    EXPECT_TRUE(a.setflagStandort("1", 0));
    const auto r = rows("SELECT * FROM AUFTRAG");
    EXPECT_EQ(asText(r.first("POSTLEITZAHL")), "50668");
    EXPECT_EQ(asText(r.first("STRASSE")), "Ring 5");
    EXPECT_EQ(asText(r.first("HAUSNUMMER")), "5");
    EXPECT_DOUBLE_EQ(*asNumber(r.first("LAT")), 50.95);
    EXPECT_EQ(asInteger(r.first("QUALITAET")), 4);
    EXPECT_EQ(asInteger(r.first("NEHMESTANDORT")), 0);
}

class Ablage : public Produkte {
protected:
    void SetUp() override {
        // GoogleTest calls just the most derived SetUp, so without this call the module would
        // never be connected.
        Produkte::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // registry.
        registry_ =
            std::filesystem::temp_directory_path() / ("kva_registry_" + std::to_string(::getpid()));
        std::filesystem::remove_all(registry_);
        std::filesystem::create_directories(registry_);
        ::setenv("KORVANA_REGISTRY_DIR", registry_.c_str(), 1);
        sql("INSERT INTO AUFTRAG (ID, AKTENZEICHEN) VALUES (1, 'Akte 12/2019')");
        sql("INSERT INTO AUFTRAG (ID, AKTENZEICHEN) VALUES (2, 'Ä-ö#ü ß.x_9')");
        // The ends of each allowed range, every allowed umlaut and the characters beside them.
        sql("INSERT INTO AUFTRAG (ID, AKTENZEICHEN) VALUES (3, 'AZaz09ÖÜäöüÄ@[`{/:~é')");
    }
    void TearDown() override { std::filesystem::remove_all(registry_); }

    std::filesystem::path registry_;
};

TEST_F(Ablage, DefaultFolderOfTheHostProduct) {
    // Blank and slash each become an underscore: "Akte 12/2019" gives "Akte_12_2019". Module 18
    // adds its own subfolder, while module 4 leaves that segment empty, hence the two backslashes
    // in a row below.
    EXPECT_EQ(a.getGutachtPfad("1", 18),
              "C:\\Programme (x86)\\Ostavin\\ov_ravix\\Gutacht\\Akte_12_2019");
    EXPECT_EQ(a.getGutachtPfad("2", 4), "C:\\Programme (x86)\\Ostavin\\\\Gutacht\\Ä-ö#ü___x_9");
    // Replacement works by character, not by byte: the eight characters after "Ä" give eight
    // underscores, although "é" takes two bytes in UTF-8.
    EXPECT_EQ(a.getGutachtPfad("3", 4),
              "C:\\Programme (x86)\\Ostavin\\\\Gutacht\\AZaz09ÖÜäöüÄ________");
}

TEST_F(Ablage, RegistryValueWins) {
    namespace reg = kva::platform::registry;
    reg::createKey("Software\\Ostavin\\Bexo\\Dateiablage");
    reg::writeString("Software\\Ostavin\\Bexo\\Dateiablage", "Gutachten", "D:\\Gutachten\\");
    // The stored path already ends in a backslash, and no second one is added.
    EXPECT_EQ(a.getGutachtPfad("1", 4), "D:\\Gutachten\\Akte_12_2019");
    // An empty value still counts as set: the result is one separator and the file reference, not
    // the default folder.
    reg::writeString("Software\\Ostavin\\Bexo\\Dateiablage", "Gutachten", "");
    const std::string leer = a.getGutachtPfad("1", 4);
    EXPECT_EQ(leer.substr(1), "Akte_12_2019");
    EXPECT_TRUE(leer[0] == '/' || leer[0] == '\\');
    // A value of the wrong type is treated like a missing one, so the default folder returns.
    reg::writeDword("Software\\Ostavin\\Bexo\\Dateiablage", "Gutachten", 5);
    EXPECT_EQ(a.getGutachtPfad("1", 4), "C:\\Programme (x86)\\Ostavin\\\\Gutacht\\Akte_12_2019");
}
