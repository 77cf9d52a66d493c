// How answers become records and errors.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/error.h"
#include "common/locale.h"
#include "fake_transport.h"
#include "shop/base64.h"

namespace kva::shop::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Plays prepared answers to a shop proxy and checks the records, plain values or KvaError texts
// that come back. A test queues an answer with answer(), or pushes a CannedAnswer itself when the
// body has to end badly, and then calls the proxy, which works over the same FakeTransport. The
// answer has to be queued before the call that consumes it. Failures are compared through the text
// that errorOf returns. The current Locale is state outside the fixture, so the test that switches
// it to English sets it back to German. The later tests repeat their cases with large base64 text,
// both lent and copied.
class ReaderTest : public ::testing::Test {
protected:
    void answer(std::string body, int status = 200, std::string contentType = "text/xml",
                std::size_t chunk = 4096, bool lends = false) {
        // The braces fill the first four members in declaration order: status, contentType, body
        // and chunk. The others keep their defaults, so lends has to be set by name afterwards. A
        // new member placed among the first four of CannedAnswer would shift these values.
        CannedAnswer canned{status, std::move(contentType), std::move(body), chunk};
        canned.lends = lends;
        transport->answers.push_back(std::move(canned));
    }
    // The message of the error the call raises (empty when it raises none).
    template <typename Call> std::string errorOf(Call call) {
        // Just KvaError is turned into text. An exception of another type leaves errorOf and fails
        // the test, so a library's own exception cannot pass for a proper message.
        try {
            call();
        } catch (const KvaError& e) {
            return e.what();
        }
        // Reached when the call raised nothing. A test that expects an error therefore has to
        // compare with text that is not empty.
        return {};
    }

    // Stands before proxy because members are initialised in the order of their declaration, and
    // proxyOver needs the finished pointer. The fixture keeps its own share so that a test can
    // still queue answers once the proxy exists.
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::unique_ptr<WebShopAbrechnungWS> proxy = proxyOver(transport);
    std::shared_ptr<benutzerdatenWS> bd = std::make_shared<benutzerdatenWS>();
};

// The flags and counters of a service record, shared by several answers. The values differ from
// those of a fresh record (true against false, 24, 3 and 2 against 0), so a field that was not
// read shows up in the checks. MissingRequiredFieldsOfRecordsTakeTheirDefaults covers the answer
// without them.
const char* const kRequired = "<gutscheinValid>true</gutscheinValid>"
                              "<erlaubeKostenloseAbrufeDiffStunden>24"
                              "</erlaubeKostenloseAbrufeDiffStunden>"
                              "<erlaubeKostenloseAbrufeAnzahl>3</erlaubeKostenloseAbrufeAnzahl>"
                              "<anzahlOffenerKostenloserAbrufe>2</anzahlOffenerKostenloserAbrufe>"
                              "<istKartenprodukt>false</istKartenprodukt>";

