// ConnectToKVA with the real map and download module on an embedded job database and the shop
// simulator on loopback.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/error.h"
#include "hostdb/dm_datenbank.h"
#include "hostdb/dm_datenbank_bexo.h"
#include "hostdb/test_database.h"
#include "ports/registry.h"
#include "session/KVA_Class.h"
#include "session/meldungen.h"
#include "settings/konfiguration.h"
#include "shop/UnitMarktdatenClient.h"
#include "shop_sim_process.h"
#include "temp_folder.h"

using kva::session::TKVA_Class;

namespace {

// As in the browser tests, the reference is there for the call in its initialiser, which has to
// happen before the first test.
const TempFolder& kSetBeforeTheFirstTest = hostFolder();

// Both marks stand behind the users list and are replaced by text that brings its own leading
// comma. With nothing to insert they vanish and the JSON stays valid.
constexpr const char* kScenario = R"({"users": [{"benutzerkennung": "anna@example.de",
    "passwort": "richtig", "bexo": true}] %VERSION% %FAULTS%})";

class ConnectToKVATest : public ::testing::Test {
protected:
    // Brings up what ConnectToKVA depends on, in this order: the simulator, the settings file with
    // its address, the current folder and the global database module. Calling it twice needs a
    // TearDown between, or the host folder would be saved as the previous one.
    void start(const std::string& version = {}, const std::string& faults = {}) {
        std::string scenario = kScenario;
        // 9 is the length of %VERSION%, and 8 below that of %FAULTS%. The second search runs on
        // the changed string, so the shift caused by the first insertion does no harm.
        scenario.replace(scenario.find("%VERSION%"), 9,
                         version.empty() ? "" : ", \"version\": \"" + version + "\"");
        scenario.replace(scenario.find("%FAULTS%"), 8,
                         faults.empty() ? "" : ", \"faults\": " + faults);
        sim_ = std::make_unique<ShopSimProcess>(scenario);
        // The configuration counts only when its name also exists in the current folder.
        const std::string ini = "[kva_url]\r\nUrl=" + sim_->baseAddress() + "\r\n";
        // Closed at the end of the statement, so the complete file is on disk when the module
        // reads it.
        std::ofstream(hostFolder().str() + "/kva_config.ini") << ini;
        previousFolder_ = std::filesystem::current_path();
        std::filesystem::current_path(hostFolder().path());
        kva::hostdb::dm_datenbanken() = std::make_unique<kva::hostdb::Tdm_datenbanken>();
    }
    // May run more than once for a test, since one of them calls it by hand. Resetting an empty
    // pointer and changing to the same folder again have no effect, and the path is empty if
    // start() did not run.
    void TearDown() override {
        kva::hostdb::dm_datenbanken().reset();
        if (!previousFolder_.empty()) {
            std::filesystem::current_path(previousFolder_);
        }
    }
    // An empty database path means the seeded test database. The login name is fixed, so the tests
    // vary the password, the order and the path.
    bool connect(TKVA_Class& kva, const std::string& passwort, const std::string& idAuftrag,
                 const std::string& datenbank = {}) {
        return kva.ConnectToKVA(datenbank.empty() ? db_.path() : datenbank,
                                kva::testing::TestDatabase::user(),
                                kva::testing::TestDatabase::password(), "anna@example.de", passwort,
                                "", idAuftrag, "", false);
    }
    // Turns the thrown error into its text. The result of connect is not looked at, so "(kein
    // Fehler)" says that nothing was thrown, not that the call returned true. Each call uses a new
    // session object.
    std::string errorOf(const std::string& passwort, const std::string& idAuftrag) {
        TKVA_Class kva;
        try {
            connect(kva, passwort, idAuftrag);
        } catch (const kva::KvaError& e) {
            return e.what();
        }
        return "(kein Fehler)";
    }

    // gtest builds the fixture anew for each test, so the registry folder and the database of one
    // test are not those of the next.
    TempFolder registry_{"KORVANA_REGISTRY_DIR"};
    kva::testing::TestDatabase db_{kva::testing::Seed::Ravix};
    std::unique_ptr<ShopSimProcess> sim_;
    std::filesystem::path previousFolder_;
};

TEST_F(ConnectToKVATest, EmptyOrderIdReturnsTrueAfterTheLoginCheck) {
    start();
    TKVA_Class kva;
    EXPECT_TRUE(connect(kva, "richtig", ""));
    // The client outlives a successful connect and belongs to the session until Destroy, which
    // sets it back to null.
    EXPECT_NE(kva.MarktdatenClient, nullptr);
    EXPECT_EQ(kva.P_EMAIL, "anna@example.de");
    EXPECT_TRUE(kva.P_MNR.empty());
    EXPECT_TRUE(kva.OP_PLZ.empty()); // the address is not read
    kva.Destroy();
    EXPECT_EQ(kva.MarktdatenClient, nullptr);
}

