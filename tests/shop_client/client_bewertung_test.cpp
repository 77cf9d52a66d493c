// The online valuation and host Bexo's comparable rent through the shop client.
#include <filesystem>
#include <tuple>
#include <utility>

#include <gtest/gtest.h>

#include "client_fixture.h"
#include "common/error.h"
#include "sent_request.h"

namespace kva::test {
namespace {

namespace fs = std::filesystem;
using shop::status;

// The scenario sets just the result parameter; the uid "UID-1" and the valuation address are what
// the simulator answers without further settings.
TEST(ClientBewertung, ValuationCallsAnswerTheShopsRecords) {
    Json scenario = scenarioWithUser();
    // The key is the enumerator's own name, because the client sends the enum value as that text;
    // the sent parameterName checked at the end shows it.
    scenario["vornixErgebnisParameter"] = {{"ERGEBNIS_MARKTVERKEHRSWERT_MARKTVERKEHRSWERT_QM",
                                            {{"stringValue", "3100.5"}, {"statusValue", "OK"}}}};
    ShopSimulator sim(scenario);
    auto client = clientFor();
    EXPECT_EQ(client->GetTolvernSoftwareUid()->stringValue, "UID-1");
    const auto url = client->GetVornixURLByTolvernSoftwareUid("UID-1");
    EXPECT_EQ(url->statusValue, status::OK);
    EXPECT_EQ(url->stringValue, sim.baseUrl() + "/vornix/bewertung?uid=UID-1");
    const auto wert = client->GetVornixErgebnisParameter(
        "UID-1", shop::vornixParameterName::ERGEBNIS_MARKTVERKEHRSWERT_MARKTVERKEHRSWERT_QM);
    EXPECT_EQ(wert->stringValue, "3100.5");
    const SentRequest sent(sim.requestsOf("getVornixErgebnisParameter")[0]["body"]);
    EXPECT_EQ(sent.parameters(),
              (std::vector<std::string>{"benutzerdatenWS", "tolvernSoftwareUid", "parameterName"}));
    EXPECT_EQ(sent.text("parameterName"), "ERGEBNIS_MARKTVERKEHRSWERT_MARKTVERKEHRSWERT_QM");
}

TEST(ClientBewertung, EmptyIdsSendNothingAndFailTheRecord) {
    ShopSimulator sim(scenarioWithUser());
    auto client = clientFor();
    EXPECT_EQ(client->GetVornixURLByTolvernSoftwareUid("")->statusValue, status::FEHLER);
    EXPECT_EQ(
        client->GetVornixErgebnisParameter("", shop::vornixParameterName::PARAMETER_UNDEFINIERT)
            ->statusValue,
        status::FEHLER);
    // Each required argument on its own.
    for (const auto& [baujahr, ausstattung, bodenwert] :
         {std::tuple{"", "2", "300"}, std::tuple{"1975", "", "300"}, std::tuple{"1975", "2", ""}}) {
        EXPECT_EQ(client->GetVergleichsmieteBexo(baujahr, ausstattung, bodenwert)->statusValue,
                  status::FEHLER)
            << baujahr << "|" << ausstattung << "|" << bodenwert;
    }
    for (const auto& [datei, uid] : {std::pair{"", "U"}, std::pair{"U.pdf", ""}}) {
        EXPECT_EQ(client->SpeicherPDFBewertungVNX(sim.folder(), datei, uid)->stringValue,
                  shop::kKeinePdfDatei)
            << datei << "|" << uid;
    }
    EXPECT_EQ(sim.requests().size(), 0u);
}

class ClientBewertungFault : public testing::TestWithParam<ShopFault> {};

TEST_P(ClientBewertungFault, FailuresGiveARecordWithFehler) {
    Json scenario = scenarioWithUser();
    for (const char* operation :
         {"getTolvernSoftwareUid", "getVornixURLByTolvernSoftwareUid", "getVergleichsmieteBexo"}) {
        scenario["faults"][operation] = GetParam().fault;
    }
    scenario["faults"]["getPdfNachweisByTolvernSoftwareUid"] = GetParam().fault;
    // The receive time-out of 500 ms lies below the 1500 ms of the "delay" fault, so that case
    // fails by time-out instead of being answered late.
    ShopSimulator sim(scenario, kShortTimeoutMs);
    auto client = clientFor();
    EXPECT_EQ(client->GetTolvernSoftwareUid()->statusValue, status::FEHLER);
    // A failed id request is expected (the caller asks again) and leaves no log line.
    EXPECT_EQ(sim.logText().find("|error|"), std::string::npos) << sim.logText();
    // The log text accumulates over the test. The check for no error line therefore has to stand
    // before this call, which is the first one expected to write one.
    EXPECT_EQ(client->GetVornixURLByTolvernSoftwareUid("U")->statusValue, status::FEHLER);
    EXPECT_NE(sim.logText().find("|error|"), std::string::npos);
    EXPECT_EQ(client->GetVergleichsmieteBexo("1975", "2", "300")->statusValue, status::FEHLER);
    // Saving the PDF does not follow the record pattern of the calls above: a failed fetch throws,
    // so callers need a handler here as well as a status check.
    EXPECT_THROW(client->SpeicherPDFBewertungVNX(sim.folder(), "U.pdf", "U"), KvaError);
}

INSTANTIATE_TEST_SUITE_P(Faults, ClientBewertungFault, testing::ValuesIn(shopFaults()),
                         [](const auto& info) { return info.param.kind; });

TEST(ClientBewertung, ComparableRentForBexoSwitchesTheClientType) {
    ShopSimulator sim(scenarioWithUser());
    auto client = clientFor();
    // The rent request carries adresseWS as its second parameter, so the client needs an address
    // first. This setter stores one without asking for the services offered there.
    client->setonlyAdresse("10115", "Berlin", "Weg", "1");
    const auto miete = client->GetVergleichsmieteBexo("1975", "mittel", "350.5");
    EXPECT_EQ(miete->stringValue, "7.85");
    const SentRequest sent(sim.requestsOf("getVergleichsmieteBexo")[0]["body"]);
    EXPECT_EQ(sent.parameters(),
              (std::vector<std::string>{"benutzerdatenWS", "adresseWS", "baujahr", "ausstattung",
                                        "bodenrichtwert"}));
    EXPECT_EQ(sent.text("benutzerdatenWS/clientTyp"), "TOLVERN_BEXO");
    EXPECT_EQ(sent.text("bodenrichtwert"), "350.5");
    // The rent call left the client on TOLVERN_BEXO. In that state setAdresse still succeeds but
    // requests no service list, which the empty request list below confirms.
    EXPECT_TRUE(client->setAdresse("10115", "Berlin", "Weg", "1"));
    EXPECT_TRUE(sim.requestsOf("dienstleistungenFuerAdresse").empty());
}

// CON is a reserved device name on Windows even with an extension, so the client puts an
// underscore in front. The folder is passed with a trailing slash to show that the path still
// comes out right.
TEST(ClientBewertung, ValuationPdfIsWrittenUnderAHarmlessName) {
    ShopSimulator sim(scenarioWithUser());
    auto client = clientFor();
    const auto gespeichert = client->SpeicherPDFBewertungVNX(sim.folder() + "/", "CON.pdf", "U7");
    EXPECT_EQ(gespeichert->statusValue, status::OK);
    // The record returns the name really used, "_CON.pdf" for the requested "CON.pdf"; a caller
    // that opens the file must take it from here.
    EXPECT_EQ(gespeichert->stringValue, "_CON.pdf");
    EXPECT_TRUE(readFile(sim.folder() + "/_CON.pdf").starts_with("%PDF"));
}

TEST(ClientBewertung, ValuationPdfNotReadyGivesTheMarker) {
    Json scenario = scenarioWithUser();
    // The answer has a byteArrayValue entry beside its unfinished status, and the expected outcome
    // is still FEHLER with the marker and no file on disk.
    scenario["pdfBewertung"] = {{"statusValue", "IN_BEARBEITUNG"},
                                {"byteArrayValue", {{"pdf", "x"}}}};
    ShopSimulator sim(scenario);
    auto client = clientFor();
    const auto ergebnis = client->SpeicherPDFBewertungVNX(sim.folder(), "U.pdf", "U");
    EXPECT_EQ(ergebnis->statusValue, status::FEHLER);
    EXPECT_EQ(ergebnis->stringValue, shop::kKeinePdfDatei);
    EXPECT_FALSE(fs::exists(fs::path(sim.folder()) / "U.pdf"));
    EXPECT_EQ(client->SpeicherPDFBewertungVNX("", "U.pdf", "U")->stringValue, shop::kKeinePdfDatei);
}

} // namespace
} // namespace kva::test
