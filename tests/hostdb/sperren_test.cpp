// Rows another user holds: the module waits at most the configured seconds and then reports the
// lock in German; the rows of a bought value are locked before the purchase. And the kinds of
// database faults the user is told apart.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "db_fixture.h"
#include "hostdb/db_fehler.h"
#include "hostdb/dm_datenbank.h"
#include "hostdb/dm_datenbank_bexo.h"
#include "hostdb/fb_client.h"

using namespace kva::hostdb;
using kva::testing::DbFixture;
using kva::testing::TestDatabase;

namespace {

// "kva_config.ini" in a folder of the test's own, which is the host's folder and the current one.
class Konfiguration {
public:
    // The process id in the folder name keeps test programs running at the same time apart. Within
    // one process every object uses the same folder, so one must be destroyed before the next is
    // made; the loops below do that by declaring it inside the loop body.
    explicit Konfiguration(const std::string& inhalt)
        : folder_(std::filesystem::temp_directory_path() /
                  ("kva_sperren_" + std::to_string(getpid()))),
          vorher_(std::filesystem::current_path()) {
        std::filesystem::create_directories(folder_);
        // The unnamed stream is destroyed at the end of the statement, so the text is on disk
        // before anything reads it.
        std::ofstream(folder_ / "kva_config.ini") << inhalt;
        setenv("KORVANA_HOST_DIR", folder_.c_str(), 1);
        std::filesystem::current_path(folder_);
    }
    ~Konfiguration() {
        // The old current folder comes back first, since remove_all would otherwise delete the
        // folder the process stands in.
        std::filesystem::current_path(vorher_);
        unsetenv("KORVANA_HOST_DIR");
        std::filesystem::remove_all(folder_);
    }

private:
    // Members are initialised in this order and before the constructor's body, so vorher_ still
    // sees the folder that was current before the change.
    std::filesystem::path folder_, vorher_;
};

class Sperren : public DbFixture {
protected:
    void SetUp() override {
        sql("INSERT INTO VERFAHREN (ID, MARKTANPASSUNG_SW) VALUES (10, 1.0)");
        sql("INSERT INTO VERFAHREN (ID, MARKTANPASSUNG_SW) VALUES (11, 1.5)");
    }
    // Another user's attachment whose transaction is still open.
    std::unique_ptr<DbConnection> andererBenutzer() {
        // With AtClose an UPDATE keeps its row locked until disconnect, which commits it. The
        // tests use this to hold a lock for as long as they need.
        auto andere = std::make_unique<DbConnection>(DbConnection::CommitMode::AtClose);
        andere->connect(path(), TestDatabase::user(), TestDatabase::password());
        return andere;
    }
    // Reads over the fixture's own connection, so it sees only what others have committed. The
    // results are dereferenced unchecked: the row must exist and its factor must not be NULL.
    double faktor(int id) {
        return *asNumber(
            rows("SELECT MARKTANPASSUNG_SW FROM VERFAHREN WHERE ID = :ID", {{"ID", id}})
                .first("MARKTANPASSUNG_SW"));
    }
};

// Runs the step and returns the kind of the DbError it throws; other exception types pass through
// to the test.
DbFehlerart artVon(const std::function<void()>& schritt) {
    try {
        schritt();
    } catch (const DbError& e) {
        // Every kind is a German sentence with the engine's text behind it.
        EXPECT_NE(std::string(e.what()).find("\r\n"), std::string::npos) << e.what();
        return e.art();
    }
    // ADD_FAILURE is used because FAIL returns without a value and cannot stand in a function that
    // returns one. No caller expects Sonstiger, so its comparison fails as well.
    ADD_FAILURE() << "no database error";
    return DbFehlerart::Sonstiger;
}

} // namespace

TEST_F(Sperren, RowLockedByAnotherUserEndsTheWaitWithTheLockMessage) {
    struct Fall {
        const char* konfiguration;
    };
    // One second of waiting, and none at all (the engines without a lock time-out).
    for (const Fall& fall : {Fall{"[kva_datenbank]\r\nSperrwartezeit=1\r\n"},
                             Fall{"[kva_datenbank]\r\nSperrwartezeit=0\r\n"}}) {
        // Declared before both connections and so destroyed after them: the configuration file is
        // there for as long as either one lives.
        const Konfiguration konfiguration(fall.konfiguration);
        auto andere = andererBenutzer();
        // Row 10 is now changed but not committed; the lock lasts until the disconnect at the end
        // of the pass.
        andere->execute("UPDATE VERFAHREN SET MARKTANPASSUNG_SW = 2.0 WHERE ID = 10");
        Tdm_datenbanken_bexo b;
        connect(b);
        try {
            b.Schreibziel_sperren(TDmBasis::Wertziel::Sachwertfaktor, 10);
            FAIL() << "the locked row was taken: " << fall.konfiguration;
        } catch (const DbError& e) {
            EXPECT_EQ(e.art(), DbFehlerart::Gesperrt) << e.what();
            // rfind with start position 0 can match only at the beginning, so this checks that the
            // message starts with the German sentence.
            EXPECT_EQ(std::string(e.what()).rfind(fehlersatz(DbFehlerart::Gesperrt), 0), 0u)
                << e.what();
        }
        // The write itself meets the same lock and is refused the same way.
        EXPECT_EQ(artVon([&] { b.Set_Sachwertfaktor(10, 3.0); }), DbFehlerart::Gesperrt);
        // Another row of the same table is free.
        EXPECT_TRUE(b.Schreibziel_sperren(TDmBasis::Wertziel::Sachwertfaktor, 11));
        // Closing commits the other user's 2.0. Reading 2.0 afterwards also shows that the refused
        // 3.0 left no trace.
        andere->disconnect();
        EXPECT_DOUBLE_EQ(faktor(10), 2.0);
    }
}

