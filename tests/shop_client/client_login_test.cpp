// Construction, login, version and session calls of the shop client.
#include <gtest/gtest.h>

#include "client_fixture.h"
#include "common/error.h"
#include "sent_request.h"
#include "shop/shop_settings.h"
#include "shop/soap_transport.h"

namespace kva::test {
namespace {

using shop::TMarktdatenClient;

// The first call costs two requests: the client reads the service description before it sends the
// login. Later index accesses into the request list rely on that order.
TEST(ClientLogin, SendsCredentialsAsTheShopExpectsThem) {
    ShopSimulator sim(scenarioWithUser());
    auto client = clientFor();
    EXPECT_TRUE(client->isUserValid());

    const Json all = sim.requests();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]["operation"], "wsdl");
    const SentRequest sent(all[1]["body"].get<std::string>());
    EXPECT_EQ(sent.operation(), "isUserValid");
    EXPECT_EQ(sent.operationNamespace(), shop::kServiceNamespace);
    EXPECT_EQ(sent.parameters(), std::vector<std::string>{"benutzerdatenWS"});
    // The child elements are compared as a list, so their order is part of the contract and not
    // just their presence.
    EXPECT_EQ(sent.childrenOf("benutzerdatenWS"),
              (std::vector<std::string>{"benutzerkennung", "passwort", "encryptedPasswort",
                                        "clientTyp"}));
    EXPECT_EQ(sent.text("benutzerdatenWS/benutzerkennung"), kEmail);
    EXPECT_EQ(sent.text("benutzerdatenWS/passwort"), kPasswort);
    // The password travels as entered, and this flag tells the shop so; the two values have to
    // change together.
    EXPECT_EQ(sent.text("benutzerdatenWS/encryptedPasswort"), "false");
    EXPECT_EQ(sent.text("benutzerdatenWS/clientTyp"), "TOLVERN_SOFTWARE");
    EXPECT_EQ(all[1]["soapAction"], "\"\"");
    // A direct connection names only the path in the request line; the absolute form is used when
    // a proxy is active.
    EXPECT_FALSE(all[1]["absoluteUri"].get<bool>());
}

TEST(ClientLogin, WrongPasswordIsNotValid) {
    Json scenario = scenarioWithUser();
    // The change is made on the shop's side, while the client still sends kPasswort. The shop
    // answers properly with a refusal, which gives false and no exception.
    scenario["users"][0]["passwort"] = "anders";
    ShopSimulator sim(scenario);
    EXPECT_FALSE(clientFor()->isUserValid());
}

TEST(ClientLogin, BexoLoginSwitchesTheClientTypeForGood) {
    ShopSimulator sim(scenarioWithUser());
    auto client = clientFor();
    EXPECT_TRUE(client->isUserValidBexo());
    // clearSession is called after the login to show that the client type stays switched: its
    // request below carries TOLVERN_BEXO as well.
    EXPECT_EQ(client->clearSession(nullptr), "OK");
    // Host Bexo takes no service list for an address.
    EXPECT_TRUE(client->setAdresse("10115", "Berlin", "Invalidenstr.", "1"));
    EXPECT_TRUE(client->dienstleistungenZuAdresse.empty());

    for (const char* operation : {"isUserValidBexo", "clearSession"}) {
        const Json sent = sim.requestsOf(operation);
        ASSERT_EQ(sent.size(), 1u) << operation;
        EXPECT_EQ(SentRequest(sent[0]["body"]).text("benutzerdatenWS/clientTyp"), "TOLVERN_BEXO");
    }
    EXPECT_TRUE(sim.requestsOf("dienstleistungenFuerAdresse").empty());
}

// The text reads like an error code, yet GetVersion does not interpret it; judging the version is
// left to the caller.
TEST(ClientLogin, VersionTextComesBackAsItIs) {
    Json scenario = scenarioWithUser();
    scenario["version"] = "ABRECHNUNGSSERVICE_NICHT_ERREICHBAR";
    ShopSimulator sim(scenario);
    EXPECT_EQ(clientFor()->GetVersion(), "ABRECHNUNGSSERVICE_NICHT_ERREICHBAR");
}

class ClientLoginFault : public testing::TestWithParam<ShopFault> {};

// A failed or cut-off answer is logged and counts as false; a call the shop did not answer at
// all (no connection, time-out, an error page instead of SOAP) is no verdict on the login and
// reaches the caller as a transport failure.
TEST_P(ClientLoginFault, LoginFailureIsLoggedAndFalseUnlessTheShopDidNotAnswer) {
    ShopSimulator sim(withFault(scenarioWithUser(), "isUserValid", GetParam().fault),
                      kShortTimeoutMs);
    auto client = clientFor();
    const std::string& kind = GetParam().kind;
    // These five kinds count as an answer; the remaining ones (refuse, delay, http500, garbage,
    // html) must throw. A kind newly added to shopFaults lands in the throwing branch unless it is
    // listed here.
    const bool answered = kind == "soapfault" || kind == "truncated" || kind == "shortbody" ||
                          kind == "reset" || kind == "brokenchunk";
    if (answered) {
        EXPECT_FALSE(client->isUserValid());
        EXPECT_NE(sim.logText().find("|error|"), std::string::npos) << sim.logText();
    } else {
        EXPECT_THROW(client->isUserValid(), shop::TransportError);
    }
    // Holds for both branches: whatever gets logged about a failed login must not contain the
    // password.
    EXPECT_EQ(sim.logText().find(kPasswort), std::string::npos);
}

