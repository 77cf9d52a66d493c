// The simulator itself: answers in the shop's field order whatever order the scenario uses, and
// faults that really break the exchange. Without this the client tests could pass on a codec
// that only understands the simulator's quirks.
#include <gtest/gtest.h>
#include <httplib.h>

#include "sent_request.h"
#include "shop_simulator.h"

namespace kva::test {
namespace {

const char* const kPath = "/QZWebShopAbrechnung/WebShopAbrechnungWSService";

// Builds the envelope by hand, so that these tests do not depend on the client's codec. The
// parameters go in as they are and must already be valid XML.
std::string request(const std::string& operation, const std::string& parameters = "") {
    return "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/"
           "envelope/\"><e:Body><o:" +
           operation + " xmlns:o=\"http://ws.korvana.example/\">" + parameters +
           "</o:" + operation + "></e:Body></e:Envelope>";
}

// The result converts to false when no HTTP answer arrived at all, while an error status still
// counts as an answer. The five-second limit keeps a silent simulator from blocking the test.
httplib::Result post(const ShopSimulator& sim, const std::string& body) {
    httplib::Client client("127.0.0.1", sim.port());
    client.set_read_timeout(5, 0);
    return client.Post(kPath, body, "text/xml; charset=utf-8");
}

TEST(ShopSimulator, RecordsComeInTheShopsFieldOrder) {
    // Json keeps the order of insertion, so the fields really reach the simulator back to front.
    Json reversed = Json::object();
    reversed["istKartenprodukt"] = true;
    reversed["status"] = "OK";
    reversed["name"] = "Karte";
    reversed["idservice"] = "300";
    ShopSimulator sim(Json{{"dienstleistungenFuerAdresse", {{"*", Json::array({reversed})}}}});
    const auto answer = post(sim, request("dienstleistungenFuerAdresse"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    const SentRequest parsed(answer->body);
    EXPECT_EQ(parsed.operation(), "dienstleistungenFuerAdresseResponse");
    // The scenario sets four fields but eight are expected: the simulator also sends the ones left
    // out, each in its fixed place.
    EXPECT_EQ(parsed.childrenOf("return"),
              (std::vector<std::string>{"idservice", "name", "status", "gutscheinValid",
                                        "erlaubeKostenloseAbrufeDiffStunden",
                                        "erlaubeKostenloseAbrufeAnzahl",
                                        "anzahlOffenerKostenloserAbrufe", "istKartenprodukt"}));
}

TEST(ShopSimulator, ServiceDescriptionPointsAtItself) {
    ShopSimulator sim(Json::object());
    httplib::Client client("127.0.0.1", sim.port());
    const auto answer = client.Get(std::string(kPath) + "?wsdl");
    ASSERT_TRUE(answer);
    // The port is known only once the simulator runs, so the address in the description has to be
    // filled in at run time.
    EXPECT_NE(answer->body.find("location=\"" + sim.baseUrl() + kPath + "\""), std::string::npos);
}

TEST(ShopSimulator, FaultsBreakTheExchange) {
    ShopSimulator sim(
        Json{{"faults",
              {{"getVersion", {{"kind", "refuse"}, {"times", 1}}},
               {"clearSession", {{"kind", "truncated"}}},
               {"getGeocodingURL", {{"kind", "soapfault"}, {"faultstring", "Kaputt"}}}}}});
    // With "times" set to 1 the fault is used up by the first call, so the same request gets an
    // answer the second time.
    EXPECT_FALSE(post(sim, request("getVersion")));
    EXPECT_TRUE(post(sim, request("getVersion")));
    const auto truncated = post(sim, request("clearSession"));
    ASSERT_TRUE(truncated);
    // The HTTP exchange itself succeeds here; it is the XML that ends too early, which the parser
    // in SentRequest refuses.
    EXPECT_THROW(SentRequest{truncated->body}, std::runtime_error);
    const auto fault = post(sim, request("getGeocodingURL"));
    ASSERT_TRUE(fault);
    // SOAP 1.1 sends a fault with HTTP status 500, so the client must read the body in spite of
    // the error status.
    EXPECT_EQ(fault->status, 500);
    EXPECT_NE(fault->body.find("<faultstring>Kaputt</faultstring>"), std::string::npos);
    // The refused call counts as received too, and fetching the list does not add an entry of its
    // own.
    EXPECT_EQ(sim.requests().size(), 4u);
}

} // namespace
} // namespace kva::test