TEST_F(ReaderTest, ServiceListIsReadWithPresenceAndNestedRecords) {
    // The first record mixes filled, empty, nil, nested and unknown elements, the second holds
    // nothing but kRequired. The leading std::string is needed because kRequired is a plain
    // pointer, and two character pointers cannot be joined with +.
    answer(response("dienstleistungenFuerAdresse",
                    std::string("<return><idservice>12</idservice><name>Miete</name>"
                                "<attributeWS><cID>7</cID><cValue></cValue></attributeWS>"
                                "<attributeWS xsi:nil=\"true\" xmlns:xsi="
                                "\"http://www.w3.org/2001/XMLSchema-instance\"/>"
                                "<adresseWS><ort>Köln</ort></adresseWS>"
                                "<coordinatesWS><lat>50.9</lat><lon>6.95</lon><qualitaet>4"
                                "</qualitaet></coordinatesWS><status>KEIN_ZUGRIFF_AUF_"
                                "POSTLEITZAHLBEREICH</status><unbekannt><x>1</x></unbekannt>") +
                        kRequired + "<idZugriffsLog>99</idZugriffsLog></return><return>" +
                        kRequired + "</return>"));
    auto list = proxy->dienstleistungenFuerAdresse(bd, std::make_shared<adresseWS>());
    ASSERT_EQ(list.size(), 2u);
    const auto& first = *list[0];
    EXPECT_EQ(first.idservice, "12");
    EXPECT_EQ(first.name_, "Miete");
    EXPECT_FALSE(first.preis.has_value());
    // Two attributeWS elements were sent, but the one marked nil adds no entry, not even a null
    // pointer.
    ASSERT_EQ(first.attributeWS.size(), 1u);
    EXPECT_EQ(first.attributeWS[0]->cID, "7");
    // An empty element and a missing one differ: cValue was sent without text and is an empty
    // string, cName was not sent and has no value.
    EXPECT_EQ(first.attributeWS[0]->cValue, "");
    EXPECT_FALSE(first.attributeWS[0]->cName.has_value());
    ASSERT_TRUE(first.adresseWS);
    EXPECT_EQ(first.adresseWS->ort, "Köln");
    ASSERT_TRUE(first.coordinatesWS);
    EXPECT_DOUBLE_EQ(first.coordinatesWS->lon, 6.95);
    EXPECT_EQ(first.coordinatesWS->qualitaet, 4);
    EXPECT_EQ(first.status, status::KEIN_ZUGRIFF_AUF_POSTLEITZAHLBEREICH);
    EXPECT_TRUE(first.gutscheinValid);
    EXPECT_EQ(first.erlaubeKostenloseAbrufeDiffStunden, 24);
    EXPECT_EQ(first.anzahlOffenerKostenloserAbrufe, 2);
    // Stands in the answer after the unknown element with its nested child, so it also shows that
    // skipping stops at the right end tag and reading goes on behind it.
    EXPECT_EQ(first.idZugriffsLog, "99");
    // The second record must not inherit anything from the first: what its own return element
    // lacks stays empty.
    EXPECT_FALSE(list[1]->adresseWS);
    EXPECT_FALSE(list[1]->status.has_value());
}

TEST_F(ReaderTest, MissingReturnGivesEmptyValues) {
    // What a missing return gives depends on the kind of result: an empty list, an empty string, a
    // null pointer for a record, empty bytes for base64. An operation without a result just must
    // not throw. Each answer is queued directly before its call.
    answer(response("dienstleistungenFuerAdresse", ""));
    EXPECT_TRUE(proxy->dienstleistungenFuerAdresse(bd, nullptr).empty());
    answer(response("getVersion", ""));
    EXPECT_EQ(proxy->getVersion(), "");
    answer(response("getStadtplan", ""));
    EXPECT_EQ(proxy->getStadtplan(bd, nullptr), nullptr);
    // A return element marked nil counts like a missing one here, so the result is empty bytes and
    // not a decoding error.
    answer(response("getPdfNachweis",
                    "<return xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                    "xsi:nil=\"true\"/>"));
    EXPECT_TRUE(proxy->getPdfNachweis(bd, "t", "", false).empty());
    answer(response("erzeugeUndVersendeEinzelnachweis", ""));
    EXPECT_NO_THROW(proxy->erzeugeUndVersendeEinzelnachweis(bd, "t"));
}

// Only a boolean or status result must be present (see WrongValuesAreGermanErrors); a record's
// missing fields keep the values of a fresh record, so a purchase answer without the voucher flag
// or the counters is still a purchase.
TEST_F(ReaderTest, MissingRequiredFieldsOfRecordsTakeTheirDefaults) {
    // The answer carries three fields; the flags and counters checked below were never sent and
    // have to come out as false and 0.
    answer(response("dienstleistungenKaufen", "<return><idservice>12</idservice><status>OK</status>"
                                              "<transaktionsCode>T1</transaktionsCode></return>"));
    auto list = proxy->dienstleistungenKaufen(bd, {});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->status, status::OK);
    EXPECT_EQ(list[0]->transaktionsCode, "T1");
    EXPECT_FALSE(list[0]->gutscheinValid);
    EXPECT_EQ(list[0]->erlaubeKostenloseAbrufeDiffStunden, 0);
    EXPECT_EQ(list[0]->erlaubeKostenloseAbrufeAnzahl, 0);
    EXPECT_EQ(list[0]->anzahlOffenerKostenloserAbrufe, 0);
    EXPECT_FALSE(list[0]->istKartenprodukt);

    // The rule holds for nested records too: position has just lat, so lon stays 0.0 and qualitaet
    // 0.
    answer(response("getGeocodingResult", "<return><position><lat>1.5</lat></position></return>"));
    auto standort = proxy->getGeocodingResult(bd);
    ASSERT_TRUE(standort && standort->position);
    EXPECT_DOUBLE_EQ(standort->position->lat, 1.5);
    EXPECT_DOUBLE_EQ(standort->position->lon, 0.0);
    EXPECT_EQ(standort->position->qualitaet, 0);
}

