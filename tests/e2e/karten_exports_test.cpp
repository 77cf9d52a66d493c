// The six map and download exports end to end: korvana-host calls them as a host does, against
// the shop simulator (its web pages over https for the terms check) and an embedded job
// database, with the headless user playing an answers file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host_process.h"
#include "hostdb/db_connection.h"
#include "hostdb/db_value.h"
#include "hostdb/test_database.h"
#include "shop_sim_process.h"
#include "test_ca.h"

namespace {

using Args = std::vector<std::pair<std::string, std::string>>;
using Json = nlohmann::ordered_json;

constexpr const char* kFehlerbox = "Folgender Fehler ist aufgetreten: \r\n";
// Ends right before the number, so a test appends the code it expects, such as "40". It is a
// std::string so that kFehlerbox, a plain pointer, can be joined to it with +.
const std::string kGeoText = "Für die erfasste Objektadresse konnte keine Geokodierung "
                             "durchgeführt werden.\r\nAbruf der Daten aus dem Korvanaportal nicht "
                             "möglich.\r\nFehlercode: ";

// The shop's data for a run in which everything succeeds. Tests that need a failure change their
// own copy before they pass it to start().
Json szenario() {
    Json stadtplan = {{"idservice", "25"},
                      {"name", "Stadtplan"},
                      {"preis", "12.5"},
                      {"status", "OK"},
                      {"istKartenprodukt", true},
                      {"configUrl", "/QZKorvana/konfig/25"},
                      {"beschreibung", "Stadtplan"}};
    // The city map has to stay the first element: the test for code 70 breaks it through index 0.
    // It is also the only service marked istKartenprodukt, as the four added below lack that key.
    Json liste = Json::array({stadtplan});
    for (const char* id : {"90", "91", "92", "93"}) {
        liste.push_back(
            {{"idservice", id}, {"name", std::string("Dienst ") + id}, {"status", "OK"}});
    }
    // The innermost braces of "users" form one object and the pair around them makes it a list of
    // one user. The number 1500 under "stadtplan" is the picture size the preview test expects
    // back, while the entries under "ergebnisse" carry short texts as file contents.
    return {{"users", {{{"benutzerkennung", "anna@example.de"}, {"passwort", "richtig"}}}},
            {"stadtplan", {{"status", "OK"}, {"ergebnis", {{"png", 1500}}}}},
            {"dienstleistungenFuerStandort", {{"*", liste}}},
            {"geocodingResult",
             {{"adresseWS",
               {{"postleitzahl", "10117"},
                {"ort", "Berlin"},
                {"strasse", "Chausseestraße"},
                {"hausnummer", "9"}}},
              {"position", {{"lat", 52.52}, {"lon", 13.38}, {"qualitaet", 1}}}}},
            {"ergebnisse",
             {{"T10_Z11", {{"status", "OK"}, {"png", "PNG-A"}, {"report", "PDF-A"}}},
              {"T20_Z21", {{"status", "OK"}, {"png", "PNG-G"}, {"report", "PDF-G"}}},
              {"T1_Z1", {{"status", "OK"}, {"png", "PNG-K"}, {"report", "PDF-K"}}}}}};
}

// Created at the first call and then shared by the tests of this process. The simulator's
// certificate and the CaDatei given to the host must come from the same CA, or the host could not
// verify the https pages.
const TestCa& testCa() {
    static const TestCa ca;
    return ca;
}

class KartenExport : public ::testing::Test {
protected:
    // Has to run before folder_.run() and before soapBody(). The simulator comes first because its
    // addresses go into the ini file the host reads.
    void start(const Json& scenario) {
        const auto cert = testCa().server("127.0.0.1", "IP:127.0.0.1");
        sim_ = std::make_unique<ShopSimProcess>(scenario.dump(),
                                                ShopSimProcess::Tls{cert.cert, cert.key});
        folder_.writeFile("kva_config.ini", "[kva_url]\r\nUrl=" + sim_->baseAddress() +
                                                "\r\n[kva_web]\r\nHost=" + sim_->tlsHost() +
                                                "\r\nCaDatei=" + testCa().trustedCaFile() + "\r\n");
        // The Ravix2000 host's report folder in the stand-in's registry store.
        std::ofstream(folder_.path() + "/registry/hive")
            << "K\tSoftware\\\\Ostavin\\\\Ravix2000\\\\Dateiablage\nS\tGutachten\t" << berichte()
            << "\n";
    }
    std::string berichte() const { return folder_.path() + "/Gutachten"; }
    // The folder the downloads of order 802 are expected in. The trailing slash lets a test append
    // a file name directly, as in ordner() + "T20_Z21.png".
    std::string ordner() const { return berichte() + "/K-7_2026/"; }
    // Builds the arguments common to the map exports and writes the answers file as a side effect.
    // There is one answers.txt per folder, so a second call replaces the first script: call it
    // right before the run it belongs to. With modul = false the Modul argument is left out
    // altogether rather than sent empty.
    Args aufruf(const std::string& auftrag, const std::string& answers, bool modul = true) const {
        folder_.writeFile("answers.txt", answers);
        Args args = {{"AppHandle", "1"},
                     {"Datenbank", db_.path()},
                     {"DBUser", kva::testing::TestDatabase::user()},
                     {"DBPasswort", kva::testing::TestDatabase::password()},
                     {"Benutzer", "anna@example.de"},
                     {"Passwort", "richtig"},
                     {"IDAuftrag", auftrag},
                     {"answers", folder_.path() + "/answers.txt"}};
        if (modul) {
            args.push_back({"Modul", "18"});
        }
        return args;
    }
    // Checks that the host ended normally and without boundary faults, then returns the texts of
    // the message boxes in the order shown. Entries of another kind are skipped, so an empty
    // result does not mean that no form was opened.
    std::vector<std::string> gezeigt(const HostRun& run) const {
        EXPECT_EQ(run.exitCode, 0) << run.stdoutText;
        EXPECT_TRUE(run.output["boundaryFaults"].empty()) << run.stdoutText;
        std::vector<std::string> texte;
        for (const auto& shown : run.output["shown"]) {
            if (shown.value("kind", "") == "message") {
                texte.push_back(shown.value("text", ""));
            }
        }
        return texte;
    }
    // A folder that does not exist gives an empty list, so a run that saved nothing fails in the
    // comparison and not with an exception.
    std::vector<std::string> dateien(const std::string& pfad) const {
        std::vector<std::string> namen;
        if (std::filesystem::is_directory(pfad)) {
            for (const auto& entry : std::filesystem::directory_iterator(pfad)) {
                namen.push_back(entry.path().filename().string());
            }
        }
        // Directory iteration has no fixed order; the tests compare against lists in sorted order.
        std::sort(namen.begin(), namen.end());
        return namen;
    }
    // Opens a connection of its own for each query, after the host process has ended, and so reads
    // what that run left in the database.
    kva::hostdb::ResultSet zeilen(const std::string& sql) const {
        kva::hostdb::DbConnection db(kva::hostdb::DbConnection::CommitMode::PerStatement);
        db.connect(db_.path(), kva::testing::TestDatabase::user(),
                   kva::testing::TestDatabase::password());
        return db.query(sql);
    }
    // Later requests overwrite earlier ones, so this is the body of the last call of the
    // operation, or an empty string if there was none.
    std::string soapBody(const std::string& operation) const {
        std::string body;
        for (const auto& entry : sim_->requestList()) {
            if (entry["operation"] == operation) {
                body = entry["body"];
            }
        }
        return body;
    }