TEST_F(ConnectToKVATest, UnknownLoginFails) {
    start();
    EXPECT_EQ(errorOf("falsch", ""),
              "Anmeldedaten zum Korvana und dem Online-Bewertungs-System unbekannt!\r\nBitte "
              "prüfen Sie diese in den Zugangsparametern der Programmeinstellungen.");
}

TEST_F(ConnectToKVATest, ShopReportingItselfUnreachableFailsWithTheOfflineMessage) {
    // The shop does answer here, but its version text is the sign that it is offline, so the
    // outcome is the same as for a missing answer.
    start("ABRECHNUNGSSERVICE_NICHT_ERREICHBAR");
    EXPECT_EQ(errorOf("richtig", ""),
              "Der Korvana und das Online-Bewertungs-System sind derzeit offline. Bitte "
              "versuchen Sie es zu einem späteren Zeitpunkt noch einmal.");
}

// A login check that gets no answer is no verdict on the login; the shop's own refusal is.
TEST_F(ConnectToKVATest, LoginCheckWithoutAnAnswerFailsWithTheOfflineMessage) {
    struct Case {
        const char* fault;
        const char* expected;
    };
    // The scenario knows this login with the right password, so the injected fault alone decides
    // the outcome.
    for (const Case& c : {Case{R"({"kind": "refuse"})", kva::session::kShopOffline},
                          Case{R"({"kind": "http500"})", kva::session::kShopOffline},
                          Case{R"({"kind": "soapfault", "faultstring": "Benutzerdaten ungültig"})",
                               kva::session::kAnmeldungUnbekannt}}) {
        // The first case yields {"isUserValid": {"kind": "refuse"}}, which affects this one
        // operation.
        start({}, std::string(R"({"isUserValid": )") + c.fault + "}");
        EXPECT_EQ(errorOf("richtig", ""), c.expected) << c.fault;
        // Frees the module and restores the folder before the next start(). The framework calls
        // TearDown once more after the loop.
        TearDown();
    }
}

// The proxy of the registry reaches the shop client: the configured shop address does not
// resolve, so only the proxy (the simulator, which also serves absolute request lines) can
// answer.
TEST_F(ConnectToKVATest, TheProxyOfTheRegistryCarriesTheCalls) {
    start();
    // Replaces the file written by start(). Names under .invalid are reserved and do not resolve.
    std::ofstream(hostFolder().str() + "/kva_config.ini")
        << "[kva_url]\r\nUrl=http://shop.invalid\r\n";
    const std::string key = "software\\Ostavin\\Proxy";
    kva::platform::registry::createKey(key);
    kva::platform::registry::writeString(key, "Aktiv", "1");
    kva::platform::registry::writeString(key, "Server", "127.0.0.1");
    kva::platform::registry::writeString(
        key, "Port", sim_->baseAddress().substr(sizeof "http://127.0.0.1:" - 1));
    TKVA_Class kva;
    EXPECT_TRUE(connect(kva, "richtig", ""));
    EXPECT_EQ(kva.P_ProxyServer, "127.0.0.1");
}

// The map windows' base address: from the configuration, else the built-in one.
TEST_F(ConnectToKVATest, GetKonfigDateiTakesTheShopAddressOfTheConfiguration) {
    // Three states in turn: the address is configured, the file exists but has no address in its
    // own section, and the file is gone.
    start();
    kva::hostdb::Tdm_datenbanken& modul = *kva::hostdb::dm_datenbanken();
    modul.GetKonfigDatei();
    EXPECT_EQ(modul.KonfigUrl, sim_->baseAddress());
    // The key has the right name but stands in another section, so it must not be taken for the
    // shop's address.
    std::ofstream(hostFolder().str() + "/kva_config.ini") << "[kva_timeout]\r\nUrl=x\r\n";
    modul.GetKonfigDatei();
    EXPECT_EQ(modul.KonfigUrl, kva::kShopBasisadresse);
    std::filesystem::remove(hostFolder().path() / "kva_config.ini");
    // The previous step already left the built-in address here. Without the other value a call
    // that changed nothing would pass as well.
    modul.KonfigUrl = "alt";
    modul.GetKonfigDatei();
    EXPECT_EQ(modul.KonfigUrl, kva::kShopBasisadresse);
}