TEST_F(ReaderTest, ResultsOfEveryKind) {
    answer(response("getVersion", "<return>1.4 &amp; mehr</return>"));
    EXPECT_EQ(proxy->getVersion(), "1.4 & mehr");
    // White space around a boolean is ignored; the words accepted as a boolean are still strict,
    // as the case with "ja" in WrongValuesAreGermanErrors shows.
    answer(response("isUserValid", "<return> true </return>"));
    EXPECT_TRUE(proxy->isUserValid(bd));
    answer(response("ueberpruefeDienstleistung", "<return>DATEN_NICHT_AKTUELL</return>"));
    EXPECT_EQ(proxy->ueberpruefeDienstleistung(bd, nullptr, nullptr, {}),
              status::DATEN_NICHT_AKTUELL);
    // Eight base64 characters with two padding signs give 8 / 4 * 3 - 2 = 4 bytes. The empty
    // report element becomes an empty array that is present, whereas aktualitaet, which is not
    // sent, has no value.
    answer(response("getErgebnis", "<return><status>STORNIERT</status><ergebnis>iVBORw==</ergebnis>"
                                   "<report></report></return>"));
    auto karte = proxy->getErgebnis(bd, "t", "z", "PNG");
    ASSERT_TRUE(karte);
    EXPECT_EQ(karte->status, status::STORNIERT);
    EXPECT_EQ(karte->ergebnis, (ByteArray{0x89, 'P', 'N', 'G'}));
    EXPECT_EQ(karte->report, ByteArray{});
    EXPECT_FALSE(karte->aktualitaet.has_value());
    // Here the boolean is sent as 1, the other spelling of true that XML Schema allows.
    answer(response("getVornixBewertungsparameter",
                    "<return><adresse><plz>1</plz><ort>Bonn</ort></adresse>"
                    "<erbbaurecht>1</erbbaurecht></return>"));
    auto parameter = proxy->getVornixBewertungsparameter("u");
    ASSERT_TRUE(parameter && parameter->adresse);
    EXPECT_EQ(parameter->adresse->ort, "Bonn");
    EXPECT_TRUE(parameter->erbbaurecht);
}

TEST_F(ReaderTest, ErgebnisDerivesErgebnisstringUnderGermanSettings) {
    // The derived text depends on the current Locale, so the test sets it itself and does not rely
    // on what ran before.
    Locale::setCurrent(Locale::german());
    struct Case {
        const char* content;
        const char* expected;
    };
    // The four contents are a number, text that is no number, a number inside a child element, and
    // no ergebnis element at all. Text that is no number leaves ergebnisstring empty, although
    // ergebnis() still has a value. The number in the child element wert is found as if it stood
    // directly in ergebnis.
    for (const Case& c :
         {Case{"<ergebnis>1.25</ergebnis>", "1.25"}, Case{"<ergebnis>keine Zahl</ergebnis>", ""},
          Case{"<ergebnis><wert>3.5</wert></ergebnis>", "3.5"}, Case{"", ""}}) {
        answer(response("getGekaufteDaten",
                        std::string("<return>") + c.content + kRequired + "</return>"));
        auto list = proxy->getGekaufteDaten(bd, {});
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0]->ergebnisstring, c.expected) << c.content;
        // The first character of the content tells whether an ergebnis element was sent: just the
        // last case is an empty string, and just there ergebnis() must have no value.
        EXPECT_EQ(list[0]->ergebnis().has_value(), *c.content != '\0');
    }

    // The setter has memory. After "2.5", the text "n/a" replaces ergebnis() but leaves
    // ergebnisstring at the last number, so the two can differ. Setting no value clears
    // ergebnisstring as well.
    dienstleistungWS service;
    service.setErgebnis("2.5");
    service.setErgebnis("n/a");
    EXPECT_EQ(service.ergebnisstring, "2.5");
    EXPECT_EQ(service.ergebnis(), "n/a");
    service.setErgebnis(std::nullopt);
    EXPECT_EQ(service.ergebnisstring, "");
}

