// What the shop client makes of answers the transport cuts, limits or stretches, and how its
// calls share one connection.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "client_fixture.h"
#include "common/error.h"
#include "common/text.h"
#include "shop/soap_transport.h"

namespace kva::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

Json productScenario(const Json& product = {{"png", 5000}}) {
    Json scenario = scenarioWithUser();
    scenario["ergebnisse"] = {{"A_1", {{"status", "OK"}, {"png", product}}}};
    return scenario;
}

std::string errorOfProductCall(shop::TMarktdatenClient& client) {
    try {
        client.getErgebnis("A", "1", "PNG");
    } catch (const KvaError& e) {
        return e.what();
    }
    return {};
}

// However the answer is cut (in its XML, or below it: fewer bytes than announced, a reset, a
// broken chunk, nothing after the headers), the error is the one the download repeat waits for.
TEST(ClientTransport, CutOffAnswerGivesTheNotClosedErrorHoweverItIsCut) {
    const std::vector<Json> cuts = {{{"kind", "truncated"}},
                                    {{"kind", "shortbody"}},
                                    {{"kind", "shortbody"}, {"bytes", 0}},
                                    {{"kind", "reset"}},
                                    {{"kind", "brokenchunk"}}};
    for (const Json& cut : cuts) {
        SCOPED_TRACE(cut.dump());
        ShopSimulator sim(withFault(productScenario(), "getErgebnis", cut));
        auto client = clientFor();
        EXPECT_THAT(errorOfProductCall(*client),
                    StartsWith("Die folgenden Tags wurden nicht geschlossen: "));
        // The same client goes on with the next exchange.
        EXPECT_TRUE(client->isUserValid());
    }
}

TEST(ClientTransport, HugeFaultTextIsCutInTheErrorAndInTheLog) {
    Json huge = {
        {"kind", "soapfault"}, {"faultstring", "Datenbank gesperrt. "}, {"repeat", 100000}};
    Json scenario = withFault(productScenario(), "getErgebnis", huge);
    scenario["faults"]["isUserValid"] = huge;
    ShopSimulator sim(scenario);
    auto client = clientFor();
    const std::string message = errorOfProductCall(*client);
    EXPECT_THAT(message, StartsWith("Datenbank gesperrt. Datenbank gesperrt."));
    EXPECT_THAT(message, HasSubstr("(gekürzt)"));
    EXPECT_LE(text::codePointCount(message), shop::kReadableShopTextLength + 20);
    EXPECT_FALSE(client->isUserValid());
    const std::string log = sim.logText();
    EXPECT_THAT(log, HasSubstr("Datenbank gesperrt."));
    EXPECT_LT(log.size(), 4000u);
}

// One byte every 100 ms never trips the receive time-out; the deadline of the exchange ends it.
TEST(ClientTransport, DrippingAnswerEndsAtTheDeadline) {
    ShopSimulator sim(withFault(productScenario(), "getErgebnis", {{"kind", "drip"}, {"ms", 100}}),
                      2000, "Gesamt=800\n");
    auto client = clientFor();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THAT(errorOfProductCall(*client), HasSubstr("Zeitlimit"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

// An answer beyond the configured size is refused with its own message, which the entry points
// show as it is (no word of an unreachable shop); one within the limit passes.
TEST(ClientTransport, AnswerBeyondTheSizeLimitIsRefused) {
    Json scenario = productScenario({{"mb", 2}});
    scenario["ergebnisse"]["B_2"] = {{"status", "OK"}, {"png", {{"bytes", 500000}}}};
    ShopSimulator sim(scenario, 2000, "[kva_limit]\nAntwortMB=1\n");
    auto client = clientFor();
    const std::string message = errorOfProductCall(*client);
    EXPECT_THAT(message, HasSubstr("größer als die erlaubten 1 MB"));
    EXPECT_THAT(message, Not(HasSubstr("SOAPAction")));
    const auto small = client->getErgebnis("B", "2", "PNG");
    ASSERT_TRUE(small && small->ergebnis);
    EXPECT_EQ(small->ergebnis->size(), 500000u);
}

// The service description and every call of one client travel over one TCP connection.
TEST(ClientTransport, CallsOfOneClientShareOneConnection) {
    Json scenario = productScenario();
    scenario["dienstleistungenFuerAdresse"] = {
        {"*", Json::array({{{"idservice", "300"}, {"name", "Vergleichsmiete"}}})}};
    ShopSimulator sim(scenario);
    auto client = clientFor();
    EXPECT_TRUE(client->isUserValid());
    EXPECT_TRUE(client->setAdresse("10115", "Berlin", "Invalidenstr.", "1"));
    ASSERT_TRUE(client->getErgebnis("A", "1", "PNG"));
    EXPECT_EQ(client->GetVersion(), "1.0.0");
    const Json all = sim.requests();
    ASSERT_EQ(all.size(), 5u);
    std::set<int> ports;
    for (const auto& request : all) {
        ports.insert(request["clientPort"].get<int>());
    }
    EXPECT_EQ(ports.size(), 1u) << all.dump();
}

} // namespace
} // namespace kva::test
