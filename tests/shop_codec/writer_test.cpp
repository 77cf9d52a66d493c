// What the proxy puts on the wire: envelope, presence of optional fields, lists, escaping.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/error.h"
#include "fake_transport.h"

namespace kva::shop::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Each test changes bd or a service record, lets sent() run one proxy call and compares the
// parameter XML that results. The transport is held by the fixture as well as handed to the proxy,
// so a test can queue answers before a call and read the recorded requests afterwards. It is
// declared before the proxy because members are initialised in declaration order and the proxy is
// built from it.
class WriterTest : public ::testing::Test {
protected:
    // Sends the operation through the proxy and returns its parameters as written.
    template <typename Send>
    std::string sent(const std::string& operation, Send send, const std::string& answer = "") {
        // The answer has to be queued first, since the proxy call inside send runs to completion
        // before the next line.
        transport->answers.push_back({200, "text/xml", response(operation, answer)});
        send(*proxy);
        // A test may call this several times on one transport; back() picks the request just made,
        // not an earlier one.
        return parameters(transport->requests.back().body, operation);
    }

    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::unique_ptr<WebShopAbrechnungWS> proxy = proxyOver(transport);
    std::shared_ptr<benutzerdatenWS> bd = std::make_shared<benutzerdatenWS>();
};

TEST_F(WriterTest, RequestIsSoap11PostToEndpointWithEmptyAction) {
    bd->benutzerkennung = "a@b.de";
    bd->passwort = "geheim";
    bd->clientTyp = clientTyp::TOLVERN_SOFTWARE;
    // The answer carries a return value because the operation yields a boolean. The result is
    // dropped here; only the request matters.
    auto params = sent(
        "isUserValid", [&](auto& p) { p.isUserValid(bd); }, "<return>true</return>");

    const auto& request = transport->requests.back();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.url, "http://shop.test/ep");
    // The expected value is two quote characters, a quoted empty string, which is not the same as
    // a header without a value.
    EXPECT_THAT(request.headers,
                ::testing::Contains(std::pair<std::string, std::string>("SOAPAction", "\"\"")));
    EXPECT_THAT(request.headers, ::testing::Contains(std::pair<std::string, std::string>(
                                     "Content-Type", "text/xml; charset=utf-8")));
    // The match stops before the closing bracket, so further namespace declarations may follow on
    // the envelope.
    EXPECT_THAT(
        request.body,
        HasSubstr("<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\""));
    // Full equality fixes the order and rules out extra elements. encryptedPasswort was not
    // assigned above and is still written as false.
    EXPECT_EQ(params, "<benutzerdatenWS><benutzerkennung>a@b.de</benutzerkennung>"
                      "<passwort>geheim</passwort><encryptedPasswort>false</encryptedPasswort>"
                      "<clientTyp>TOLVERN_SOFTWARE</clientTyp></benutzerdatenWS>");
}

TEST_F(WriterTest, FreshServiceSendsOnlyRequiredAndClientSideFields) {
    auto service = std::make_shared<dienstleistungWS>();
    auto params =
        sent("dienstleistungenKaufen", [&](auto& p) { p.dienstleistungenKaufen(bd, {service}); });
    // The expected text runs from the opening to the closing tag of the record, so an unset field
    // such as idservice or status would break the match if it were written. Flags and counters
    // appear with false and 0, and dateiname and ergebnisstring appear even though they are empty.
    EXPECT_THAT(params,
                HasSubstr("<dienstleistungenWS><gutscheinValid>false</gutscheinValid>"
                          "<erlaubeKostenloseAbrufeDiffStunden>0"
                          "</erlaubeKostenloseAbrufeDiffStunden>"
                          "<erlaubeKostenloseAbrufeAnzahl>0</erlaubeKostenloseAbrufeAnzahl>"
                          "<anzahlOffenerKostenloserAbrufe>0</anzahlOffenerKostenloserAbrufe>"
                          "<istKartenprodukt>false</istKartenprodukt>"
                          "<dateiname></dateiname><ergebnisstring></ergebnisstring>"
                          "</dienstleistungenWS>"));
    EXPECT_THAT(params, Not(HasSubstr("<preis>")));
}

