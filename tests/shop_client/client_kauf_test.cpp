// Bought data, purchases and receipts of the shop client.
#include <filesystem>

#include <gtest/gtest.h>

#include "client_fixture.h"
#include "common/error.h"
#include "sent_request.h"
#include "shop/soap_transport.h"

namespace kva::test {
namespace {

namespace fs = std::filesystem;
using shop::kKeinePdfDatei;
using shop::status;

// The order 12, 10, 16 matters, because tests reach the offered services by index. Service 16 has
// no price on purpose, so that a missing optional field can be followed through a request and its
// answer.
Json scenarioWithServices() {
    Json scenario = scenarioWithUser();
    scenario["dienstleistungenFuerAdresse"] = {
        {"*", Json::array({{{"idservice", "12"}, {"name", "Vergleichsmiete"}, {"preis", "9.5"}},
                           {{"idservice", "10"}, {"name", "Sachwertfaktor"}, {"preis", "19"}},
                           {{"idservice", "16"}, {"name", "Liegenschaftszins"}}})}};
    return scenario;
}

// setAdresse loads the services offered for the address; addDienstleistung then picks from them by
// id into dienstleistungenZuKaufen. EXPECT is used because the ASSERT macros return without a
// value and cannot stand in a function that returns one.
std::unique_ptr<shop::TMarktdatenClient> clientWithPicks(const std::vector<std::string>& ids) {
    auto client = clientFor();
    EXPECT_TRUE(client->setAdresse("10115", "Berlin", "Weg", "1"));
    for (const auto& id : ids) {
        client->addDienstleistung(id);
    }
    return client;
}

TEST(ClientKauf, BoughtDataComesBackWithReceiptsCached) {
    Json scenario = scenarioWithServices();
    scenario["gekaufteDaten"] = {
        {"12",
         {{"status", "DATEN_VORHANDEN"},
          {"ergebnis", "7.25"},
          {"transaktionsCode", "T1"},
          {"idZugriffsLog", "Z1"},
          {"anzahlOffenerKostenloserAbrufe", 2}}},
        {"10",
         {{"status", "DATEN_NICHT_AKTUELL"}, {"transaktionsCode", "T2"}, {"idZugriffsLog", "Z2"}}}};
    // Receipts are keyed like results, transaction and access-log id joined by an underscore.
    // T2_Z2 is answered with empty content, while T1_Z1 is not listed and gets the simulator's
    // usual PDF.
    scenario["pdfNachweis"] = {{"T2_Z2", ""}};
    ShopSimulator sim(scenario);
    auto client = clientWithPicks({"12", "10", "16"});
    shop::dienstleistungWSListe liste;
    // The list goes in empty and is filled through the reference. What is sent are the client's
    // three picks, as the request check further down shows.
    client->getGekaufteDaten(liste);

    ASSERT_EQ(liste.size(), 3u);
    EXPECT_EQ(liste[0]->ergebnisstring, "7.25");
    // The access-log id is overwritten with the file name: "Z1" from the shop becomes "T1_Z1.pdf".
    // Code that needs the bare id cannot read it from here after the look-up.
    EXPECT_EQ(liste[0]->idZugriffsLog, "T1_Z1.pdf");
    EXPECT_EQ(liste[0]->dateiname, "T1_Z1.pdf");
    EXPECT_EQ(liste[0]->anzahlOffenerKostenloserAbrufe, 2);
    // An empty receipt leaves the marker.
    EXPECT_EQ(liste[1]->dateiname, kKeinePdfDatei);
    // Nothing bought: no receipt asked for, the optional fields now present.
    EXPECT_EQ(liste[2]->status, status::KEINE_DATEN);
    EXPECT_EQ(liste[2]->dateiname, "");
    EXPECT_EQ(liste[2]->preis, "");
    EXPECT_EQ(liste[2]->zeitBisAblaufOffenerKostenloserAbrufe, "");

    const Json receipts = sim.requestsOf("getPdfNachweis");
    // Services 12 and 10 cause one receipt request each; 16, with nothing bought, causes none.
    ASSERT_EQ(receipts.size(), 2u);
    const SentRequest first(receipts[0]["body"]);
    EXPECT_EQ(first.parameters(), (std::vector<std::string>{"benutzerdatenWS", "transaktionsID",
                                                            "zugriffsLogID", "daten"}));
    EXPECT_EQ(first.text("daten"), "true");

    const SentRequest sent(sim.requestsOf("getGekaufteDaten")[0]["body"]);
    EXPECT_EQ(sent.parameters(),
              (std::vector<std::string>{"benutzerdatenWS", "dienstleistungenWS",
                                        "dienstleistungenWS", "dienstleistungenWS"}));
    EXPECT_EQ(sent.text("dienstleistungenWS/1/idservice"), "10");
    // A price the shop never gave is left out of the request instead of being sent as an empty
    // element.
    EXPECT_EQ(sent.text("dienstleistungenWS/2/preis"), "<missing>");

    const fs::path folder = sim.folder();
    // The file name doubles as the key into the receipts cached by the look-up; saving writes that
    // cached content. The marker is accepted as a name too, but gives itself back and creates no
    // file.
    EXPECT_EQ(client->SpeicherPDFdatei(sim.folder(), "T1_Z1.pdf"), "T1_Z1.pdf");
    EXPECT_TRUE(readFile((folder / "T1_Z1.pdf").string()).starts_with("%PDF"));
    EXPECT_EQ(client->SpeicherPDFdatei(sim.folder(), kKeinePdfDatei), kKeinePdfDatei);
    EXPECT_FALSE(fs::exists(folder / kKeinePdfDatei));
}

TEST(ClientKauf, EmptyAnswerEmptiesTheCallersList) {
    Json scenario = scenarioWithServices();
    scenario["gekaufteDaten"] = Json::array();
    ShopSimulator sim(scenario);
    auto client = clientWithPicks({"12"});
    // The list starts with the offered services in it, so an empty result proves that old entries
    // are removed and not merely that none were added.
    shop::dienstleistungWSListe liste = client->dienstleistungenZuAdresse;
    client->getGekaufteDaten(liste);
    EXPECT_TRUE(liste.empty());
}

TEST(ClientKauf, SameReceiptTwiceKeepsTheFirst) {
    Json scenario = scenarioWithServices();
    // The array form lists the answer's records one by one, so the shop returns two although one
    // was picked. Both carry the ids T and Z and lead to the same file name.
    scenario["gekaufteDaten"] = Json::array(
        {{{"idservice", "12"}, {"status", "OK"}, {"transaktionsCode", "T"}, {"idZugriffsLog", "Z"}},
         {{"idservice", "10"},
          {"status", "OK"},
          {"transaktionsCode", "T"},
          {"idZugriffsLog", "Z"}}});
    ShopSimulator sim(scenario);
    auto client = clientWithPicks({"12"});
    shop::dienstleistungWSListe liste;
    client->getGekaufteDaten(liste);
    ASSERT_EQ(liste.size(), 2u);
    EXPECT_EQ(liste[0]->dateiname, "T_Z.pdf");
    // The name "T_Z.pdf" is already in the cache, so the second record gets the marker, and the
    // first receipt can still be saved.
    EXPECT_EQ(liste[1]->dateiname, kKeinePdfDatei);
    EXPECT_EQ(client->SpeicherPDFdatei(sim.folder(), "T_Z.pdf"), "T_Z.pdf");
}

// A failed look-up throws, whereas a failed receipt fetch inside a purchase only leaves the marker
// on its service.
TEST(ClientKauf, BoughtDataFailurePassesOn) {
    ShopSimulator sim(withFault(scenarioWithServices(), "getGekaufteDaten", {{"kind", "garbage"}}));
    auto client = clientWithPicks({"12"});
    shop::dienstleistungWSListe liste;
    EXPECT_THROW(client->getGekaufteDaten(liste), KvaError);
}

TEST(ClientKauf, PurchaseResetsAndCachesExactlyItsReceipts) {
    Json scenario = scenarioWithServices();
    // The look-up yields receipt A_B. The purchase has its own settings: service 10 is refused for
    // lack of credit, and 12, not listed, is answered with OK and the ids T1 and Z1.
    scenario["gekaufteDaten"] = {
        {"12", {{"status", "DATEN_VORHANDEN"}, {"transaktionsCode", "A"}, {"idZugriffsLog", "B"}}}};
    scenario["kaufen"] = {{"10", {{"status", "KEIN_GUTHABEN"}}}};
    ShopSimulator sim(scenario);
    auto client = clientWithPicks({"12"});
    shop::dienstleistungWSListe alt;
    client->getGekaufteDaten(alt);

    // Both offered services are put into the purchase although only 12 was picked, and two records
    // come back: the list passed in decides what is bought.
    shop::dienstleistungWSListe kauf = {client->dienstleistungenZuAdresse[0],
                                        client->dienstleistungenZuAdresse[1]};
    const auto gekauft = client->dienstleistungenKaufen(kauf);
    ASSERT_EQ(gekauft.size(), 2u);
    // A successful purchase empties the client's own picks but leaves the caller's list at its two
    // entries.
    EXPECT_EQ(kauf.size(), 2u);
    EXPECT_EQ(gekauft[0]->status, status::OK);
    EXPECT_EQ(gekauft[0]->dateiname, "T1_Z1.pdf");
    EXPECT_EQ(gekauft[1]->dateiname, "");
    EXPECT_TRUE(client->dienstleistungenZuKaufen.empty());
    // The receipt of the look-up before the purchase is gone.
    EXPECT_EQ(client->SpeicherPDFdatei(sim.folder(), "A_B.pdf"), kKeinePdfDatei);
    EXPECT_EQ(client->SpeicherPDFdatei(sim.folder(), "T1_Z1.pdf"), "T1_Z1.pdf");
    // Asking for a receipt that is no longer cached does not throw; it gives the marker and writes
    // the requested name to the log.
    EXPECT_NE(sim.logText().find("A_B.pdf"), std::string::npos);

    const SentRequest sent(sim.requestsOf("dienstleistungenKaufen")[0]["body"]);
    EXPECT_EQ(sent.text("dienstleistungenWS/0/name"), "Vergleichsmiete");
    const auto felder = sent.childrenOf("dienstleistungenWS/0");
    // Required fields always go along, the client's own two after istKartenprodukt.
    ASSERT_GE(felder.size(), 6u);
    // The preceding size check keeps this iterator arithmetic valid, since stepping back six
    // places in a shorter vector is undefined. Only the last six fields are compared, so optional
    // fields before them may vary.
    const std::vector<std::string> schluss(felder.end() - 6, felder.end());
    EXPECT_EQ(schluss, (std::vector<std::string>{
                           "erlaubeKostenloseAbrufeDiffStunden", "erlaubeKostenloseAbrufeAnzahl",
                           "anzahlOffenerKostenloserAbrufe", "istKartenprodukt", "dateiname",
                           "ergebnisstring"}));
}

class ClientKaufFault : public testing::TestWithParam<ShopFault> {};

// The purchase request goes out once, also when the connection it would have reused is closed
// after the request was read. A refusal of the shop (an error status) is the offline message;
// an answer that did not arrive readable says that the shop may have booked the purchase.
TEST_P(ClientKaufFault, FailedPurchaseIsSentOnceAndSaysWhatIsKnown) {
    ShopSimulator sim(withFault(scenarioWithServices(), "dienstleistungenKaufen", GetParam().fault),
                      kShortTimeoutMs);
    auto client = clientWithPicks({"12"});
    shop::dienstleistungWSListe kauf = client->dienstleistungenZuKaufen;
    const bool abgelehnt = GetParam().kind == "http500" || GetParam().kind == "soapfault";
    try {
        client->dienstleistungenKaufen(kauf);
        FAIL() << "no error";
    } catch (const shop::KaufAntwortVerloren& e) {
        EXPECT_FALSE(abgelehnt);
        EXPECT_STREQ(e.what(), shop::kKaufAntwortVerloren);
    } catch (const KvaError& e) {
        EXPECT_TRUE(abgelehnt) << e.what();
        EXPECT_STREQ(e.what(), "Der Korvana und das Online-Bewertungs-System sind derzeit offline. "
                               "Bitte versuchen Sie es zu einem späteren Zeitpunkt noch einmal.");
    }
    EXPECT_EQ(sim.requestsOf("dienstleistungenKaufen").size(), 1u);
    // No reset without a purchase.
    EXPECT_EQ(client->dienstleistungenZuKaufen.size(), 1u);
}

// The purchase has gone through by the time its receipt is fetched, so a fault there must not look
// like a failed purchase: the service comes back with the marker and nothing is thrown. Asked for
// directly, the receipt is empty.
TEST_P(ClientKaufFault, FailedReceiptFetchGivesTheMarker) {
    ShopSimulator sim(withFault(scenarioWithServices(), "getPdfNachweis", GetParam().fault),
                      kShortTimeoutMs);
    auto client = clientWithPicks({"12"});
    shop::dienstleistungWSListe kauf = client->dienstleistungenZuKaufen;
    const auto gekauft = client->dienstleistungenKaufen(kauf);
    ASSERT_EQ(gekauft.size(), 1u);
    EXPECT_EQ(gekauft[0]->dateiname, kKeinePdfDatei);
    EXPECT_TRUE(client->getPDFNachweis("T1", "Z1", false).empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, ClientKaufFault, testing::ValuesIn(shopFaults()),
                         [](const auto& info) { return info.param.kind; });

// One status the shop may answer, with the expectation whether a receipt is fetched in the look-up
// and again in the purchase.
struct ReceiptStatusCase {
    std::string status;
    bool afterLookup;
    bool afterPurchase;
};

class ClientKaufReceiptStatus : public testing::TestWithParam<ReceiptStatusCase> {};

// The look-up fetches receipts of bought and outdated values too, the purchase only of bought
// ones; an unfetched receipt keeps the access-log id as file name.
TEST_P(ClientKaufReceiptStatus, ReceiptIsFetchedOnlyForBoughtStatuses) {
    const ReceiptStatusCase& c = GetParam();
    Json scenario = scenarioWithServices();
    // Look-up and purchase get the identical answer, so a difference between them can only come
    // from how each one treats the status.
    const Json answer = {{"status", c.status}, {"transaktionsCode", "T"}, {"idZugriffsLog", "Z"}};
    scenario["gekaufteDaten"] = {{"12", answer}};
    scenario["kaufen"] = {{"12", answer}};
    ShopSimulator sim(scenario);
    auto client = clientWithPicks({"12"});

    shop::dienstleistungWSListe liste;
    client->getGekaufteDaten(liste);
    ASSERT_EQ(liste.size(), 1u);
    // Without a fetch the look-up leaves the bare id "Z" as file name, while the purchase further
    // down leaves an empty one.
    EXPECT_EQ(liste[0]->dateiname, c.afterLookup ? "T_Z.pdf" : "Z");
    EXPECT_EQ(sim.requestsOf("getPdfNachweis").size(), c.afterLookup ? 1u : 0u);

    shop::dienstleistungWSListe kauf = client->dienstleistungenZuKaufen;
    const auto gekauft = client->dienstleistungenKaufen(kauf);
    ASSERT_EQ(gekauft.size(), 1u);
    // For OK the look-up has already cached "T_Z.pdf", and a name in the cache would earn the
    // marker. Getting the name again shows that the cache is cleared before the new receipt is
    // stored.
    EXPECT_EQ(gekauft[0]->dateiname, c.afterPurchase ? "T_Z.pdf" : "");
    // The simulator counts over the whole test, so both steps add up: OK gives 1 + 1 = 2 requests,
    // DATEN_NICHT_AKTUELL 1 + 0 = 1.
    EXPECT_EQ(sim.requestsOf("getPdfNachweis").size(),
              (c.afterLookup ? 1u : 0u) + (c.afterPurchase ? 1u : 0u));
}

INSTANTIATE_TEST_SUITE_P(Statuses, ClientKaufReceiptStatus,
                         testing::Values(ReceiptStatusCase{"OK", true, true},
                                         ReceiptStatusCase{"DATEN_VORHANDEN", true, true},
                                         ReceiptStatusCase{"DATEN_NICHT_AKTUELL", true, false},
                                         ReceiptStatusCase{"KEINE_DATEN", false, false},
                                         ReceiptStatusCase{"FEHLER", false, false}),
                         [](const auto& info) { return info.param.status; });

// A receipt fetched by its ids goes straight to the caller. "T9_.pdf" is the name it would have
// with an empty access-log id, and nothing is stored under it.
TEST(ClientKauf, ReceiptByIdsIsNotCached) {
    ShopSimulator sim(scenarioWithServices());
    auto client = clientFor();
    const auto pdf = client->getPDFNachweis("T9", "", false);
    EXPECT_FALSE(pdf.empty());
    EXPECT_EQ(SentRequest(sim.requestsOf("getPdfNachweis")[0]["body"]).text("daten"), "false");
    EXPECT_EQ(client->SpeicherPDFdatei(sim.folder(), "T9_.pdf"), kKeinePdfDatei);
}

struct ReceiptNameCase {
    std::string name;
    std::string transaktionsCode;
    std::string idZugriffsLog;
    std::string written;
};

class ClientKaufReceiptName : public testing::TestWithParam<ReceiptNameCase> {};

// Ids from the shop become file names: a hostile one must stay inside the target folder, and
// one whose characters were replaced keeps a fingerprint of the ids.
TEST_P(ClientKaufReceiptName, ReceiptStaysInTheTargetFolder) {
    const ReceiptNameCase& c = GetParam();
    Json scenario = scenarioWithServices();
    scenario["kaufen"] = {
        {"12", {{"transaktionsCode", c.transaktionsCode}, {"idZugriffsLog", c.idZugriffsLog}}}};
    ShopSimulator sim(scenario);
    // The target is a subfolder of the simulator's folder, so a name that climbs upwards would
    // miss it and the checks below would notice.
    const fs::path target = fs::path(sim.folder()) / "ziel";
    fs::create_directory(target);
    auto client = clientWithPicks({"12"});
    shop::dienstleistungWSListe kauf = client->dienstleistungenZuKaufen;
    const auto gekauft = client->dienstleistungenKaufen(kauf);
    ASSERT_EQ(gekauft.size(), 1u);
    const std::string name = client->SpeicherPDFdatei(target.string(), gekauft[0]->dateiname);
    EXPECT_EQ(name, c.written);
    EXPECT_TRUE(fs::is_regular_file(target / c.written));
    // Exactly one entry means that no separator in an id has created a further folder or file.
    EXPECT_EQ(std::distance(fs::directory_iterator(target), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ClientKaufReceiptName,
    testing::Values(ReceiptNameCase{"Plain", "T17", "Z4", "T17_Z4.pdf"},
                    ReceiptNameCase{"ParentFolder", "../../evil", "x", "______evil_x~2CD9BC9C.pdf"},
                    ReceiptNameCase{"WindowsPath", "C:\\Windows\\system32\\a", "b",
                                    "C__Windows_system32_a_b~E5D2A2B6.pdf"},
                    ReceiptNameCase{"Reserved", "a<b>c:d\"e|f?g*h", "1",
                                    "a_b_c_d_e_f_g_h_1~6BAFE90E.pdf"},
                    ReceiptNameCase{"ControlCharacters", "T\n1", "Z\t", "T_1_Z_~04D24879.pdf"}),
    [](const auto& info) { return info.param.name; });

TEST(ClientKauf, ReceiptFileWithOrWithoutTrailingSeparator) {
    ShopSimulator sim(scenarioWithServices());
    auto client = clientWithPicks({"12"});
    shop::dienstleistungWSListe kauf = client->dienstleistungenZuKaufen;
    const auto gekauft = client->dienstleistungenKaufen(kauf);
    const fs::path target = fs::path(sim.folder()) / "belege";
    fs::create_directory(target);
    for (const std::string& folder : {target.string(), target.string() + "/"}) {
        // Removing the file makes the second pass write it again, so a leftover from the first
        // cannot pass for success. In the first pass there is nothing to remove, which fs::remove
        // accepts. Saving twice also shows that the cache keeps a receipt after use.
        fs::remove(target / "T1_Z1.pdf");
        EXPECT_EQ(client->SpeicherPDFdatei(folder, "T1_Z1.pdf"), "T1_Z1.pdf");
        EXPECT_TRUE(fs::is_regular_file(target / "T1_Z1.pdf")) << folder;
    }
    EXPECT_EQ(client->SpeicherPDFdatei("", "T1_Z1.pdf"), kKeinePdfDatei);
    // A folder that does not exist: logged, the marker, and the cache keeps the receipt.
    EXPECT_EQ(client->SpeicherPDFdatei((target / "fehlt").string(), "T1_Z1.pdf"), kKeinePdfDatei);
    EXPECT_EQ(client->SpeicherPDFdatei(target.string(), "T1_Z1.pdf"), "T1_Z1.pdf");
    EXPECT_EQ(client->SpeicherPDFdatei(target.string(), "unbekannt.pdf"), kKeinePdfDatei);
    EXPECT_NE(sim.logText().find("unbekannt.pdf"), std::string::npos);
}

} // namespace
} // namespace kva::test