// The engine's lock message is the same after a wait and without one: the configured seconds
// themselves show that 0 means no wait and that a value that is no count keeps the default.
TEST(Sperrwartezeit, ZeroDoesNotWaitAndAnInvalidValueKeepsTheDefault) {
    const std::pair<const char*, int> faelle[] = {{"Sperrwartezeit=0", 0},
                                                  {"Sperrwartezeit=7", 7},
                                                  {"Sperrwartezeit=-1", kDefaultSperrwartezeit},
                                                  {"Sperrwartezeit=x", kDefaultSperrwartezeit},
                                                  {"Andere=1", kDefaultSperrwartezeit}};
    for (const auto& [zeile, sekunden] : faelle) {
        // Each pass writes a new file in place of the last one, so the function must read the
        // setting again: an answer kept from the first pass would give 0 where 7 is expected.
        const Konfiguration konfiguration(std::string("[kva_datenbank]\r\n") + zeile + "\r\n");
        EXPECT_EQ(konfigurierteSperrwartezeit(), sekunden) << zeile;
    }
}

// The order matters: the module connects first and the row changes afterwards. Connecting after
// the update would let the module start from 2.0, with no conflict to find. The conflict is
// reported as the same kind as a lock still held.
TEST_F(Sperren, ValueChangedByAnotherUserAfterTheStartIsAConflictNotAnOverwrite) {
    Tdm_datenbanken_bexo b;
    connect(b);
    sql("UPDATE VERFAHREN SET MARKTANPASSUNG_SW = 2.0 WHERE ID = 10");
    EXPECT_EQ(artVon([&] { b.Schreibziel_sperren(TDmBasis::Wertziel::Sachwertfaktor, 10); }),
              DbFehlerart::Gesperrt);
    // The module is closed before the value is read, so that 2.0 also shows that closing wrote
    // nothing over it.
    b.Close_Ravix();
    EXPECT_DOUBLE_EQ(faktor(10), 2.0);
}

// The roles are reversed here: the module holds the row and the other user is refused.
TEST_F(Sperren, LockedTargetKeepsOtherWritersOutUntilTheCommit) {
    const Konfiguration konfiguration("[kva_datenbank]\r\nSperrwartezeit=0\r\n");
    Tdm_datenbanken_bexo b;
    connect(b);
    // An ASSERT, because the steps below prove nothing unless the module really holds the row.
    ASSERT_TRUE(b.Schreibziel_sperren(TDmBasis::Wertziel::Sachwertfaktor, 10));
    auto andere = andererBenutzer();
    EXPECT_EQ(artVon([&] {
                  andere->execute("UPDATE VERFAHREN SET MARKTANPASSUNG_SW = 2.0 WHERE ID = 10");
              }),
              DbFehlerart::Gesperrt);
    // The module's own lock does not stop its own write. Only the commit makes 1.25 visible to the
    // fixture's connection.
    EXPECT_TRUE(b.Set_Sachwertfaktor(10, 1.25));
    b.Commit_Updates();
    EXPECT_DOUBLE_EQ(faktor(10), 1.25);
}

// Each target is looked up by the id its table refers to, not by the row's own ID. The rent is
// found by building 100 although its row has ID 1, and 10 is missing there although a VERFAHREN
// row 10 exists.
TEST_F(Sperren, MissingTargetRowsAreFoundBeforeThePurchase) {
    sql("INSERT INTO ERTRAG (ID, ID_VERFAHREN, LIEGENSCHAFTSZINS) VALUES (1, 10, 2.5)");
    sql("INSERT INTO MIETEINHEITEN (ID, ID_GEBAEUDE, MIETE_STD_QM) VALUES (1, 100, 5)");
    sql("INSERT INTO VWV_BODENWERT (ID, ID_VERFAHREN, VW_WE_RW_WERT_RICHTWERT) VALUES (1, 11, 9)");
    Tdm_datenbanken_bexo b;
    connect(b);
    Tdm_datenbanken a;
    connect(a);
    struct Fall {
        // A reference, so the cases work on the connected modules themselves; these must outlive
        // the table.
        TDmBasis& modul;
        TDmBasis::Wertziel ziel;
        int vorhanden, fehlt;
    };
    const Fall faelle[] = {
        {b, TDmBasis::Wertziel::Sachwertfaktor, 10, 12},
        {b, TDmBasis::Wertziel::Liegenschaftszinssatz, 10, 11},
        {b, TDmBasis::Wertziel::Vergleichsmiete, 100, 10},
        {a, TDmBasis::Wertziel::VergleichspreisETW, 11, 10},
    };
    for (const Fall& fall : faelle) {
        EXPECT_TRUE(fall.modul.Schreibziel_sperren(fall.ziel, fall.vorhanden));
        // A missing row is an ordinary answer, false, and not an exception as for a locked row.
        EXPECT_FALSE(fall.modul.Schreibziel_sperren(fall.ziel, fall.fehlt));
    }
    // Locking leaves the values as they were.
    b.Close_Ravix();
    EXPECT_DOUBLE_EQ(faktor(10), 1.0);
    EXPECT_DOUBLE_EQ(
        *asNumber(rows("SELECT MIETE_STD_QM FROM MIETEINHEITEN").first("MIETE_STD_QM")), 5);
}