// Being set is separate from being non-empty: preis is assigned an empty string and must appear as
// an empty element, whereas an untouched preis is left out.
TEST_F(WriterTest, SetFieldsAreSentInOrderAlsoWhenEmpty) {
    auto service = std::make_shared<dienstleistungWS>();
    service->idservice = "12";
    service->preis = "";
    service->name_ = "Vergleichsmiete";
    service->status = status::DATEN_VORHANDEN;
    // One call feeds two elements: ergebnis in the middle of the record and ergebnisstring at its
    // end, both with 7.5.
    service->setErgebnis("7.5");
    auto attribut = std::make_shared<attributWS>();
    attribut->cName = "Baujahr";
    attribut->cValue = "1990";
    // The same object stands in the list twice and must be written out twice, without merging or
    // references.
    service->attributeWS = {attribut, attribut};
    auto params =
        sent("dienstleistungenKaufen", [&](auto& p) { p.dienstleistungenKaufen(bd, {service}); });
    EXPECT_THAT(params,
                HasSubstr("<dienstleistungenWS><idservice>12</idservice><preis></preis>"
                          "<name>Vergleichsmiete</name>"
                          "<attributeWS><cName>Baujahr</cName><cValue>1990</cValue></attributeWS>"
                          "<attributeWS><cName>Baujahr</cName><cValue>1990</cValue></attributeWS>"
                          "<status>DATEN_VORHANDEN</status><ergebnis>7.5</ergebnis>"
                          "<gutscheinValid>"));
    EXPECT_THAT(params, HasSubstr("<ergebnisstring>7.5</ergebnisstring>"));

    // With every field set, every field travels, in the order of the record.
    service->attributeWS.clear();
    // The service from the first half is reused, so its id, empty price, name, status and result
    // are still expected below. Its attribute list is now empty and leaves no element between
    // coordinatesWS and status.
    service->adresseWS = std::make_shared<adresseWS>();
    adresseWS& adresse = *service->adresseWS;
    adresse.land = "L";
    adresse.bundesland = "B";
    adresse.kgs = "K";
    adresse.landkreis = "LK";
    adresse.postleitzahl = "50667";
    adresse.ort = "O";
    adresse.strasse = "S";
    adresse.hausnummer = "1";
    service->coordinatesWS = std::make_shared<coordinatesWS>();
    service->coordinatesWS->lat = 1.5;
    service->coordinatesWS->lon = 2.5;
    service->coordinatesWS->qualitaet = 3;
    service->gutscheinCode = "G";
    service->gutscheinValid = true;
    service->objektkennung = "OK1";
    service->tolvernSoftwareUid = "U";
    service->idZugriffsLog = "Z";
    service->transaktionsCode = "T";
    service->erlaubeKostenloseAbrufeDiffStunden = 4;
    service->erlaubeKostenloseAbrufeAnzahl = 5;
    service->anzahlOffenerKostenloserAbrufe = 6;
    service->zeitBisAblaufOffenerKostenloserAbrufe = "Z2";
    service->beschreibung = "BE";
    service->propertiesKeyword = "P";
    service->configUrl = "C";
    service->istKartenprodukt = true;
    service->dateiname = "D";
    params =
        sent("dienstleistungenKaufen", [&](auto& p) { p.dienstleistungenKaufen(bd, {service}); });
    // Matching the whole record from opening to closing tag makes a missing, additional or swapped
    // element fail. A field added to the record therefore needs its place in this text too.
    EXPECT_THAT(params,
                HasSubstr("<dienstleistungenWS><idservice>12</idservice><preis></preis>"
                          "<name>Vergleichsmiete</name><adresseWS><land>L</land>"
                          "<bundesland>B</bundesland><kgs>K</kgs><landkreis>LK</landkreis>"
                          "<postleitzahl>50667</postleitzahl><ort>O</ort><strasse>S</strasse>"
                          "<hausnummer>1</hausnummer></adresseWS><coordinatesWS><lat>1.5</lat>"
                          "<lon>2.5</lon><qualitaet>3</qualitaet></coordinatesWS>"
                          "<status>DATEN_VORHANDEN</status><ergebnis>7.5</ergebnis>"
                          "<gutscheinCode>G</gutscheinCode><gutscheinValid>true</gutscheinValid>"
                          "<objektkennung>OK1</objektkennung>"
                          "<tolvernSoftwareUid>U</tolvernSoftwareUid>"
                          "<idZugriffsLog>Z</idZugriffsLog><transaktionsCode>T</transaktionsCode>"
                          "<erlaubeKostenloseAbrufeDiffStunden>4"
                          "</erlaubeKostenloseAbrufeDiffStunden>"
                          "<erlaubeKostenloseAbrufeAnzahl>5</erlaubeKostenloseAbrufeAnzahl>"
                          "<anzahlOffenerKostenloserAbrufe>6</anzahlOffenerKostenloserAbrufe>"
                          "<zeitBisAblaufOffenerKostenloserAbrufe>Z2"
                          "</zeitBisAblaufOffenerKostenloserAbrufe><beschreibung>BE</beschreibung>"
                          "<propertiesKeyword>P</propertiesKeyword><configUrl>C</configUrl>"
                          "<istKartenprodukt>true</istKartenprodukt><dateiname>D</dateiname>"
                          "<ergebnisstring>7.5</ergebnisstring></dienstleistungenWS>"));
}