// On an English Windows the point is the user's own decimal separator: the bought value stays.
TEST_F(ReaderTest, ErgebnisstringUnderEnglishSettings) {
    // Starts from the German settings and exchanges the two separators, so the number format is
    // the one thing that differs from the test above.
    Locale english = Locale::german();
    english.decimalSeparator = '.';
    english.thousandsSeparator = ',';
    Locale::setCurrent(english);
    dienstleistungWS service;
    service.setErgebnis("8.75");
    EXPECT_EQ(service.ergebnisstring, "8.75");
    // Puts German back for tests that run later in this process. The check above does not end the
    // test when it fails, so this line is reached then too.
    Locale::setCurrent(Locale::german());
}

TEST_F(ReaderTest, HeaderAndUnknownElementsAroundTheResponseAreSkipped) {
    // The return element inside extra holds a wrong value on purpose: just a direct child of the
    // response element counts. The header, the element before the response and the unfamiliar
    // prefix with its own namespace must not disturb the search either.
    answer("<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Header><h>1</h>"
           "</S:Header><S:Body><hinweis>x</hinweis><ns2:getVersionResponse xmlns:ns2=\"urn:x\">"
           "<extra><return>falsch</return></extra><return>2.0</return></ns2:getVersionResponse>"
           "</S:Body></S:Envelope>");
    EXPECT_EQ(proxy->getVersion(), "2.0");
    // The name of the response element has to match as a whole; a longer name that starts with
    // getVersion is not accepted. The error names the element that was expected.
    answer(response("getVersionAnders", "<return>1</return>"));
    EXPECT_THAT(errorOf([&] { proxy->getVersion(); }), HasSubstr("\"getVersionResponse\""));
}

TEST_F(ReaderTest, FaultBecomesErrorWithFaultString) {
    const std::string fault = envelope("<S:Fault><faultcode>S:Server</faultcode>"
                                       "<faultstring>Benutzer unbekannt</faultstring></S:Fault>");
    // The body decides, not the HTTP status: a fault sent with 200 is an error as well, and with
    // 500 its faultstring is still used. The message is exactly that text, without endpoint or
    // status added.
    for (int status : {200, 500}) {
        answer(fault, status);
        EXPECT_EQ(errorOf([&] { proxy->isUserValid(bd); }), "Benutzer unbekannt") << status;
    }
}

TEST_F(ReaderTest, AnswerThatIsNotSoapNamesStatusAndContentType) {
    struct Case {
        int status;
        const char* contentType;
        const char* body;
    };
    // The four answers are a gateway's HTML page that is not well-formed XML, plain text, an empty
    // body, and well-formed XML whose Envelope has no SOAP namespace. Status 200 and an XML
    // content type do not help the last two: they get the same kind of message.
    for (const Case& c : {Case{502, "text/html", "<html><body><p>Bad Gateway<br></body></html>"},
                          Case{200, "text/plain", "kein XML"}, Case{200, "text/xml", ""},
                          Case{200, "text/xml", "<Envelope>x</Envelope>"}}) {
        answer(c.body, c.status, c.contentType);
        auto message = errorOf([&] { proxy->getVersion(); });
        EXPECT_THAT(message, HasSubstr("HTTP-Status " + std::to_string(c.status))) << c.body;
        EXPECT_THAT(message, HasSubstr(c.contentType)) << c.body;
        EXPECT_THAT(message, HasSubstr("SOAPAction")) << c.body;
    }
}

TEST_F(ReaderTest, TruncatedAnswerNamesOpenElementsInnermostLast) {
    std::string full = response("getVersion", "<return>1.0</return>");
    // The text 1.0 is complete here and just the end tags are gone, yet the value must not be
    // returned. The names are listed without their prefix, so S:Envelope appears as Envelope.
    answer(full.substr(0, full.find("</return>")));
    EXPECT_EQ(errorOf([&] { proxy->getVersion(); }),
              "Die folgenden Tags wurden nicht geschlossen: Envelope, Body, getVersionResponse, "
              "return");
    // Now everything but the last end tag is there. The result has been read in full, and the call
    // still fails because the document is not closed.
    answer(full.substr(0, full.find("</S:Envelope>")));
    EXPECT_EQ(errorOf([&] { proxy->getVersion(); }),
              "Die folgenden Tags wurden nicht geschlossen: Envelope");
}

