// Map and download exports against an embedded job database and the shop simulator, through the
// host stand-in.
#include <gtest/gtest.h>

#include "host_process.h"
#include "hostdb/test_database.h"
#include "shop_sim_process.h"

namespace {

using Args = std::vector<std::pair<std::string, std::string>>;

constexpr const char* kOffline = "Der Korvana und das Online-Bewertungs-System sind derzeit "
                                 "offline. Bitte versuchen Sie es zu einem späteren Zeitpunkt "
                                 "noch einmal.";
constexpr const char* kFehlerbox = "Folgender Fehler ist aufgetreten: \r\n";

// faults is pasted into the JSON as text, so it has to be a complete object that maps an operation
// to its fault, as in {"getVersion": {"kind": "refuse"}}. The default {} makes no operation fail.
std::string scenario(const std::string& faults = "{}") {
    return R"({"users": [{"benutzerkennung": "anna@example.de", "passwort": "richtig",
               "bexo": true}], "faults": )" +
           faults + "}";
}

class ShopExportTest : public ::testing::Test {
protected:
    // Must come before folder_.run(), as the ini file needs the address of a running simulator. No
    // certificate is passed and no web host is configured.
    void start(const std::string& scenarioJson) {
        sim_ = std::make_unique<ShopSimProcess>(scenarioJson);
        folder_.writeFile("kva_config.ini", "[kva_url]\r\nUrl=" + sim_->baseAddress() + "\r\n");
    }
    // Only the password varies. IDAuftrag has to stay the last entry, because a test picks another
    // order by replacing args.back().
    Args login(const std::string& passwort) const {
        return {{"AppHandle", "1"},
                {"Datenbank", db_.path()},
                {"DBUser", kva::testing::TestDatabase::user()},
                {"DBPasswort", kva::testing::TestDatabase::password()},
                {"Benutzer", "anna@example.de"},
                {"Passwort", passwort},
                {"IDAuftrag", "1"}};
    }
    // Checks the run and returns the text of each entry shown, whatever its kind; an entry without
    // a text gives an empty string.
    std::vector<std::string> shownTexts(const HostRun& run) const {
        // A leak or crash in the stand-in (ASan) shows as another exit code.
        EXPECT_EQ(run.exitCode, 0);
        // Output that is not JSON was parsed into a discarded value, which is no object; the raw
        // stdout is printed then to show what came instead.
        EXPECT_TRUE(run.output.is_object()) << run.stdoutText;
        EXPECT_TRUE(run.output["boundaryFaults"].empty()) << run.stdoutText;
        std::vector<std::string> texts;
        for (const auto& shown : run.output["shown"]) {
            texts.push_back(shown.value("text", ""));
        }
        return texts;
    }

    kva::testing::TestDatabase db_{kva::testing::Seed::Ravix};
    HostFolder folder_;
    std::unique_ptr<ShopSimProcess> sim_;
};

TEST_F(ShopExportTest, WrongLoginShowsTheLoginMessage) {
    start(scenario());
    // The scenario knows this user with the password "richtig", so "falsch" fails at the login.
    const HostRun run = folder_.run("StarteKorvana_ablaufGeocoding", login("falsch"));
    EXPECT_EQ(run.output["result"], false);
    EXPECT_EQ(shownTexts(run),
              std::vector<std::string>{std::string(kFehlerbox) +
                                       "Anmeldedaten zum Korvana und dem Online-Bewertungs-"
                                       "System unbekannt!\r\nBitte prüfen Sie diese in den "
                                       "Zugangsparametern der Programmeinstellungen."});
}

TEST_F(ShopExportTest, RightLoginGoesOnToTheObjectData) {
    start(scenario());
    Args args = login("richtig");
    args.back() = {"IDAuftrag", "2"}; // a house number of seven characters
    const HostRun run = folder_.run("StarteKorvana_ablaufKaufeKartenprodukte", args);
    EXPECT_EQ(run.output["result"], false);
    // The house number message comes from a step after the login, so seeing it instead of the
    // login message shows that the password was accepted.
    EXPECT_EQ(shownTexts(run),
              std::vector<std::string>{std::string(kFehlerbox) +
                                       "Die Hausnummer darf nicht mehr als 5 Zeichen umfassen! "
                                       "Abruf der Daten aus dem Korvana und dem "
                                       "Online-Bewertungs-System nicht möglich."});
}

TEST_F(ShopExportTest, SoapActionInLowerCaseBecomesTheOfflineMessage) {
    // The fault text spells "soapaction" in lower case on purpose: the host must recognize it in
    // this spelling too and show the offline text, not the fault string.
    start(scenario(R"({"getVersion": {"kind": "soapfault",
                      "faultstring": "kein passender soapaction-Kopf"}})"));
    const HostRun run = folder_.run("StarteKorvana_ablaufDownloadRechnungen", login("richtig"));
    EXPECT_EQ(run.output["result"], false);
    EXPECT_EQ(shownTexts(run), std::vector<std::string>{std::string(kFehlerbox) + kOffline});
}

TEST_F(ShopExportTest, UnreachableShopWithMessagesOffShowsNothingAndKeepsThePicture) {
    // "refuse" makes the very first version call fail. With Messagezeigen false the error must
    // stay silent, and the picture buffer must come back as it went in.
    start(scenario(R"({"getVersion": {"kind": "refuse"}})"));
    Args args = login("richtig");
    args.push_back({"Messagezeigen", "false"});
    const HostRun run = folder_.run("StarteKorvana_getVorschaubild", args);
    EXPECT_TRUE(shownTexts(run).empty());
    EXPECT_EQ(run.output["Vorschaubild"]["length"], 3);
    // 61 6c 74 are the ASCII codes of "alt", three bytes, which matches the length above.
    EXPECT_EQ(run.output["Vorschaubild"]["startHex"], "616c74"); // the host's own bytes
}

TEST_F(ShopExportTest, CheckForDownloadsReturnsFalseAndShowsTheFlowsError) {
    start(scenario());
    Args args = login("richtig");
    args.push_back({"Messagezeigen", "true"});
    const HostRun run = folder_.run("StarteKorvana_checkForDownloads", args);
    EXPECT_EQ(run.output["result"], false);
    // The address is complete, so the check itself runs and finds nothing to download.
    const std::vector<std::string> texts = shownTexts(run);
    ASSERT_FALSE(texts.empty()) << run.stdoutText;
    // Only the last text is compared, so messages shown before it do not matter. The check for an
    // empty list comes first because back() needs an element.
    EXPECT_EQ(texts.back(),
              "Für den aktuell geöffneten Auftrag stehen keine Produkte zum Download bereit.");
}

} // namespace
