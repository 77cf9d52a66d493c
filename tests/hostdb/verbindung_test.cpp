// Connections, transactions, parameters and text conversion against the embedded engine.
#include <gtest/gtest.h>

#include "common/error.h"
#include "db_fixture.h"
#include "hostdb/dm_datenbank.h"
#include "hostdb/dm_datenbank_bexo.h"
#include "hostdb/fb_client.h"

using namespace kva::hostdb;
using kva::testing::DbFixture;
using kva::testing::TestDatabase;

namespace {

// The tests use sql() and rows() as a second session beside the module under test, so what they
// read is what the module has committed.
class Verbindung : public DbFixture {};

} // namespace

TEST_F(Verbindung, ModuleAWritesAreVisibleToOthersAtOnce) {
    sql("INSERT INTO AUFTRAG (ID, AKTENZEICHEN) VALUES (1, 'alt')");
    Tdm_datenbanken a;
    connect(a);
    // Nothing closes or commits before the read below, so setHash must commit its own write.
    EXPECT_TRUE(a.setHash("1", "abc"));
    EXPECT_EQ(asText(rows("SELECT HASH FROM AUFTRAG WHERE ID = 1").first("HASH")), "abc");
}

TEST_F(Verbindung, ModuleBWritesBecomeVisibleAtClose) {
    sql("INSERT INTO VERFAHREN (ID, MARKTANPASSUNG_SW) VALUES (10, 1.0)");
    Tdm_datenbanken_bexo b;
    connect(b);
    EXPECT_TRUE(b.Set_Sachwertfaktor(10, 1.25));
    // Still 1.0: the module's write of 1.25 sits in its open transaction, which other sessions
    // can't see into.
    EXPECT_DOUBLE_EQ(*asNumber(rows("SELECT MARKTANPASSUNG_SW FROM VERFAHREN WHERE ID = 10")
                                   .first("MARKTANPASSUNG_SW")),
                     1.0);
    // Close_Ravix ends that transaction with a commit, so the same query now gives 1.25.
    EXPECT_TRUE(b.Close_Ravix());
    EXPECT_DOUBLE_EQ(*asNumber(rows("SELECT MARKTANPASSUNG_SW FROM VERFAHREN WHERE ID = 10")
                                   .first("MARKTANPASSUNG_SW")),
                     1.25);
}

TEST_F(Verbindung, ModuleBCommitsWhenDestroyedAndWhenReconnected) {
    sql("INSERT INTO VERFAHREN (ID, MARKTANPASSUNG_SW) VALUES (10, 1.0)");
    {
        Tdm_datenbanken_bexo b;
        connect(b);
        b.Set_Sachwertfaktor(10, 2.0);
        connect(b); // the second connect closes (and commits) the first
        EXPECT_DOUBLE_EQ(*asNumber(rows("SELECT MARKTANPASSUNG_SW FROM VERFAHREN WHERE ID = 10")
                                       .first("MARKTANPASSUNG_SW")),
                         2.0);
        // Left open on purpose; the destructor at the end of the block has to commit it for the
        // 3.0 below.
        b.Set_Sachwertfaktor(10, 3.0);
    }
    EXPECT_DOUBLE_EQ(*asNumber(rows("SELECT MARKTANPASSUNG_SW FROM VERFAHREN WHERE ID = 10")
                                   .first("MARKTANPASSUNG_SW")),
                     3.0);
}

TEST_F(Verbindung, CommitUpdatesPublishesAndTheModuleGoesOn) {
    sql("INSERT INTO VERFAHREN (ID, MARKTANPASSUNG_SW) VALUES (10, 1.0)");
    Tdm_datenbanken_bexo b;
    connect(b);
    b.Set_Sachwertfaktor(10, 2.0);
    // Publishes 2.0 without closing, and the write of 4.0 at the end shows that the module still
    // has a usable transaction afterwards.
    b.Commit_Updates();
    EXPECT_DOUBLE_EQ(*asNumber(rows("SELECT MARKTANPASSUNG_SW FROM VERFAHREN WHERE ID = 10")
                                   .first("MARKTANPASSUNG_SW")),
                     2.0);
    EXPECT_TRUE(b.Set_Sachwertfaktor(10, 4.0));
}