// There is no split by kind here: faults that isUserValid turns into false, such as a SOAP fault,
// are thrown by GetVersion too.
TEST_P(ClientLoginFault, VersionFailureReachesTheCaller) {
    ShopSimulator sim(withFault(scenarioWithUser(), "getVersion", GetParam().fault),
                      kShortTimeoutMs);
    auto client = clientFor();
    EXPECT_THROW(client->GetVersion(), KvaError);
}

// Ending a session never disturbs the caller: even a shop that cannot be reached gives an empty
// text instead of an exception, where a login would throw.
TEST_P(ClientLoginFault, ClearSessionFailureGivesEmptyText) {
    ShopSimulator sim(withFault(scenarioWithUser(), "clearSession", GetParam().fault),
                      kShortTimeoutMs);
    EXPECT_EQ(clientFor()->clearSession(nullptr), "");
}

INSTANTIATE_TEST_SUITE_P(Faults, ClientLoginFault, testing::ValuesIn(shopFaults()),
                         [](const auto& info) { return info.param.kind; });

TEST(ClientLogin, SoapFaultTextReachesTheCaller) {
    ShopSimulator sim(withFault(scenarioWithUser(), "getVersion",
                                {{"kind", "soapfault"}, {"faultstring", "Wartungsarbeiten"}}));
    try {
        clientFor()->GetVersion();
        FAIL() << "no error";
    } catch (const KvaError& e) {
        // Only the shop's own words are searched for, so the client may put further text around
        // them.
        EXPECT_NE(std::string(e.what()).find("Wartungsarbeiten"), std::string::npos);
    }
}

TEST(ClientLogin, UnreadableServiceDescriptionFailsTheCallNotTheConstruction) {
    // The fault hits the service description, not the login itself. With http500 on isUserValid
    // the call throws, but here it gives false, while GetVersion throws in both cases.
    ShopSimulator sim(withFault(scenarioWithUser(), "wsdl", {{"kind", "http500"}}));
    auto client = clientFor();
    EXPECT_TRUE(ui::headless::shownRecords().empty());
    EXPECT_FALSE(client->isUserValid());
    EXPECT_THROW(client->GetVersion(), KvaError);
}

TEST(ClientLogin, ConfiguredProxyCarriesEveryRequest) {
    ShopSimulator sim(scenarioWithUser());
    // The shop's own address does not resolve: only the proxy (the simulator) can answer.
    writeFile(sim.folder() + "/kva_config.ini", "[kva_url]\nUrl=http://shop.invalid\n");
    auto client = clientFor("1", "127.0.0.1", std::to_string(sim.port()));
    EXPECT_TRUE(client->isUserValid());
    const Json all = sim.requests();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]["target"], "http://shop.invalid/QZWebShopAbrechnung/"
                                "WebShopAbrechnungWSService?wsdl");
    // The loop covers the service description as well as the login, so neither request may bypass
    // the proxy.
    for (const auto& request : all) {
        EXPECT_TRUE(request["absoluteUri"].get<bool>()) << request["target"];
        EXPECT_FALSE(request["headers"].contains("Proxy-Authorization"));
    }
}

TEST(ClientLogin, ProxyIsIgnoredUnlessActive) {
    ShopSimulator sim(scenarioWithUser());
    // Server and port are filled in but the flag is "0". Port 1 is not where the simulator
    // listens, so a client that used these values would not get its login answered.
    auto client = clientFor("0", "127.0.0.1", "1");
    EXPECT_TRUE(client->isUserValid());
    EXPECT_FALSE(sim.requests()[1]["absoluteUri"].get<bool>());
}

TEST(ClientLogin, ProgressWindowOnlyWhileConstructing) {
    ShopSimulator sim(scenarioWithUser());
    // The client is created directly because clientFor always passes false for the progress
    // window; the headless backend, which clientFor would install, therefore has to be set up here
    // first.
    ui::headless::install();
    auto client = TMarktdatenClient::create(true, kEmail, kPasswort, "", "", "", "0", "", "");
    const auto shown = ui::headless::shownRecords();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "window");
    EXPECT_EQ(shown[0].caption, "Bitte warten!");
    EXPECT_EQ(shown[0].text, "Marktdaten werden ermittelt...");
}

} // namespace
} // namespace kva::test
