// City maps, geocoding, product results and the download check of the shop client.
#include <gtest/gtest.h>

#include "client_fixture.h"
#include "common/error.h"
#include "sent_request.h"

namespace kva::test {
namespace {

using shop::status;

// Records what the client marks finished, as the data module would.
class AbschlussRecorder : public shop::DownloadAbschluss {
public:
    // Joins both ids to one text, so a single comparison checks the pair and its order: product B
    // with access-log id 2 becomes "B/2". Returning true reports the marking as done.
    bool setDownloadAbgeschlossen(const std::string& transaktionsID,
                                  const std::string& zugriffslogID) override {
        marked.push_back(transaktionsID + "/" + zugriffslogID);
        return true;
    }
    std::vector<std::string> marked;
};

// Fills the record by position, so a changed field order in DownloadObjekt would shift the values.
// The node id is derived from the transaction: "A" gives "NA".
DownloadObjekt produkt(const std::string& transaktionsID, const std::string& zugriffslogID) {
    return DownloadObjekt{"N" + transaktionsID, "7",   transaktionsID,
                          zugriffslogID,        "300", "01.12.2026"};
}

// Results are keyed by transaction id and access-log id joined with an underscore, so produkt("A",
// "1") finds "A_1". Only that entry has a file, a PNG of 500 bytes.
Json downloadScenario() {
    Json scenario = scenarioWithUser();
    scenario["ergebnisse"] = {{"A_1", {{"status", "OK"}, {"png", {{"png", 500}}}}},
                              {"B_2", {{"status", "STORNIERT"}}},
                              {"C_3", {{"status", "DATEN_VORHANDEN"}}},
                              {"D_4", {{"status", "IN_BEARBEITUNG"}}}};
    return scenario;
}

// Six products go in and two come out: A (OK) and C (DATEN_VORHANDEN), in input order. B is
// cancelled and reported to the recorder, D is still in progress, E has no access-log id, and X
// has no entry in the scenario.
TEST(ClientDownloads, AvailableProductsInOrderCancelledOnesMarkedFinished) {
    ShopSimulator sim(downloadScenario());
    auto client = clientFor();
    AbschlussRecorder abschluss;
    // The client gets a plain pointer to a local object and does not own it, so the recorder has
    // to live for as long as downloads are checked.
    client->setDownloadAbschluss(&abschluss);
    const DownloadObjektListe produkte = {produkt("A", "1"), produkt("B", "2"), produkt("E", ""),
                                          produkt("C", "3"), produkt("D", "4"), produkt("X", "9")};
    const auto verfuegbar = client->getAvailableDownloads(produkte, false);

    ASSERT_EQ(verfuegbar.size(), 2u);
    EXPECT_EQ(verfuegbar[0].IDNode, "NA");
    EXPECT_EQ(verfuegbar[0].kaufdatum, "01.12.2026");
    EXPECT_EQ(verfuegbar[1].transaktionsID, "C");
    EXPECT_EQ(abschluss.marked, std::vector<std::string>{"B/2"});
    // The product without access-log id is skipped without a call.
    const Json sent = sim.requestsOf("getErgebnis");
    // Five requests for six products: E is the one left out. X is asked for although the scenario
    // does not know it, and its answer does not end the check.
    ASSERT_EQ(sent.size(), 5u);
    const SentRequest first(sent[0]["body"]);
    EXPECT_EQ(first.parameters(), (std::vector<std::string>{"benutzerdatenWS", "transaktionsID",
                                                            "zugriffsLogID", "angefragteDaten"}));
    // The check asks for the status alone, not for the file; getErgebnis with "PNG" is the call
    // that brings the content.
    EXPECT_EQ(first.text("angefragteDaten"), "STATUS");
    EXPECT_TRUE(ui::headless::shownRecords().empty());
}

// clientFor creates its client without a progress window, so the one record found here belongs to
// the download check.
TEST(ClientDownloads, ProgressWindowWhenAsked) {
    ShopSimulator sim(downloadScenario());
    auto client = clientFor();
    client->getAvailableDownloads({produkt("A", "1")}, true);
    const auto shown = ui::headless::shownRecords();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Prüfe auf vorhandene Downloads...");
}

// No DownloadAbschluss is set. The check gets as far as the cancelled product B, has nowhere to
// report it, and throws instead of skipping it silently.
TEST(ClientDownloads, CancelledProductWithoutDataModuleIsNotBuilt) {
    ShopSimulator sim(downloadScenario());
    auto client = clientFor();
    EXPECT_THROW(client->getAvailableDownloads({produkt("B", "2")}, false), NotBuiltError);
}

TEST(ClientDownloads, FailedCheckEndsItAndPassesOn) {
    // The fault starts after one good answer: A succeeds, C fails, and B is never asked for, hence
    // two requests. As B is the cancelled product, the recorder stays empty.
    ShopSimulator sim(
        withFault(downloadScenario(), "getErgebnis", {{"kind", "truncated"}, {"after", 1}}));
    auto client = clientFor();
    AbschlussRecorder abschluss;
    client->setDownloadAbschluss(&abschluss);
    EXPECT_THROW(client->getAvailableDownloads(
                     {produkt("A", "1"), produkt("C", "3"), produkt("B", "2")}, true),
                 KvaError);
    EXPECT_EQ(sim.requestsOf("getErgebnis").size(), 2u);
    EXPECT_TRUE(abschluss.marked.empty());
}

TEST(ClientKarten, ProductResultCarriesTheFile) {
    ShopSimulator sim(downloadScenario());
    auto client = clientFor();
    const auto karte = client->getErgebnis("A", "1", "PNG");
    ASSERT_TRUE(karte && karte->ergebnis);
    EXPECT_EQ(karte->status, status::OK);
    EXPECT_EQ(karte->ergebnis->size(), 500u);
    // A PNG file starts with one non-text byte followed by the letters "PNG", so the letter P is
    // expected at index 1.
    EXPECT_EQ((*karte->ergebnis)[1], 'P');
}

class ClientKartenFault : public testing::TestWithParam<ShopFault> {};

// A failed product result is thrown to the caller, unlike the map and geocoding calls below, which
// turn the same faults into an empty answer.
TEST_P(ClientKartenFault, ProductResultFailurePassesOn) {
    ShopSimulator sim(withFault(downloadScenario(), "getErgebnis", GetParam().fault),
                      kShortTimeoutMs);
    EXPECT_THROW(clientFor()->getErgebnis("A", "1", "PNG"), KvaError);
}

TEST_P(ClientKartenFault, MapAndGeocodingFailuresAreLoggedAndEmpty) {
    Json scenario = withFault(downloadScenario(), "getStadtplan", GetParam().fault);
    scenario["faults"]["getGeocodingURL"] = GetParam().fault;
    scenario["faults"]["getGeocodingResult"] = GetParam().fault;
    ShopSimulator sim(scenario, kShortTimeoutMs);
    auto client = clientFor();
    // Without an address getStadtplan returns null before it sends anything, so the fault would
    // not be exercised and the null check would pass for the wrong reason.
    client->setonlyAdresse("10115", "Berlin", "Weg", "1");
    EXPECT_EQ(client->getStadtplan(), nullptr);
    EXPECT_EQ(client->getGeocodingURL("Berlin"), "");
    EXPECT_EQ(client->getGeocodingResult(), nullptr);
    EXPECT_NE(sim.logText().find("|error|"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Faults, ClientKartenFault, testing::ValuesIn(shopFaults()),
                         [](const auto& info) { return info.param.kind; });

TEST(ClientKarten, CityMapNeedsAnAddressAndSendsItAsLocation) {
    ShopSimulator sim(scenarioWithUser());
    auto client = clientFor();
    // No address is set yet, so the result is null and no request leaves the client.
    EXPECT_EQ(client->getStadtplan(), nullptr);
    EXPECT_TRUE(sim.requestsOf("getStadtplan").empty());

    client->setonlyAdresse("10115", "Berlin", "Weg", "1");
    const auto karte = client->getStadtplan();
    ASSERT_TRUE(karte);
    EXPECT_EQ(karte->status, status::OK);
    const SentRequest sent(sim.requestsOf("getStadtplan")[0]["body"]);
    EXPECT_EQ(sent.childrenOf("standortWS"), std::vector<std::string>{"adresseWS"});

    // A location passed by the caller is completed in place: it arrives without an address and
    // afterwards holds the client's own. The position is sent along only when present, as the two
    // child lists show.
    auto standort = std::make_shared<shop::standortWS>();
    standort->position = std::make_shared<shop::coordinatesWS>(shop::coordinatesWS{52.5, 13.4, 2});
    ASSERT_TRUE(client->getStadtplan(standort));
    EXPECT_EQ(standort->adresseWS, client->getAdresse());
    const SentRequest second(sim.requestsOf("getStadtplan")[1]["body"]);
    EXPECT_EQ(second.childrenOf("standortWS"), (std::vector<std::string>{"adresseWS", "position"}));
    EXPECT_EQ(second.text("standortWS/position/qualitaet"), "2");
}

TEST(ClientKarten, GeocodingAnswersAndEmptySearchSendsNothing) {
    Json scenario = scenarioWithUser();
    scenario["geocodingUrl"] = "/QZKorvana/geocoding.xhtml?id=5";
    ShopSimulator sim(scenario);
    auto client = clientFor();
    EXPECT_EQ(client->getGeocodingURL(""), "");
    EXPECT_TRUE(sim.requestsOf("getGeocodingURL").empty());
    // The address comes back as the relative path the shop sent; the client does not put the
    // server's base URL in front.
    EXPECT_EQ(client->getGeocodingURL("Invalidenstr. 1, Berlin"),
              "/QZKorvana/geocoding.xhtml?id=5");
    EXPECT_EQ(SentRequest(sim.requestsOf("getGeocodingURL")[0]["body"]).text("suchAdresse"),
              "Invalidenstr. 1, Berlin");
    const auto standort = client->getGeocodingResult();
    ASSERT_TRUE(standort && standort->position);
    EXPECT_EQ(standort->position->qualitaet, 1);
    EXPECT_EQ(standort->adresseWS->ort, "Berlin");
}

} // namespace
} // namespace kva::test
