// Address, location and service selection of the shop client.
#include <gtest/gtest.h>

#include "client_fixture.h"
#include "common/error.h"
#include "sent_request.h"

namespace kva::test {
namespace {

// One service record as the shop delivers it. A qualitaet of 0 leaves coordinatesWS out
// completely, which stands for a service without a rated address.
Json service(const std::string& id, int qualitaet = 0) {
    Json record = {{"idservice", id}, {"name", "Dienst " + id}, {"preis", "9.5"}};
    if (qualitaet != 0) {
        record["coordinatesWS"] = {{"lat", 52.5}, {"lon", 13.4}, {"qualitaet", qualitaet}};
    }
    return record;
}

// The ids count up from 10, so services(2) holds "10" and "11", and no id occurs twice.
Json services(int count, int qualitaet = 0) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        list.push_back(service(std::to_string(10 + i), qualitaet));
    }
    return list;
}

// Both lists are filed under "*" rather than under one address, so tests may query any address.
// Mind the order: the address list comes first, and a missing location list means no services
// there.
Json scenarioWith(const Json& fuerAdresse, const Json& fuerStandort = Json::array()) {
    Json scenario = scenarioWithUser();
    scenario["dienstleistungenFuerAdresse"] = {{"*", fuerAdresse}};
    scenario["dienstleistungenFuerStandort"] = {{"*", fuerStandort}};
    return scenario;
}

TEST(ClientAdresse, AddressQuerySendsTheFourFieldsAndKeepsTheList) {
    ShopSimulator sim(scenarioWith(services(2)));
    auto client = clientFor();
    EXPECT_TRUE(client->setAdresse("10115", "Berlin", "Invalidenstraße", "12a"));
    EXPECT_EQ(client->dienstleistungenZuAdresse.size(), 2u);

    const SentRequest sent(sim.requestsOf("dienstleistungenFuerAdresse")[0]["body"]);
    EXPECT_EQ(sent.parameters(), (std::vector<std::string>{"benutzerdatenWS", "adresseWS"}));
    // The comparison covers the order of the elements as well as their names.
    EXPECT_EQ(sent.childrenOf("adresseWS"),
              (std::vector<std::string>{"postleitzahl", "ort", "strasse", "hausnummer"}));
    EXPECT_EQ(sent.text("adresseWS/strasse"), "Invalidenstraße");
}

TEST(ClientAdresse, EmptyServiceListIsFalseAndLogged) {
    ShopSimulator sim(scenarioWith(Json::array()));
    auto client = clientFor();
    EXPECT_FALSE(client->setAdresse("99999", "Nirgendwo", "Weg", "1"));
    // The text must match exactly, including the two spaces between the fields.
    EXPECT_NE(sim.logText().find("setAdresse, PLZ: 99999  ORT: Nirgendwo  STRASSE: Weg  HNR: 1"),
              std::string::npos);
}

class ClientAdresseFault : public testing::TestWithParam<ShopFault> {};

TEST_P(ClientAdresseFault, FailedQueryIsLoggedAndPassedOn) {
    ShopSimulator sim(
        withFault(scenarioWith(services(1)), "dienstleistungenFuerAdresse", GetParam().fault),
        kShortTimeoutMs);
    auto client = clientFor();
    EXPECT_THROW(client->setAdresse("10115", "Berlin", "Weg", "1"), KvaError);
    const std::string log = sim.logText();
    // The colon keeps this search from matching the address line checked next, which continues
    // with a comma. The log therefore has to hold both texts.
    EXPECT_NE(log.find("setAdresse: "), std::string::npos) << log;
    EXPECT_NE(log.find("setAdresse, PLZ: 10115"), std::string::npos) << log;
}

// The fault kind becomes part of the test name, so each kind must be unique and free of special
// characters.
INSTANTIATE_TEST_SUITE_P(Faults, ClientAdresseFault, testing::ValuesIn(shopFaults()),
                         [](const auto& info) { return info.param.kind; });

// One row: what the shop offers and what the caller passes, then the expected number of location
// queries, whether the address is queried, and the two flags. An adressQualitaet of 0 gives
// address services without coordinates.
struct PositionCase {
    std::string name;
    int standortDienste;
    int adressDienste;
    int adressQualitaet;
    double lat;
    double lon;
    int nehmestandort;
    std::size_t standortAnfragen;
    bool adressAnfrage;
    bool qualiungenau;
    bool standortdienstleistung;
};

class ClientAdressePosition : public testing::TestWithParam<PositionCase> {};

TEST_P(ClientAdressePosition, LocationAndAddressQueriesFollowTheServiceCounts) {
    const PositionCase& c = GetParam();
    // The address list goes in first although the row names the location count first. Swapping the
    // two would still compile and test the wrong counts.
    ShopSimulator sim(
        scenarioWith(services(c.adressDienste, c.adressQualitaet), services(c.standortDienste)));
    auto client = clientFor();
    // The fixed 1 after the longitude is the quality of the caller's own position, not the
    // adressQualitaet of the row.
    EXPECT_TRUE(
        client->setAdresse("10115", "Berlin", "Weg", "1", c.lat, c.lon, 1, c.nehmestandort));
    EXPECT_EQ(sim.requestsOf("dienstleistungenFuerStandort").size(), c.standortAnfragen);
    EXPECT_EQ(sim.requestsOf("dienstleistungenFuerAdresse").size(), c.adressAnfrage ? 1u : 0u);
    EXPECT_EQ(client->qualiungenau, c.qualiungenau);
    EXPECT_EQ(client->standortdienstleistung, c.standortdienstleistung);
}

