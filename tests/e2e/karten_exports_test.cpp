// The six map and download exports end to end: korvana-host calls them as a host does, against
// the shop simulator (its web pages over https for the terms check) and an embedded job
// database, with the headless user playing an answers file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "karten_export_fixture.h"

namespace {

constexpr const char* kFehlerbox = "Folgender Fehler ist aufgetreten: \r\n";
const std::string kGeoText = "Für die erfasste Objektadresse konnte keine Geokodierung "
                             "durchgeführt werden.\r\nAbruf der Daten aus dem Korvanaportal nicht "
                             "möglich.\r\nFehlercode: ";

// One preview case: the name becomes the suffix of the test's name, so it must be unique and free
// of spaces, and mitPosition says whether the request for the order must carry a position.
struct VorschauFall {
    const char* name;
    const char* auftrag;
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
    // Eight hex digits are the first four bytes, the start of the PNG signature, so the picture
    // arrives as binary data and not as text.
    EXPECT_EQ(run.output["Vorschaubild"]["startHex"].get<std::string>().substr(0, 8), "89504e47");
    // Comparing the search result with the flag covers both directions: order 802 must send its
    // position, and order 803 must not send one.
    EXPECT_EQ(soapBody("getStadtplan").find("position") != std::string::npos,
              GetParam().mitPosition);
}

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
    // The search text is the order's address, never the order id the export also passes on.
    const std::string suche = soapBody("getGeocodingURL");
    // The angle brackets tie the match to the whole element, so anything put before or after the
    // address inside it makes the check fail.
    EXPECT_NE(suche.find("suchAdresse>10115 Berlin, Invalidenstraße 44<"), std::string::npos)
        << suche;
    const auto r =
        zeilen("SELECT POSTLEITZAHL, STRASSE, NEHMESTANDORT FROM AUFTRAG WHERE ID = 802");
    // The scenario delivers street and house number separately; the column holds them joined by a
    // space, "Chausseestraße" and "9" as "Chausseestraße 9".
    EXPECT_EQ(kva::hostdb::asText(r.first("STRASSE")), "Chausseestraße 9");
    EXPECT_EQ(kva::hostdb::asInteger(r.first("NEHMESTANDORT")), 1);
}

TEST_F(KartenExport, GeocodingErrorIsShownWithItsCode) {
    Json s = szenario();
    // Replaces the whole result with JSON null, so the shop has neither an address nor a position
    // to offer.
    s["geocodingResult"] = nullptr;
    start(s);
    const HostRun run = folder_.run("StarteKorvana_ablaufGeocoding",
                                    aufruf("802", "TKVA_Form_Main click Button_OK1\n", false));
    EXPECT_EQ(run.output["result"], false);
    EXPECT_EQ(gezeigt(run), std::vector<std::string>{kFehlerbox + kGeoText + "40"});
}

TEST_F(KartenExport, MapProductPurchaseBuysAndDownloads) {
    start(szenario());
    // The answers follow the order of the dialogs: terms, main form, start of the download, the
    // duplicate question, download form.
    const HostRun run = folder_.run("StarteKorvana_ablaufKaufeKartenprodukte",
                                    aufruf("802", "TFormAGB click BitBtn_Ja\n"
                                                  "TKVA_Form_Main click Button_OK1\n"
                                                  "TKVA_Form_Main click btnStartDownload\n"
                                                  "message OK\n"
                                                  "TKVA_Form_Download click Button_OK1\n"));
    EXPECT_EQ(run.output["result"], false); // the flow's result is always false
    EXPECT_EQ(gezeigt(run).size(), 1u);     // the duplicate question
    // Two results with three files each: picture, report and receipt. T1_Z1 is the new purchase,
    // while T10_Z11 also arrives in the download check below, where nothing is bought. T20_Z21 is
    // in the scenario too but must not be fetched here.
    EXPECT_EQ(dateien(ordner()),
              (std::vector<std::string>{"T10_Z11.pdf", "T10_Z11.png", "T10_Z11_Nachweis.pdf",
                                        "T1_Z1.pdf", "T1_Z1.png", "T1_Z1_Nachweis.pdf"}));
    const auto r = zeilen("SELECT ABGESCHLOSSEN FROM KORVANA_PRODUKTE WHERE TRANSAKTIONSID = 'T1'");
    EXPECT_EQ(kva::hostdb::asInteger(r.first("ABGESCHLOSSEN")), 1);
}

TEST_F(KartenExport, NoMapProductIsShownWithCode70) {
    Json s = szenario();
    // Index 0 is the city map. The other four services keep the status OK, but they are not map
    // products, so the purchase has nothing to offer and ends after the terms.
    s["dienstleistungenFuerStandort"]["*"][0]["status"] = "FEHLER";
    start(s);
    const HostRun run = folder_.run("StarteKorvana_ablaufKaufeKartenprodukte",
                                    aufruf("802", "TFormAGB click BitBtn_Ja\n"));
    const auto texte = gezeigt(run);
    // Fatal, unlike the other checks, because texte[0] does not exist in an empty list.
    ASSERT_EQ(texte.size(), 1u);
    EXPECT_TRUE(texte[0].starts_with(kFehlerbox));
    EXPECT_TRUE(texte[0].ends_with("\r\nFehlercode: 70")) << texte[0];
}

// Both runs share one folder, database and simulator, and the second builds on the state the first
// leaves, so their order matters.
TEST_F(KartenExport, DownloadCheckAndRedownloadReturnFalseAfterTheirWork) {
    start(szenario());
    Args args = aufruf("802", "message Yes\nTKVA_Form_Download click Button_OK1\n");
    args.push_back({"Messagezeigen", "true"});
    const HostRun pruefung = folder_.run("StarteKorvana_checkForDownloads", args);
    EXPECT_EQ(pruefung.output["result"], false);
    EXPECT_EQ(gezeigt(pruefung).size(), 1u); // the overview question
    EXPECT_EQ(dateien(ordner()),
              (std::vector<std::string>{"T10_Z11.pdf", "T10_Z11.png", "T10_Z11_Nachweis.pdf"}));
    args = aufruf("802", "TKVA_Form_Main click btnStartDownload\n"
                         "TKVA_Form_Download click Button_OK1\n");
    args.push_back({"Messagezeigen", "true"});
    const HostRun wiederholung = folder_.run("StarteKorvana_Downloadwiederholen", args);
    EXPECT_EQ(wiederholung.output["result"], false);
    // The repeated download asks no question, which is why its answers contain no message line,
    // unlike those of the check before it.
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
    EXPECT_TRUE(texte[0].starts_with("Download von Sammelnachweis und 2 weiteren Nachweisen"));
    // The collective receipt and the two further ones named in the message make three files.
    // T20_Z22 has no entry under ergebnisse in the scenario, so a receipt does not depend on a
    // result being listed there.
    EXPECT_EQ(dateien(ordner()),
              (std::vector<std::string>{"T20_Sammelnachweis.pdf", "T20_Z21_Nachweis.pdf",
                                        "T20_Z22_Nachweis.pdf"}));
}

} // namespace