TEST(VerbindungFehler, MissingDatabaseFile) {
    // No TestDatabase is built here whose constructor would do this, so the engine's folders are
    // prepared by hand.
    TestDatabase::prepareEngine();
    const std::string missing = "/tmp/kva_gibt_es_nicht/job.fdb";
    Tdm_datenbanken_bexo b;
    // The two modules report the same failure differently: this one returns false, while
    // Tdm_datenbanken below throws an error that names the path.
    EXPECT_FALSE(b.Connect_Ravix(missing, "SYSDBA", "x"));
    Tdm_datenbanken a;
    try {
        a.Connect_Ravix(missing, "SYSDBA", "x");
        FAIL() << "no error";
    } catch (const kva::KvaError& e) {
        EXPECT_NE(std::string(e.what()).find("kva_gibt_es_nicht"), std::string::npos) << e.what();
    }
}

TEST(VerbindungFehler, DisconnectedModuleRunsNoStatement) {
    Tdm_datenbanken a;
    EXPECT_THROW(a.Get_WTE(1), kva::KvaError);
    // Closing a module that was never connected counts as success, unlike running a statement on
    // it.
    EXPECT_TRUE(a.Close_Ravix());
}

namespace {

// Stands in for the client's transaction start and fails as a lost connection does.
isc::Status failingStart(isc::Status* status, isc::Handle*, short, ...) {
    constexpr isc::Status kBadDbHandle = 335544324;
    // A Firebird status vector is a list of tagged entries: 1 announces an error code, the code
    // follows, and 0 ends the list.
    status[0] = 1;
    status[1] = kBadDbHandle;
    status[2] = 0;
    return kBadDbHandle;
}

} // namespace

// Connecting first attaches to the database and then starts a transaction. When the second step
// fails, the attachment already made must be released, which the engine's own attachment count
// shows.
TEST_F(Verbindung, ConnectWhoseTransactionFailsLeavesNothingAttached) {
    // Leaves out the session that asks, so the count is about other connections only.
    const auto attachments = [&] {
        return *asNumber(rows("SELECT COUNT(*) AS N FROM MON$ATTACHMENTS WHERE "
                              "MON$ATTACHMENT_ID <> CURRENT_CONNECTION")
                             .first("N"));
    };
    const double before = attachments();
    FbClient& client = FbClient::get();
    const isc::StartTransaction realStart = client.startTransaction;
    // The client is shared by the whole process, so rows() would get the failing start too. That
    // is why the first count is taken before the swap and the second after the real function is
    // back.
    client.startTransaction = failingStart;
    DbConnection connection(DbConnection::CommitMode::AtClose);
    // EXPECT_THROW lets the test go on when it fails; an ASSERT here would return with the failing
    // start still installed.
    EXPECT_THROW(connection.connect(path(), TestDatabase::user(), TestDatabase::password()),
                 kva::KvaError);
    client.startTransaction = realStart;
    EXPECT_FALSE(connection.connected());
    EXPECT_DOUBLE_EQ(attachments(), before);
}

TEST_F(Verbindung, ConnectionLostBetweenTwoRoutines) {
    sql("INSERT INTO AUFTRAG (ID, GRDST_ART) VALUES (1, 1)");
    Tdm_datenbanken_bexo b;
    connect(b);
    EXPECT_TRUE(b.Get_WTE(1));
    // Another session throws the module's attachment out.
    sql("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION");
    // The module learns of the loss only when it next talks to the server. Closing then throws as
    // well, since the commit can't be done, yet the connection must still end up as not connected.
    EXPECT_THROW(b.Get_WTE(1), kva::KvaError);
    EXPECT_THROW(b.Close_Ravix(), kva::KvaError);
    EXPECT_FALSE(b.verbindung().connected());
}