// A body cut at the HTTP level ends in the error of an answer whose XML ends early, wherever the
// cut falls: before the first element, inside a tag, inside a text, after the last end tag.
TEST_F(ReaderTest, AnswerCutAtTheHttpLevelGivesTheNotClosedError) {
    const std::string full = response("getVersion", "<return>1.0</return>");
    const std::string reason = "Die Antwort von shop.test:80 wurde vorzeitig beendet";
    struct Case {
        std::size_t length;
        const char* expected;
    };
    // The lengths place the cut. 0 leaves no text at all. Four characters into the Body start tag,
    // the tag is unfinished, so Body does not count as open yet. Two characters from the bracket
    // before 1.0 keep just its first digit, with four elements open. The full length leaves
    // nothing open, and the call fails nevertheless because the transfer reported a cut. The word
    // keine stands for an empty list.
    for (const Case& c :
         {Case{0, "Die folgenden Tags wurden nicht geschlossen: keine ("},
          Case{full.find("<S:Body>") + 4,
               "Die folgenden Tags wurden nicht geschlossen: Envelope ("},
          Case{full.find(">1.0<") + 2,
               "Die folgenden Tags wurden nicht geschlossen: Envelope, Body, getVersionResponse, "
               "return ("},
          Case{full.size(), "Die folgenden Tags wurden nicht geschlossen: keine ("}}) {
        // With seven bytes per read, the cut is met after many small reads and not in the first
        // piece.
        CannedAnswer cut{200, "text/xml", full.substr(0, c.length), 7};
        cut.cutOff = reason;
        transport->answers.push_back(cut);
        const std::string message = errorOf([&] { proxy->getVersion(); });
        EXPECT_THAT(message, StartsWith(c.expected)) << c.length;
        EXPECT_THAT(message, HasSubstr(reason)) << c.length;
    }
}

TEST_F(ReaderTest, LongFaultStringIsCutToAReadableLength) {
    std::string text;
    // Each round adds 10 bytes, as the umlaut takes two in UTF-8, so the text comes to 200000
    // bytes. The message has to stay below 1200 bytes, keep the beginning and carry the mark that
    // it was shortened.
    for (int i = 0; i < 20000; ++i) {
        text += "Fehler \xC3\xBC ";
    }
    answer(envelope("<S:Fault><faultcode>S:Server</faultcode><faultstring>" + text +
                    "</faultstring></S:Fault>"),
           500);
    const std::string message = errorOf([&] { proxy->isUserValid(bd); });
    EXPECT_THAT(message, StartsWith("Fehler \xC3\xBC Fehler"));
    EXPECT_THAT(message, HasSubstr("(gekürzt)"));
    EXPECT_LT(message.size(), 1200u);
    // The counterpart: a short text comes through unchanged and without the mark. This fault also
    // has no faultcode, which the reader does not need.
    const std::string shortFault = "Benutzer gesperrt";
    answer(envelope("<S:Fault><faultstring>" + shortFault + "</faultstring></S:Fault>"), 500);
    EXPECT_EQ(errorOf([&] { proxy->isUserValid(bd); }), shortFault);
}

// An answer that grows past the size limit, wherever the reader stands, ends with the limit's
// own text, without the words of an unreachable shop.
TEST_F(ReaderTest, AnswerPastTheSizeLimitEndsWithTheLimitsText) {
    const std::string full = response("getVersion", "<return>1.0</return>");
    const std::string limit = "Die Antwort des Servers ist größer als die erlaubten 1 MB";
    // Length 0 meets the limit before the first byte; the other length is the start tag of return,
    // eight characters, plus the first digit of the value. Both must give the limit's text alone,
    // without a list of open elements.
    for (std::size_t length : {std::size_t{0}, full.find("<return>") + 9}) {
        CannedAnswer big{200, "text/xml", full.substr(0, length), 4096};
        big.tooLarge = limit;
        transport->answers.push_back(big);
        EXPECT_EQ(errorOf([&] { proxy->getVersion(); }), limit) << length;
    }
}

TEST_F(ReaderTest, OutOfMemoryIsAGermanError) {
    const std::string full = response("getVersion", "<return>1.0</return>");
    // The body stops right behind the start tag of return, so memory runs out while elements are
    // open. The message must not turn into the one about tags that were not closed.
    CannedAnswer big{200, "text/xml", full.substr(0, full.find("1.0")), 4096};
    big.outOfMemory = true;
    transport->answers.push_back(big);
    EXPECT_THAT(errorOf([&] { proxy->getVersion(); }),
                StartsWith("Für die Antwort des Shops reicht der Arbeitsspeicher nicht aus."));
}