TEST_F(WriterTest, ReceivedPriceTravelsBack) {
    // Queued by hand instead of through sent(), because this test needs the value the proxy
    // returns and sent() discards it. The numbers and the true flag differ from the defaults of a
    // fresh service, so defaults cannot pass for received values.
    transport->answers.push_back(
        {200, "text/xml",
         response("getGekaufteDaten",
                  "<return><preis>12.50</preis><gutscheinValid>false</gutscheinValid>"
                  "<erlaubeKostenloseAbrufeDiffStunden>1</erlaubeKostenloseAbrufeDiffStunden>"
                  "<erlaubeKostenloseAbrufeAnzahl>2</erlaubeKostenloseAbrufeAnzahl>"
                  "<anzahlOffenerKostenloserAbrufe>3</anzahlOffenerKostenloserAbrufe>"
                  "<istKartenprodukt>true</istKartenprodukt></return>")});
    auto received = proxy->getGekaufteDaten(bd, {});
    // Fatal on failure, as the rest of the test sends this list back.
    ASSERT_EQ(received.size(), 1u);
    auto params =
        sent("dienstleistungenKaufen", [&](auto& p) { p.dienstleistungenKaufen(bd, received); });
    // The price keeps its trailing zero, so it travels as text and is not reformatted as a number.
    // It directly follows the opening tag: idservice was absent in the answer and stays absent.
    // The final bracket keeps 1 from matching a longer number such as 10.
    EXPECT_THAT(params, HasSubstr("<dienstleistungenWS><preis>12.50</preis><gutscheinValid>false"
                                  "</gutscheinValid><erlaubeKostenloseAbrufeDiffStunden>1<"));
    EXPECT_THAT(params, HasSubstr("<istKartenprodukt>true</istKartenprodukt>"));
}