TEST_F(Verbindung, TextOutsideWindows1252IsStoredWithQuestionMarks) {
    sql("INSERT INTO AUFTRAG (ID) VALUES (1)");
    Tdm_datenbanken a;
    connect(a);
    // Each character without a place in the code page becomes one question mark, whatever its
    // length in UTF-8: the Ω gives one and 日本 gives two, while ö and ß survive.
    a.setHash("1", "Größe Ω 日本");
    EXPECT_EQ(asText(rows("SELECT HASH FROM AUFTRAG WHERE ID = 1").first("HASH")), "Größe ? ??");
}

TEST_F(Verbindung, ValuesNeverBecomeStatementText) {
    sql("INSERT INTO AUFTRAG (ID, AKTENZEICHEN) VALUES (1, 'x')");
    Tdm_datenbanken a;
    connect(a);
    // Would end a quoted literal and add a DELETE if it were pasted into the statement. As a bound
    // value it is refused as a key and stored unchanged as a text.
    const std::string boese = "1'; DELETE FROM AUFTRAG; --";
    EXPECT_THROW(a.getAktenzeichen(boese), kva::KvaError); // not a number for the integer key
    EXPECT_TRUE(a.setHash("1", boese));
    EXPECT_EQ(asText(rows("SELECT HASH FROM AUFTRAG WHERE ID = 1").first("HASH")), boese);
}

TEST_F(Verbindung, TypedReadsAreNullAware) {
    sql("INSERT INTO DOKUMENTENMANAGER (ID, ID_AUFTRAG, ERSTELLT_AM, PFAD_DATEINAME) VALUES (1, "
        "NULL, :AM, NULL)",
        {{"AM", DbTimestamp{2026, 12, 23, 10, 11, 12}}});
    const auto rs = rows("SELECT ID, ID_AUFTRAG, ERSTELLT_AM, PFAD_DATEINAME FROM "
                         "DOKUMENTENMANAGER");
    EXPECT_EQ(asInteger(rs.first("ID")), 1);
    // NULL comes back as an empty optional, so it can't be mistaken for 0 or an empty text.
    EXPECT_FALSE(asInteger(rs.first("ID_AUFTRAG")));
    EXPECT_FALSE(asText(rs.first("PFAD_DATEINAME")));
    EXPECT_EQ(asText(rs.first("ERSTELLT_AM")), "23.12.2026 10:11:12");
    // A column missing from the result is an error and not a NULL, so a misspelt name shows up at
    // once.
    EXPECT_THROW(rs.first("GIBT_ES_NICHT"), kva::KvaError);
}

TEST_F(Verbindung, MissingParameterValueIsAnError) {
    Tdm_datenbanken a;
    connect(a);
    // The statement names :ID but no value is passed; this must not run as a comparison with NULL,
    // which would quietly find no row.
    EXPECT_THROW(a.verbindung().query("SELECT ID FROM AUFTRAG WHERE ID = :ID"), kva::KvaError);
}

TEST_F(Verbindung, TextBlobsRoundTrip) {
    sql("CREATE TABLE NOTIZ (ID INTEGER, TEXT_BLOB BLOB SUB_TYPE 1)");
    // Together with the ending this makes 70,007 bytes of UTF-8, more than the 65,535 that fit
    // into one blob segment, so writing and reading must work piece by piece. The umlauts come
    // last, where a cut-off value would lose them.
    std::string lang(70000, 'x');
    lang += "Größe";
    sql("INSERT INTO NOTIZ (ID, TEXT_BLOB) VALUES (1, :T)", {{"T", lang}});
    sql("INSERT INTO NOTIZ (ID, TEXT_BLOB) VALUES (2, NULL)");
    // The ORDER BY ties index 0 to the long text and index 1 to the NULL.
    const auto r = rows("SELECT ID, TEXT_BLOB FROM NOTIZ ORDER BY ID");
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(asText(r.value(0, "TEXT_BLOB")), lang);
    EXPECT_TRUE(isNull(r.value(1, "TEXT_BLOB")));
}