TEST_F(ReaderTest, WrongValuesAreGermanErrors) {
    struct Case {
        const char* operation;
        const char* content;
        const char* expected;
    };
    // Each row breaks one rule. 2147483648 is one more than a signed 32-bit integer can hold, so
    // it must be refused and not wrap round. A return marked nil is treated like a missing one
    // where a status is required. In the base64 row a complete group of four is followed by a
    // character outside the alphabet, so the bytes already decoded must not be returned.
    for (const Case& c : {
             Case{"isUserValid", "<return>ja</return>", "kein Wahrheitswert"},
             Case{"isUserValid", "", "Pflichtelement \"return\""},
             Case{"ueberpruefeDienstleistung", "<return>UNBEKANNT</return>",
                  "Aufzählungstyps status"},
             Case{"getGeocodingResult",
                  "<return><position><lat>x</lat><lon>1</lon><qualitaet>1</qualitaet>"
                  "</position></return>",
                  "\"lat\""},
             Case{"getGeocodingResult",
                  "<return><position><lat>1</lat><lon>1</lon><qualitaet>2147483648</qualitaet>"
                  "</position></return>",
                  "keine ganze Zahl"},
             Case{"ueberpruefeDienstleistung", "", "Pflichtelement \"return\""},
             Case{"ueberpruefeDienstleistung",
                  "<return xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                  "xsi:nil=\"true\"/>",
                  "Pflichtelement \"return\""},
             Case{"getVersion", "<return>a<b/>c</return>", "unerwartete Element \"b\""},
             Case{"getPdfNachweis", "<return>QUJD*</return>", "Base64"},
         }) {
        answer(response(c.operation, c.content));
        std::string message = errorOf([&] {
            // Copied into a std::string because == on two character pointers would compare
            // addresses. The last branch takes every name not listed above it, so a row for
            // another operation needs its own branch or it would call getPdfNachweis.
            std::string op = c.operation;
            if (op == "isUserValid") {
                proxy->isUserValid(bd);
            } else if (op == "ueberpruefeDienstleistung") {
                proxy->ueberpruefeDienstleistung(bd, nullptr, nullptr, {});
            } else if (op == "getGeocodingResult") {
                proxy->getGeocodingResult(bd);
            } else if (op == "getVersion") {
                proxy->getVersion();
            } else {
                proxy->getPdfNachweis(bd, "", "", false);
            }
        });
        EXPECT_THAT(message, HasSubstr(c.expected)) << c.content;
    }
}

TEST_F(ReaderTest, UnknownStatusMemberInRecordIsAnError) {
    // A missing status keeps its default, but one that is present with an unknown name is an error
    // that quotes the name; it is not dropped silently.
    answer(response("getTolvernSoftwareUid", "<return><statusValue>NEU</statusValue></return>"));
    EXPECT_THAT(errorOf([&] { proxy->getTolvernSoftwareUid(bd); }), HasSubstr("\"NEU\""));
}

TEST_F(ReaderTest, TransportFailureCarriesEndpointAndSoapAction) {
    // The fifth value is failure, so send raises it instead of answering, and the other four have
    // no effect on the result. The proxy has to append the endpoint and the SOAPAction, which is
    // empty and therefore shown as two quotation marks.
    transport->answers.push_back({0, "", "", 1, "Verbindung abgelehnt"});
    EXPECT_EQ(errorOf([&] { proxy->getVersion(); }),
              "Verbindung abgelehnt - URL:http://shop.test/ep - SOAPAction:\"\"");
}