// Five services at the location end the search without an address query, while four do not. After
// the address query the location is asked again only if there are at least two address services,
// they carry quality 1, nehmestandort is 1 and a latitude is given. GoodAddressRepeatsLocation
// meets all of this and counts two location queries; its neighbours each change one condition and
// stay at one. In no row are both flags set.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClientAdressePosition,
    testing::Values(
        PositionCase{"FiveAtLocationEndsAtOnce", 5, 2, 1, 52.5, 13.4, 1, 1, false, false, true},
        PositionCase{"FourAtLocationGoesOnToAddress", 4, 1, 0, 52.5, 13.4, 1, 1, true, true, false},
        PositionCase{"NoLatitudeSkipsLocation", 5, 1, 0, 0.0, 13.4, 1, 0, true, false, false},
        PositionCase{"NoLatitudeNeverRepeats", 5, 3, 1, 0.0, 13.4, 1, 0, true, false, false},
        PositionCase{"OneAddressServiceNeverRepeats", 4, 1, 1, 52.5, 13.4, 1, 1, true, true, false},
        PositionCase{"GoodAddressRepeatsLocation", 4, 2, 1, 52.5, 13.4, 1, 2, true, true, false},
        PositionCase{"NotTakingLocationMarksInexact", 4, 2, 1, 52.5, 13.4, 0, 1, true, true, false},
        // Only the repeated location query asks for the latitude alone.
        PositionCase{"NoLongitudeSkipsFirstButRepeats", 5, 2, 1, 52.5, 0.0, 1, 1, true, false,
                     true},
        PositionCase{"UnratedAddressLeavesFlags", 0, 2, 0, 0.0, 13.4, 1, 0, true, false, false}),
    [](const auto& info) { return info.param.name; });

// Five services at the location make the location query decide alone. The 3 passed as quality
// comes back from getKoordinaten(), and the request nests the current address next to the
// position.
TEST(ClientAdresse, LocationSharesTheCurrentAddress) {
    ShopSimulator sim(scenarioWith(services(1), services(5)));
    auto client = clientFor();
    client->setAdresse("10115", "Berlin", "Weg", "1", 52.5, 13.4, 3, 1);
    ASSERT_TRUE(client->getKoordinaten());
    EXPECT_EQ(client->getKoordinaten()->qualitaet, 3);
    const SentRequest sent(sim.requestsOf("dienstleistungenFuerStandort")[0]["body"]);
    EXPECT_EQ(sent.childrenOf("standortWS"), (std::vector<std::string>{"adresseWS", "position"}));
    EXPECT_EQ(sent.text("standortWS/adresseWS/postleitzahl"), "10115");
    EXPECT_EQ(sent.text("standortWS/position/lat"), "52.5");
}

// Once isUserValidBexo() has returned true, a further setAdresse() replaces the address but sends
// no query. The client then holds Hamburg together with the two services found for Berlin, and the
// call still returns true. The five location services are on offer to show that they are not
// fetched.
TEST(ClientAdresse, BexoKeepsTheServiceListsOfEarlierQueries) {
    ShopSimulator sim(scenarioWith(services(2), services(5)));
    auto client = clientFor();
    ASSERT_TRUE(client->setAdresse("10115", "Berlin", "Weg", "1"));
    ASSERT_TRUE(client->isUserValidBexo());
    EXPECT_TRUE(client->setAdresse("20095", "Hamburg", "Gasse", "2", 53.5, 10.0, 1, 1));
    EXPECT_EQ(client->dienstleistungenZuAdresse.size(), 2u);
    EXPECT_TRUE(client->dienstleistungenZuStandort.empty());
    EXPECT_EQ(client->getAdresse()->ort, "Hamburg");
    EXPECT_EQ(sim.requestsOf("dienstleistungenFuerAdresse").size(), 1u);
    EXPECT_TRUE(sim.requestsOf("dienstleistungenFuerStandort").empty());
}

TEST(ClientAdresse, LocationListOnRequestAndItsFailurePassesOn) {
    // The fault starts after one location query, so the first call gets its three services and the
    // second throws. This also shows that the list is fetched anew on each call and that
    // setStandort() sends no location query itself, as that would use up the one good answer.
    ShopSimulator sim(withFault(scenarioWith(services(1), services(3)),
                                "dienstleistungenFuerStandort",
                                {{"kind", "soapfault"}, {"after", 1}}));
    auto client = clientFor();
    client->setonlyAdresse("10115", "Berlin", "Weg", "1");
    client->setStandort(52.5, 13.4, 1);
    EXPECT_EQ(client->getDienstleistungenListeStandort().size(), 3u);
    EXPECT_THROW(client->getDienstleistungenListeStandort(), KvaError);
}

