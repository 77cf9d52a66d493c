// The job database behind a Firebird server on loopback ("localhost/<port>:" paths with user and
// password). Needs the server of scripts/firebird/start_server.sh; skipped without it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/error.h"
#include "hostdb/dm_datenbank.h"
#include "hostdb/dm_datenbank_bexo.h"
#include "hostdb/test_database.h"
#include "logging/nxLogging.h"

using namespace kva::hostdb;

namespace {

// Each test gets a database of its own and reaches it through the server, not as a local file.
class Server : public ::testing::Test {
protected:
    void SetUp() override {
        const char* prefix = std::getenv("KVA_FB_SERVER_PREFIX");
        const char* user = std::getenv("KVA_FB_USER");
        const char* password = std::getenv("KVA_FB_PASSWORD");
        // All three settings are needed. The skip also leaves SetUp at once, so the null pointers
        // are not used below and the test body does not run.
        if (!prefix || !user || !password) {
            GTEST_SKIP() << "no Firebird server: KVA_FB_SERVER_PREFIX, KVA_FB_USER and "
                            "KVA_FB_PASSWORD come from scripts/firebird/start_server.sh";
        }
        db_ = std::make_unique<kva::testing::TestDatabase>(kva::testing::Seed::Ravix);
        // The prefix carries host and port, and the server opens the file under the path that
        // follows.
        path_ = prefix + db_->path();
        user_ = user;
        password_ = password;
    }
    // A second client of the server, to see what the host would see.
    double sachwertfaktor() {
        // A new connection for each call sees only what other clients have committed by then.
        DbConnection host(DbConnection::CommitMode::PerStatement);
        host.connect(path_, user_, password_);
        return *asNumber(host.query("SELECT MARKTANPASSUNG_SW FROM VERFAHREN WHERE ID = 10")
                             .first("MARKTANPASSUNG_SW"));
    }

    // Must stay alive for the whole test, since path_ refers to this database.
    std::unique_ptr<kva::testing::TestDatabase> db_;
    std::string path_, user_, password_;
};

} // namespace

TEST_F(Server, LocalhostPathWithUserAndPassword) {
    Tdm_datenbanken a;
    ASSERT_TRUE(a.Connect_Ravix(path_, user_, password_));
    EXPECT_EQ(a.getOrtsname("1"), "Köln");
    EXPECT_TRUE(a.Close_Ravix());
}

// Everything the logger wrote into the folder.
std::string logText(const std::filesystem::path& folder) {
    std::string all;
    // The order of the files is unspecified, so callers may only search the joined text.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        all += text.str();
    }
    return all;
}

TEST_F(Server, WrongPassword) {
    // Next to the database of this test, so entries from other tests cannot satisfy the search.
    const auto logs = std::filesystem::path(db_->path()).parent_path() / "log";
    std::filesystem::create_directories(logs);
    kva::log::initializeFileLogging("korvana", logs.string() + "/", "korvana_log", 1,
                                    kva::log::NXLFS_SINGLEFILE);
    Tdm_datenbanken_bexo b;
    EXPECT_FALSE(b.Connect_Ravix(path_, user_, password_ + "x"));
    // Module B gives only false; the reason stays in the log.
    EXPECT_NE(logText(logs).find("connectDB"), std::string::npos);
    Tdm_datenbanken a;
    try {
        // Module A reports the failure as an exception, so reaching the next line means the login
        // was accepted.
        a.Connect_Ravix(path_, user_, password_ + "x");
        FAIL() << "connected with a wrong password";
    } catch (const kva::KvaError& e) {
        EXPECT_NE(std::string(e.what()).find("password"), std::string::npos) << e.what();
    }
    const std::string log = logText(logs);
    EXPECT_NE(log.find("connectDB"), std::string::npos) << log;
    // The wrong password is the real one plus "x", so this search would find either of them in the
    // log.
    EXPECT_EQ(log.find(password_), std::string::npos) << log;
}

TEST_F(Server, WritesOfModuleAAreSeenAtOnceThoseOfModuleBAtClose) {
    Tdm_datenbanken a;
    ASSERT_TRUE(a.Connect_Ravix(path_, user_, password_));
    EXPECT_TRUE(a.Set_Sachwertfaktor(10, 1.5));
    // Visible to the second client while module A is still connected, so the write was committed
    // at once.
    EXPECT_DOUBLE_EQ(sachwertfaktor(), 1.5);
    a.Close_Ravix();

    Tdm_datenbanken_bexo b;
    ASSERT_TRUE(b.Connect_Ravix(path_, user_, password_));
    EXPECT_TRUE(b.Set_Sachwertfaktor(10, 0.8));
    // Module B has written 0.8 but not yet committed it, so the other client still reads the 1.5
    // from module A. Closing commits, and the last check sees 0.8.
    EXPECT_DOUBLE_EQ(sachwertfaktor(), 1.5);
    b.Close_Ravix();
    EXPECT_DOUBLE_EQ(sachwertfaktor(), 0.8);
}