TEST(Datenbankfehler, EachKindOfUnopenableDatabaseHasItsGermanSentence) {
    // This test creates no TestDatabase, whose constructor would otherwise prepare the engine.
    TestDatabase::prepareEngine();
    const auto folder =
        std::filesystem::temp_directory_path() / ("kva_fehlerarten_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "keine.fdb") << "Dies ist keine Datenbank, nur Text.";
    // Two ways to fail: a path whose folder does not exist, and a file that exists but holds plain
    // text.
    for (const std::string& pfad :
         {(folder / "fehlt" / "job.fdb").string(), (folder / "keine.fdb").string()}) {
        DbConnection verbindung(DbConnection::CommitMode::AtClose);
        EXPECT_EQ(artVon([&] { verbindung.connect(pfad, "SYSDBA", "x"); }),
                  DbFehlerart::NichtGeoeffnet)
            << pfad;
        Tdm_datenbanken_bexo b;
        // The module turns the same failure into false and keeps the text for Verbindungsfehler,
        // where the bare connection throws.
        EXPECT_FALSE(b.Connect_Ravix(pfad, "SYSDBA", "x"));
        EXPECT_EQ(b.Verbindungsfehler().rfind("Die Datenbank konnte nicht geöffnet werden.\r\n", 0),
                  0u)
            << b.Verbindungsfehler();
    }
    std::filesystem::remove_all(folder);
    // No client library: the sentence names every library tried.
    try {
        FbClient::load({"libkva-fehlt.so.3", "kva-fehlt.dll"});
        FAIL() << "no client error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.art(), DbFehlerart::KeinClient);
        EXPECT_EQ(std::string(e.what()).rfind("Die Firebird-Clientbibliothek (libkva-fehlt.so.3 "
                                              "oder kva-fehlt.dll) ist nicht installiert.\r\n",
                                              0),
                  0u)
            << e.what();
    }
}

// A status vector is a run of kind and value words ended by 0. The cases show that a later code
// can decide: 335544569 alone gives Sonstiger, but followed by 335544727 it gives
// VerbindungVerloren.
TEST(Datenbankfehler, StatusCodesDecideTheKind) {
    struct Fall {
        std::vector<isc::Status> status;
        bool beimVerbinden;
        DbFehlerart art;
    };
    constexpr isc::Status gds = 1, text = 2, cstring = 3, ende = 0;
    static const char kName[] = "localhost";
    // A string argument is an address stored in a status word. kName is static, so the address
    // stays valid.
    const auto wort = reinterpret_cast<isc::Status>(kName);
    const std::vector<Fall> faelle = {
        {{gds, 335544472L, ende}, true, DbFehlerart::AnmeldungAbgelehnt},
        {{gds, 335544344L, text, wort, gds, 335544734L, ende}, true, DbFehlerart::NichtGeoeffnet},
        {{gds, 335544721L, text, wort, ende}, true, DbFehlerart::NichtGeoeffnet},
        // A counted string takes two words after its kind: the code behind it still counts.
        {{gds, 335544569L, cstring, 9, wort, gds, 335544727L, ende},
         false,
         DbFehlerart::VerbindungVerloren},
        {{gds, 335544336L, gds, 335544451L, ende}, false, DbFehlerart::Gesperrt},
        {{gds, 335544510L, ende}, false, DbFehlerart::Gesperrt},
        {{gds, 335544345L, ende}, false, DbFehlerart::Gesperrt},
        {{gds, 335544765L, ende}, false, DbFehlerart::Schreibgeschuetzt},
        {{gds, 335544569L, ende}, false, DbFehlerart::Sonstiger},
    };
    for (const Fall& fall : faelle) {
        std::vector<isc::Status> status = fall.status;
        // Filled with zeros to the engine's full vector length, so a reader that goes by that
        // length stays inside the buffer.
        status.resize(isc::kStatusLength, 0);
        EXPECT_EQ(fehlerartVon(status.data(), fall.beimVerbinden), fall.art) << fall.status[1];
    }
}