TEST_F(ReaderTest, LargeBase64InManySmallPiecesIsDecoded) {
    // 300000 is divisible by 3, so the loop below can read bytes[i + 1] and bytes[i + 2] in its
    // last round and the text needs no padding.
    ByteArray bytes(300000);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The product alone would repeat every 256 bytes. The quotient adds one more every 251
        // bytes, so a piece that is lost or swapped is noticed.
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    }
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Three bytes form 24 bits, which are taken out six at a time from the top. The first
        // group is 0, 7, 14, giving the indices 0, 0, 28, 14 and so the characters AAcO.
        std::uint32_t n = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        for (int shift : {18, 12, 6, 0}) {
            text += kAlphabet[(n >> shift) & 63];
        }
        // i grows by 3, so the condition holds once in 57 bytes, after 19 groups or 76 characters.
        // With the line break a line has 78 bytes, which does not divide the piece size of 1021.
        if (i % 57 == 54) {
            text += "\r\n"; // line breaks put group boundaries off the piece boundaries
        }
    }
    answer(response("getPdfNachweis", "<return>" + text + "</return>"), 200, "text/xml", 1021);
    EXPECT_EQ(proxy->getPdfNachweis(bd, "t", "", true), bytes);
}

// Several MB of base64 are decoded beside the parser; its errors and the reader's must still
// reach the caller as they do for short text.
TEST_F(ReaderTest, LargeBase64DecodedAlongsideTheParser) {
    // Two bytes more than a multiple of 3 give a last group with one padding sign. The text has
    // 1048577 groups, or 4194308 characters, so it takes more than 64 reads of 65536 bytes.
    ByteArray bytes(3 * 1024 * 1024 + 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 13 + i / 509);
    }
    const std::string text = base64Encode(bytes);
    const std::string invalid = "Die Base64-Daten der Antwort sind ungültig.";
    struct Case {
        const char* name;
        std::string content;
        std::string error;
    };
    // The bad character replaces the tenth from the end, so the length stays right and just the
    // content is wrong. Cutting off five characters leaves a last group of three. In the last row
    // the base64 is valid and the child element behind it is the error, so finished decoding must
    // not hide what the parser finds later.
    const Case cases[] = {
        {"whole", text, ""},
        {"bad character late",
         text.substr(0, text.size() - 10) + "!" + text.substr(text.size() - 9), invalid},
        {"cut inside a group", text.substr(0, text.size() - 5), invalid},
        {"child element after the text", text + "<x/>",
         "Das Element \"return\" der Antwort enthält das unerwartete Element \"x\"."},
    };
    // Lent pieces and copied ones reach the reader in different ways, so every row has to give the
    // same result both ways.
    for (const bool lends : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (lends ? ", lent" : ", read"));
            answer(response("getPdfNachweis", "<return>" + c.content + "</return>"), 200,
                   "text/xml", 65536, lends);
            if (c.error.empty()) {
                EXPECT_EQ(proxy->getPdfNachweis(bd, "t", "", true), bytes);
            } else {
                EXPECT_EQ(errorOf([&] { proxy->getPdfNachweis(bd, "t", "", true); }), c.error);
            }
        }
    }
}

} // namespace
} // namespace kva::shop::test