    // Members are destroyed in reverse order: the simulator goes first, then the folder, then the
    // database. sim_ is null until start().
    kva::testing::TestDatabase db_{kva::testing::Seed::Ravix};
    HostFolder folder_;
    std::unique_ptr<ShopSimProcess> sim_;
};

struct VorschauFall {
    const char* name;
    const char* auftrag;
    // Whether the getStadtplan request is expected to carry a position.
    bool mitPosition;
};

class Vorschaubild : public KartenExport, public testing::WithParamInterface<VorschauFall> {};

TEST_P(Vorschaubild, HandsTheShopsBytesToTheHost) {
    start(szenario());
    Args args = aufruf(GetParam().auftrag, "", false);
    args.push_back({"Messagezeigen", "true"});
    const HostRun run = folder_.run("StarteKorvana_getVorschaubild", args);
    EXPECT_TRUE(gezeigt(run).empty());
    EXPECT_EQ(run.output["Vorschaubild"]["length"], 1500);
    // Eight hex digits are four bytes: 89 50 4e 47, the start of the PNG signature.
    EXPECT_EQ(run.output["Vorschaubild"]["startHex"].get<std::string>().substr(0, 8), "89504e47");
    // Comparing the search result with the flag checks both cases: the position must be there for
    // 802 and must be absent for 803.
    EXPECT_EQ(soapBody("getStadtplan").find("position") != std::string::npos,
              GetParam().mitPosition);
}

// The generator puts the case name into the test name, giving .../StoredPosition instead of .../0;
// GoogleTest accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Cases, Vorschaubild,
                         testing::Values(VorschauFall{"StoredPosition", "802", true},
                                         VorschauFall{"NoStoredPosition", "803", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KartenExport, GeocodingStoresTheNewAddress) {
    start(szenario());
    const HostRun run = folder_.run("StarteKorvana_ablaufGeocoding",
                                    aufruf("802", "TKVA_Form_Main click Button_OK1\n", false));
    EXPECT_EQ(run.output["result"], true) << run.stdoutText;
    EXPECT_TRUE(gezeigt(run).empty());
    const auto r =
        zeilen("SELECT POSTLEITZAHL, STRASSE, NEHMESTANDORT FROM AUFTRAG WHERE ID = 802");
    // The shop sends street and house number as two fields, "Chausseestraße" and "9"; the order
    // keeps them joined by a space in one column.
    EXPECT_EQ(kva::hostdb::asText(r.first("STRASSE")), "Chausseestraße 9");
    EXPECT_EQ(kva::hostdb::asInteger(r.first("NEHMESTANDORT")), 1);
}

TEST_F(KartenExport, GeocodingErrorIsShownWithItsCode) {
    Json s = szenario();
    // A null result makes the geocoding call yield no address, which the user sees as code 40.
    s["geocodingResult"] = nullptr;
    start(s);
    const HostRun run = folder_.run("StarteKorvana_ablaufGeocoding",
                                    aufruf("802", "TKVA_Form_Main click Button_OK1\n", false));
    EXPECT_EQ(run.output["result"], false);
    EXPECT_EQ(gezeigt(run), std::vector<std::string>{kFehlerbox + kGeoText + "40"});
}

TEST_F(KartenExport, MapProductPurchaseBuysAndDownloads) {
    start(szenario());
    const HostRun run = folder_.run("StarteKorvana_ablaufKaufeKartenprodukte",
                                    aufruf("802", "TFormAGB click BitBtn_Ja\n"
                                                  "TKVA_Form_Main click Button_OK1\n"
                                                  "TKVA_Form_Main click btnStartDownload\n"
                                                  "message OK\n"
                                                  "TKVA_Form_Download click Button_OK1\n"));
    EXPECT_EQ(run.output["result"], false); // the flow's result is always false
    EXPECT_EQ(gezeigt(run).size(), 1u);     // the duplicate question
    // Three files for each of two positions: picture, report and receipt. T1_Z1 shows up only in
    // the test that buys; the download check further down, without a purchase, gets T10_Z11 alone.
    // T20_Z21 is ready in the scenario too but is not fetched here.
    EXPECT_EQ(dateien(ordner()),
              (std::vector<std::string>{"T10_Z11.pdf", "T10_Z11.png", "T10_Z11_Nachweis.pdf",
                                        "T1_Z1.pdf", "T1_Z1.png", "T1_Z1_Nachweis.pdf"}));
    const auto r = zeilen("SELECT ABGESCHLOSSEN FROM KORVANA_PRODUKTE WHERE TRANSAKTIONSID = 'T1'");
    EXPECT_EQ(kva::hostdb::asInteger(r.first("ABGESCHLOSSEN")), 1);
}

TEST_F(KartenExport, NoMapProductIsShownWithCode70) {
    Json s = szenario();
    // Index 0 is the city map, the only map product in the list. With its status no longer OK
    // nothing is left to offer, so the script needs no step after the terms.
    s["dienstleistungenFuerStandort"]["*"][0]["status"] = "FEHLER";
    start(s);
    const HostRun run = folder_.run("StarteKorvana_ablaufKaufeKartenprodukte",
                                    aufruf("802", "TFormAGB click BitBtn_Ja\n"));
    const auto texte = gezeigt(run);
    // ASSERT stops the test here, since texte[0] below needs an element.
    ASSERT_EQ(texte.size(), 1u);
    EXPECT_TRUE(texte[0].starts_with(kFehlerbox));
    EXPECT_TRUE(texte[0].ends_with("\r\nFehlercode: 70")) << texte[0];
}

TEST_F(KartenExport, DownloadCheckAndRedownloadReturnFalseAfterTheirWork) {
    start(szenario());
    Args args = aufruf("802", "message Yes\nTKVA_Form_Download click Button_OK1\n");
    args.push_back({"Messagezeigen", "true"});
    const HostRun pruefung = folder_.run("StarteKorvana_checkForDownloads", args);
    EXPECT_EQ(pruefung.output["result"], false);
    EXPECT_EQ(gezeigt(pruefung).size(), 1u); // the overview question
    EXPECT_EQ(dateien(ordner()),
              (std::vector<std::string>{"T10_Z11.pdf", "T10_Z11.png", "T10_Z11_Nachweis.pdf"}));
    // The second run works in the same folder and database as the first. Its answers replace the
    // earlier ones, which the finished first run no longer needs.
    args = aufruf("802", "TKVA_Form_Main click btnStartDownload\n"
                         "TKVA_Form_Download click Button_OK1\n");
    args.push_back({"Messagezeigen", "true"});
    const HostRun wiederholung = folder_.run("StarteKorvana_Downloadwiederholen", args);
    EXPECT_EQ(wiederholung.output["result"], false);
    EXPECT_TRUE(gezeigt(wiederholung).empty());
    // Again the city map, now finished, and the land-register extract the shop has ready.
    EXPECT_EQ(dateien(ordner()).size(), 6u);
    EXPECT_TRUE(std::filesystem::exists(ordner() + "T20_Z21.png"));
}

TEST_F(KartenExport, ReceiptsOfTheOrder) {
    start(szenario());
    const HostRun run = folder_.run("StarteKorvana_ablaufDownloadRechnungen",
                                    aufruf("802", "TKVA_Form_Main click btnStartDownload\n"));
    EXPECT_EQ(run.output["result"], false);
    const auto texte = gezeigt(run);
    ASSERT_EQ(texte.size(), 1u);
    // One collective receipt and two single ones make up the three files checked below. Only the
    // start of the text is compared.
    EXPECT_TRUE(texte[0].starts_with("Download von Sammelnachweis und 2 weiteren Nachweisen"));
    EXPECT_EQ(dateien(ordner()),
              (std::vector<std::string>{"T20_Sammelnachweis.pdf", "T20_Z21_Nachweis.pdf",
                                        "T20_Z22_Nachweis.pdf"}));
}

} // namespace