TEST_F(ConnectToKVATest, OrderIdReadsTheAddressWithItsStoredLocation) {
    start();
    TKVA_Class kva;
    EXPECT_TRUE(connect(kva, "richtig", "1"));
    EXPECT_EQ(kva.OP_PLZ, "50667");
    EXPECT_EQ(kva.OP_Ort, "Köln");
    EXPECT_EQ(kva.OP_Strasse, "Hohe Straße"); // trimmed after the house number was split off
    EXPECT_EQ(kva.OP_HNR, "12a");
    EXPECT_DOUBLE_EQ(kva.OP_Lat, 50.9375);
    EXPECT_DOUBLE_EQ(kva.OP_Lon, 6.9603);
    EXPECT_EQ(kva.OP_Qualitaet, 3);
    EXPECT_TRUE(kva.RP_LabelText.empty());
}

TEST_F(ConnectToKVATest, IncompleteAddressFailsWithTheNoticeOfTheObjectData) {
    start();
    const std::string abruf =
        "Abruf der Daten aus dem Korvana und dem Online-Bewertungs-System nicht möglich.";
    // Each order is wrong in its own way and gets its own opening; the closing sentence is shared.
    // In the last notice it follows a line break, in the others a space.
    const std::vector<std::pair<const char*, std::string>> faelle = {
        {"2", "Die Hausnummer darf nicht mehr als 5 Zeichen umfassen! " + abruf},
        {"5", "Die Hausnummer wurde nicht erfasst! " + abruf},
        {"4711", "Die Objektdaten (Straße und Hausnummer, Postleitzahl, Ort) wurden nicht "
                 "vollständig erfasst!\r\n" +
                     abruf}};
    for (const auto& [auftrag, meldung] : faelle) {
        EXPECT_EQ(errorOf("richtig", auftrag), meldung) << auftrag;
    }
}

// Map and download calls find the object by postal code, place and position: an empty street
// beside a house number is no fault there.
TEST_F(ConnectToKVATest, EmptyStreetWithAHouseNumberIsEnoughForMapCalls) {
    start();
    TKVA_Class kva;
    EXPECT_TRUE(connect(kva, "richtig", "3"));
    EXPECT_EQ(kva.OP_PLZ, "01067");
    EXPECT_EQ(kva.OP_Strasse, "");
    EXPECT_EQ(kva.OP_HNR, "4");
    EXPECT_TRUE(kva.RP_LabelText.empty());
}

TEST_F(ConnectToKVATest, MissingDatabasePassesTheDatabaseErrorOn) {
    start();
    TKVA_Class kva;
    // Unlike the factor module below, this path lets the database error through as an exception.
    EXPECT_THROW(connect(kva, "richtig", "", hostFolder().str() + "/fehlt.fdb"), kva::KvaError);
    EXPECT_EQ(kva.MarktdatenClient, nullptr); // nothing after the database was tried
}

} // namespace

// Factor calls connect through their own module, whose failure is a plain false.
TEST(VerbindeDatenbankTest, FactorSessionUsesTheFactorModule) {
    // Outside the fixture there is no TearDown, so the folder and the database are locals and the
    // module is released through the session.
    const TempFolder registry("KORVANA_REGISTRY_DIR");
    const kva::testing::TestDatabase db(kva::testing::Seed::Bexo);
    kva::hostdb::dm_datenbanken_bexo() = std::make_unique<kva::hostdb::Tdm_datenbanken_bexo>();
    const auto session = [&](const std::string& pfad) {
        return std::make_unique<TKVA_Class>(pfad, kva::testing::TestDatabase::user(),
                                            kva::testing::TestDatabase::password(), "1", "10", "",
                                            "", "12", "4", "100", "", "", "", false, false, false);
    };
    // The temporary session ends with this statement and takes the module with it, which is why a
    // new module is created before the second attempt.
    EXPECT_FALSE(session(hostFolder().str() + "/fehlt.fdb")->verbindeDatenbank());
    kva::hostdb::dm_datenbanken_bexo() = std::make_unique<kva::hostdb::Tdm_datenbanken_bexo>();
    auto kva = session(db.path());
    EXPECT_TRUE(kva->verbindeDatenbank());
    EXPECT_EQ(kva::hostdb::dm_datenbanken(), nullptr); // the map module is not involved
    kva.reset();                                       // Destroy closes and frees the module
    EXPECT_EQ(kva::hostdb::dm_datenbanken_bexo(), nullptr);
}