namespace kva::shop::test {
namespace {

// Large base64 text goes to the decoder past the parser; whatever markup stands around it, the
// record must be the one the parser alone would give.
TEST_F(ReaderTest, LargeBase64BesideAnyMarkupIsReadAsTheParserReadsIt) {
    // 600000 bytes are a multiple of 3 and encode to 800000 characters without padding; the 200000
    // bytes of report leave two over and end in one padding sign.
    ByteArray product(600000);
    ByteArray report(200000);
    for (std::size_t i = 0; i < product.size(); ++i) {
        product[i] = static_cast<std::uint8_t>(i * 31 + i / 97);
    }
    for (std::size_t i = 0; i < report.size(); ++i) {
        report[i] = static_cast<std::uint8_t>(i * 5 + 3);
    }
    const std::string text = base64Encode(product);
    const std::string reportText = base64Encode(report);
    // Long text that looks like base64 but is a date text field.
    const std::string lookalike(6000, 'Q');
    // Looks for a plus sign well inside the text, which one row replaces with its character
    // reference &#43;. The check below matters because substr with npos would throw or cut in the
    // wrong place.
    const std::size_t plus = text.find('+', 70000);
    ASSERT_NE(plus, std::string::npos);
    struct Case {
        const char* name;
        std::string beforeErgebnis;
        std::string ergebnisTag;
        std::string ergebnisText;
        std::size_t chunk;
    };
    // The comment and the processing instruction hold a start tag, brackets and quotation marks,
    // none of which may open an element or a quoted value. A bracket inside an attribute value
    // does not end the tag. With reads of 7 bytes the 10 characters of the start tag never arrive
    // in one piece. The CDATA section covers characters 90000 to 389999 and so spans many reads of
    // 4096. Each row stands for the same bytes.
    const Case cases[] = {
        {"plain", "", "<ergebnis>", text, 65536},
        {"small reads", "", "<ergebnis>", text, 7},
        {"comment with tags before", "<!-- <ergebnis> > ' \" --><?pi <ergebnis>?>", "<ergebnis>",
         text, 65536},
        {"attribute holding a '>'", "", "<ergebnis note=\"a>b\" other='>'>", text, 65536},
        {"character reference inside", "", "<ergebnis>",
         text.substr(0, plus) + "&#43;" + text.substr(plus + 1), 65536},
        {"CDATA section inside", "", "<ergebnis>",
         text.substr(0, 90000) + "<![CDATA[" + text.substr(90000, 300000) + "]]>" +
             text.substr(390000),
         4096},
        {"line breaks", "", "<ergebnis>\r\n",
         text.substr(0, 200000) + "\r\n  " + text.substr(200000) + "\n", 65536},
    };
    for (const bool lends : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (lends ? ", lent" : ", read"));
            answer(response("getErgebnis", "<return><status>OK</status><aktualitaet>" + lookalike +
                                               "</aktualitaet>" + c.beforeErgebnis + c.ergebnisTag +
                                               c.ergebnisText + "</ergebnis><report>" + reportText +
                                               "</report></return>"),
                   200, "text/xml", c.chunk, lends);
            const auto karte = proxy->getErgebnis(bd, "t", "z", "PNG");
            // Guards the record and the three optional fields before they are dereferenced. A
            // failure ends the whole test, not just this row.
            ASSERT_TRUE(karte && karte->ergebnis && karte->report && karte->aktualitaet);
            EXPECT_EQ(*karte->aktualitaet, lookalike);
            // report follows ergebnis in the answer, so its check also shows that the parser took
            // over again at the right place after the first large text.
            EXPECT_TRUE(*karte->ergebnis == product);
            EXPECT_TRUE(*karte->report == report);
        }
    }
}

// An answer cut in the middle of large base64 text, in its XML or below it, names the elements
// it left open; one that ends there past the size limit or out of memory says so.
TEST_F(ReaderTest, AnswerCutInsideLargeBase64NamesTheOpenElements) {
    // 3000000 bytes give 4000000 characters, so half of the answer's length lies deep inside the
    // ergebnis text, far from any tag.
    const std::string text = base64Encode(ByteArray(3000000, 0x5A));
    const std::string full =
        response("getErgebnis", "<return><ergebnis>" + text + "</ergebnis></return>");
    const std::string cut = full.substr(0, full.size() / 2);
    const std::string open = "Die folgenden Tags wurden nicht geschlossen: Envelope, Body, "
                             "getErgebnisResponse, return, ergebnis";
    const std::string limit = "Die Antwort des Servers ist größer als die erlaubten 2 MB";
    struct Case {
        const char* name;
        std::string cutOff;
        std::string tooLarge;
        bool outOfMemory;
        std::string expected;
    };
    // The first two rows share the list of open elements, and the second adds the transfer's
    // reason in parentheses. For the size limit and for lack of memory the list is left out,
    // because the answer's XML is not what went wrong.
    const Case cases[] = {
        {"cut in the XML", "", "", false, open},
        {"cut below the XML", "Verbindung unterbrochen", "", false,
         open + " (Verbindung unterbrochen)"},
        {"past the size limit", "", limit, false, limit},
        {"out of memory", "", "", true,
         "Für die Antwort des Shops reicht der Arbeitsspeicher nicht aus. Bitte schließen Sie "
         "andere Programme und versuchen Sie es erneut."},
    };
    for (const bool lends : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (lends ? ", lent" : ", read"));
            // The braces stop at chunk; the ways to end are set by name. At most one of them is
            // used per row, and the first row uses none, so its body simply ends.
            CannedAnswer ending{200, "text/xml", cut, 65536};
            ending.cutOff = c.cutOff;
            ending.tooLarge = c.tooLarge;
            ending.outOfMemory = c.outOfMemory;
            ending.lends = lends;
            transport->answers.push_back(ending);
            EXPECT_EQ(errorOf([&] { proxy->getErgebnis(bd, "t", "z", "PNG"); }), c.expected);
        }
    }
}

} // namespace
} // namespace kva::shop::test