// setonlyAdresse() stores the address without asking the shop, and without a position
// getKoordinaten() returns null.
TEST(ClientAdresse, NoLocationGivesNoCoordinates) {
    ShopSimulator sim(scenarioWith(services(1)));
    auto client = clientFor();
    client->setonlyAdresse("10115", "Berlin", "Weg", "1");
    EXPECT_EQ(client->getKoordinaten(), nullptr);
    EXPECT_EQ(client->getAdresse()->ort, "Berlin");
    EXPECT_TRUE(sim.requestsOf("dienstleistungenFuerAdresse").empty());
}

TEST(ClientAdresse, PickingAServiceTakesEveryMatchAndReturnsTheLast) {
    // The id "12" occurs twice, and the new name for the last entry tells the two apart.
    Json list = Json::array({service("12"), service("10"), service("12")});
    list[2]["name"] = "zweite";
    ShopSimulator sim(scenarioWith(list));
    auto client = clientFor();
    ASSERT_TRUE(client->setAdresse("10115", "Berlin", "Weg", "1"));
    auto picked = client->addDienstleistung("12");
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->name_, "zweite");
    ASSERT_EQ(client->dienstleistungenZuKaufen.size(), 2u);
    // Pointers are compared here: the list to buy shares its objects with the address list, so a
    // change to a picked service shows in both. The same goes for the current address, which the
    // picked service refers to.
    EXPECT_EQ(client->dienstleistungenZuKaufen[0], client->dienstleistungenZuAdresse[0]);
    EXPECT_EQ(picked->adresseWS, client->getAdresse());
    // An unknown id gives null and leaves the earlier picks in place.
    EXPECT_EQ(client->addDienstleistung("99"), nullptr);
    EXPECT_EQ(client->dienstleistungenZuKaufen.size(), 2u);
}

TEST(ClientAdresse, AttributesNeedAPickedService) {
    Json scenario = scenarioWith(Json::array({service("12")}));
    scenario["attribute"] = {{"Baujahr", "A7"}};
    scenario["ueberpruefeDienstleistung"] = {{"12", "DATEN_VORHANDEN"}};
    ShopSimulator sim(scenario);
    auto client = clientFor();
    ASSERT_TRUE(client->setAdresse("10115", "Berlin", "Weg", "1"));
    // Before a service is picked, addAttribut() returns false without asking for the attribute id,
    // and datenVorhanden() reports FEHLER.
    EXPECT_FALSE(client->addAttribut("Baujahr", "1975"));
    EXPECT_TRUE(sim.requestsOf("getIDAttribut").empty());
    EXPECT_EQ(client->datenVorhanden(), shop::status::FEHLER);

    auto picked = client->addDienstleistung("12");
    EXPECT_TRUE(client->addAttribut("Baujahr", "1975"));
    ASSERT_EQ(picked->attributeWS.size(), 1u);
    // The id comes from the shop's answer for "Baujahr". No type is set, and the request checked
    // below accordingly has no element for it.
    EXPECT_EQ(picked->attributeWS[0]->cID, "A7");
    EXPECT_FALSE(picked->attributeWS[0]->cTyp.has_value());
    EXPECT_EQ(client->datenVorhanden(), shop::status::DATEN_VORHANDEN);

    // The first recorded check already carries the attribute, so the earlier datenVorhanden() call
    // without a service sent nothing.
    const SentRequest sent(sim.requestsOf("ueberpruefeDienstleistung")[0]["body"]);
    EXPECT_EQ(sent.parameters(), (std::vector<std::string>{"benutzerdatenWS", "adresseWS",
                                                           "dienstleistungWS", "attributeWS"}));
    EXPECT_EQ(sent.text("attributeWS/cValue"), "1975");
    EXPECT_EQ(sent.childrenOf("attributeWS"), (std::vector<std::string>{"cID", "cName", "cValue"}));
}

// The two failures surface differently: a failed check becomes the status FEHLER, the same value
// as with no service picked, while a failed attribute query throws.
TEST(ClientAdresse, FailedCheckIsFehlerAndAttributeFailurePassesOn) {
    Json scenario = withFault(scenarioWith(Json::array({service("12")})),
                              "ueberpruefeDienstleistung", {{"kind", "http500"}});
    scenario["faults"]["getIDAttribut"] = {{"kind", "soapfault"}};
    ShopSimulator sim(scenario);
    auto client = clientFor();
    ASSERT_TRUE(client->setAdresse("10115", "Berlin", "Weg", "1"));
    client->addDienstleistung("12");
    EXPECT_EQ(client->datenVorhanden(), shop::status::FEHLER);
    // This looks at the log before the attribute query fails, so it covers only the steps up to
    // the check.
    EXPECT_EQ(sim.logText().find("|error|"), std::string::npos) << sim.logText();
    EXPECT_THROW(client->addAttribut("Baujahr", "1975"), KvaError);
}

} // namespace
} // namespace kva::test