TEST_F(WriterTest, ListParameterRepeatsElementInOrderAndEmptyListWritesNothing) {
    dienstleistungWSListe services;
    for (const char* id : {"10", "12", "16"}) {
        services.push_back(std::make_shared<dienstleistungWS>());
        services.back()->idservice = id;
    }
    auto three = sent("getGekaufteDaten", [&](auto& p) { p.getGekaufteDaten(bd, services); });
    // Each search text includes the opening tag of the record, so a hit shows that the items are
    // repeated side by side without a wrapper element. Growing offsets then prove that list order
    // is kept.
    auto first = three.find("<dienstleistungenWS><idservice>10<");
    auto second = three.find("<dienstleistungenWS><idservice>12<");
    auto third = three.find("<dienstleistungenWS><idservice>16<");
    EXPECT_NE(first, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);

    // An empty list leaves neither an empty element nor a nil marker, unlike the null record in
    // the next test.
    auto none = sent("getGekaufteDaten", [&](auto& p) { p.getGekaufteDaten(bd, {}); });
    EXPECT_THAT(none, Not(HasSubstr("dienstleistungenWS")));
}

// Parameters of an operation follow a different rule from fields inside a record: a null record
// becomes an element marked nil and an empty string becomes an empty element, so neither is
// dropped.
TEST_F(WriterTest, ParametersAreAlwaysWrittenAbsentRecordsAsNil) {
    auto params =
        sent("getPdfNachweis", [&](auto& p) { p.getPdfNachweis(nullptr, "T1", "", true); });
    EXPECT_EQ(params, "<benutzerdatenWS xsi:nil=\"true\"/><transaktionsID>T1</transaktionsID>"
                      "<zugriffsLogID></zugriffsLogID><daten>true</daten>");

    auto standort = std::make_shared<standortWS>();
    // The braces fill lat, lon and qualitaet in that order. 52.5 and -13.25 are exact in binary,
    // so their decimal text is unambiguous, and the negative value covers the sign.
    standort->position = std::make_shared<coordinatesWS>(coordinatesWS{52.5, -13.25, 3});
    auto located = sent("getStadtplan", [&](auto& p) { p.getStadtplan(bd, standort); });
    EXPECT_THAT(located, HasSubstr("<standortWS><position><lat>52.5</lat><lon>-13.25</lon>"
                                   "<qualitaet>3</qualitaet></position></standortWS>"));

    auto pdf = sent("setVornixPDFBewertung", [&](auto& p) {
        p.setVornixPDFBewertung("u", ByteArray{'P', 'D', 'F'}, "b", false);
    });
    // Bytes are sent as base64. The three bytes 50 44 46 (hex) split into the 6-bit values 20, 4,
    // 17 and 6, which gives UERG without padding.
    EXPECT_THAT(pdf, HasSubstr("<pdfDatei>UERG</pdfDatei>"));
}

TEST_F(WriterTest, TextIsEscaped) {
    // The carriage return must become a character reference, because an XML parser turns a literal
    // CR LF into a single LF. The line feed and the umlaut can stay as they are.
    auto params = sent("getIDAttribut", [&](auto& p) { p.getIDAttribut(bd, "a<b>&\"c\"\r\nÄ"); });
    EXPECT_EQ(params, "<benutzerdatenWS><encryptedPasswort>false</encryptedPasswort>"
                      "</benutzerdatenWS><attributName>a&lt;b&gt;&amp;&quot;c&quot;&#13;\nÄ"
                      "</attributName>");
}

TEST_F(WriterTest, TextXmlCannotCarryIsRefusedBeforeSending) {
    // In order: a control character, an embedded NUL, the noncharacter U+FFFF, a UTF-8 lead byte
    // without its continuation, and an encoded surrogate (U+D800). The NUL case passes its length
    // of 3, as the string would otherwise end after the a.
    for (const std::string& text :
         {std::string("a\x01z"), std::string("a\0z", 3), std::string("\xEF\xBF\xBF"),
          std::string("\xC3"), std::string("\xED\xA0\x80")}) {
        EXPECT_THROW(proxy->getIDAttribut(bd, text), KvaError) << text;
    }
    // Requests accumulate in the transport, so one check after the loop covers all the texts.
    EXPECT_TRUE(transport->requests.empty());
}

} // namespace
} // namespace kva::shop::test
