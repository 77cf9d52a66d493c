// The online valuation against the shop simulator (SOAP on plain http, the checkout page over
// https with the test's CA) and an embedded job database with order 701: the identifier kept in
// KORVANA, the valuation window's page, the PDF with its document-manager entry and the three
// market values.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "common/error.h"
#include "faktor_fixture.h"
#include "session/fehlschlag.h"
#include "session/online_bewertung.h"
#include "test_ca.h"
#include "ui/progress_references.h"

using kva::session::TKVA_Class;
using kva::ui::ModalResult;
using Json = nlohmann::ordered_json;

namespace {

// Compared whole with RP_LabelText, line breaks included, so a change to the wording in the
// session code must be repeated here.
const std::string kFertig =
    "Der vom Online-Bewertungs-System ermittelte Marktwert wurde ins Eingabefeld übertragen.\r\n"
    "Den Transaktionsnachweis finden Sie im Dokumentenmanager unter "
    "\"Bewertungsansätze/Marktinfos\".";
const std::string kGeschlossen = "Durch einen Klick auf den Schalter \"OBS-Bewertung erstellen\" "
                                 "können Sie im Korvana eine OBS-Bewertung durchführen.";
// Only the first part of the error text: the test of missing market values appends a second line
// that asks the user to reopen the valuation.
const std::string kKeineWerte = "Die Werte konnten nicht ermittelt werden! Abruf der Daten aus "
                                "dem Korvana und dem Online-Bewertungs-System nicht möglich.";
const std::string kKeinDokument =
    "Das PDF-Dokument konnte nicht im Dokumentenmanager abgelegt werden!";
// Left as a notice, without an exception, when the login check or the request for a new identifier
// gets no answer.
const std::string kOffline = "Der Korvana und das Online-Bewertungs-System sind derzeit offline. "
                             "Bitte versuchen Sie es zu einem späteren Zeitpunkt noch einmal.";
// Path without host, so it serves twice: appended to tlsHost() for the browser's address, and
// alone as the filter for the recorded web requests.
const char* const kKasse = "/QZKorvana/faces/direkt_kasse_extern.xhtml";

// One value answer of the simulator. Tests turn it into a refusal by content with an empty value
// and a status such as "KEINE_DATEN", which is different from a call that gets no answer at all.
Json ergebnis(const char* wert, const char* status = "OK") {
    return {{"stringValue", wert}, {"statusValue", status}};
}

// The shop knows Anna; it hands out the identifier UID-NEU and market values of a million.
Json szenario() {
    // The additional braces make "users" an array holding one user object. Tests copy this
    // scenario and overwrite or add single keys, so what they leave alone keeps succeeding.
    return {{"users", {{{"benutzerkennung", "anna@example.de"}, {"passwort", "richtig"}}}},
            {"tolvernSoftwareUid", ergebnis("UID-NEU")},
            {"vornixErgebnisParameter",
             {{"ERGEBNIS_MARKTVERKEHRSWERT_MARKTVERKEHRSWERT", ergebnis("1.234.567,89")},
              {"ERGEBNIS_MARKTVERKEHRSWERT_MARKTVERKEHRSWERT_QM", ergebnis("2.345,67")},
              {"ERGEBNIS_MARKTVERKEHRSWERT_MARKTVERKEHRSWERT_RD", ergebnis("1.235.000,00")}}}};
}

// What the valuation window showed.
struct Fenster {
    bool gezeigt = false;
    std::string caption;
    std::string fokus;
    std::string adresse;
    // Stays -1 when the form has no WebBrowser1, which keeps that apart from the 0 expected when
    // the page could not be reached.
    int status = -1;
};

// Fixture for one valuation run. A test starts the shop with webshop, takes a session from obs and
// runs bewerte; the handler installed in SetUp plays the user, answering with antwort_ and noting
// in fenster_ what the window held. Afterwards the shop's request records and abfrage show what
// was sent and stored.
class OnlineBewertung : public FaktorSitzung {
protected:
    void SetUp() override {
        FaktorSitzung::SetUp();
        // The handler captures the fixture and reads antwort_ only when a form is shown, so
        // bewerte can still choose the answer after SetUp.
        user([this](kva::ui::Form& form) {
            // A failed assertion leaves only this handler, not the test: a form of another name is
            // then neither clicked nor closed here.
            ASSERT_EQ(form.name, "TForm_OBS");
            fenster_.gezeigt = true;
            fenster_.caption = form.caption;
            fenster_.fokus = form.focused;
            // Address and status are copied while the form is still open; the tests look at them
            // after the valuation has returned.
            if (const auto browser = backend_->headlessBrowser(form, "WebBrowser1")) {
                fenster_.adresse = browser->locationURL();
                fenster_.status = browser->status();
            }
            // None stands for leaving the window without any button, so no click is simulated and
            // the form is closed directly.
            if (antwort_ == ModalResult::None) {
                form.close(ModalResult::Cancel); // the close box
                return;
            }
            form.click(antwort_ == ModalResult::OK ? "OKBtn" : "CancelBtn");
        });
    }

    // The shop of this test, its web pages also over https under the configured web host.
    void webshop(const Json& scenario) {
        // The web host is a numeric address, so the certificate needs the IP entry; a common name
        // alone would not satisfy a usual host check.
        const auto cert = ca_.server("127.0.0.1", "IP:127.0.0.1");
        // Each call starts a new simulator with a record file of its own, so request counts begin
        // at zero even when a test calls this in a loop.
        sim_ = std::make_unique<ShopSimProcess>(scenario.dump(),
                                                ShopSimProcess::Tls{cert.cert, cert.key});
        // Must follow the start of the simulator, because its ports are known only then.
        konfiguriere(sim_->tlsHost());
    }
    // Separate from webshop so that a test can redirect the checkout pages alone: the SOAP address
    // still comes from sim_, which must therefore exist. Every call rewrites the whole file.
    void konfiguriere(const std::string& webHost) {
        std::ofstream(hostFolder().str() + "/kva_config.ini")
            << "[kva_url]\r\nUrl=" << sim_->baseAddress() << "\r\n[kva_web]\r\nHost=" << webHost
            << "\r\nCaDatei=" << ca_.trustedCaFile()
            << "\r\n[kva_timeout]\r\nVerbindung=3000\r\nEmpfang=3000\r\n";
    }
    // A session for order 701, procedure 711 and building 741; art is the service code under which
    // the identifier is stored. The town and street contain '=', '&', blanks and umlauts on
    // purpose, so that a missing encoding would break the posted form apart.
    TKVA_Class& obs(const std::string& art) {
        TKVA_Class& kva = sitzung({art, "8", "701", "711", "741"});
        kva.OP_PLZ = "10115";
        kva.OP_Ort = "Neu=Stadt";
        kva.OP_Strasse = "Müller & Söhne Weg";
        kva.OP_HNR = "3a";
        return kva;
    }
    // The whole online valuation of the factor flow: identifier, then the window.
    bool bewerte(TKVA_Class& kva, ModalResult antwort = ModalResult::OK) {
        antwort_ = antwort;
        // The window opens only if an identifier was obtained. The label passed in is the one from
        // which the tests read the closing notice.
        return kva.getOBSObjektkennung() && kva.OBS_Bewertung(kva.RP_LabelText);
    }
    std::size_t anfragen(const std::string& operation) const {
        // Reads the record file anew on each call, so the count covers everything received up to
        // now; zero shows that the shop was not asked.
        std::size_t count = 0;
        for (const auto& entry : sim_->requestList()) {
            count += entry["operation"] == operation ? 1 : 0;
        }
        return count;
    }
    // Rows of the job database after the session committed its writes.
    kva::hostdb::ResultSet abfrage(const std::string& sql) {
        // Ends the session and the shared data module before a separate connection reads the file.
        // Tests must therefore check the fields of their session before the first query, as the
        // reference from obs is no longer valid afterwards.
        kva_.reset();
        kva::hostdb::dm_datenbanken_bexo().reset();
        kva::hostdb::Tdm_datenbanken a;
        a.Connect_Ravix(db().path(), kva::testing::TestDatabase::user(),
                        kva::testing::TestDatabase::password());
        return a.verbindung().query(sql);
    }
    // The PDF is named after the identifier, so "UID-NEU" is expected as UID-NEU.pdf in the
    // document folder.
    std::string pdf(const std::string& uid) const {
        return (std::filesystem::path(dokumente_.str()) / (uid + ".pdf")).string();
    }

    TestCa ca_;
    // The default matters for the factor flow test, which does not go through bewerte and relies
    // on OK being clicked.
    ModalResult antwort_ = ModalResult::OK;
    Fenster fenster_;
};

// The full successful path for code 100, for which building 741 has no identifier yet: fetch one,
// describe the object, post it to the checkout page, then store PDF, document entry and market
// values.
TEST_F(OnlineBewertung, WithoutStoredIdentifierANewOneIsStoredAndTheObjectDataPosted) {
    webshop(szenario());
    TKVA_Class& kva = obs("100");
    kva.P_PW = "geh&eim=1"; // the post carries the password as the user typed it
    EXPECT_TRUE(bewerte(kva));
    // The identifier of building 742 with the same code is another object's.
    EXPECT_EQ(anfragen("getVornixURLByTolvernSoftwareUid"), 0u);
    EXPECT_EQ(kva.OP_OBS_Objektkennung, "UID-NEU");
    // The object's description is filled in because the identifier is new; with a known page, as
    // in the test for code 101, Objektart stays empty.
    EXPECT_EQ(kva.OP_OBS_Objektart, "EINFAMILIEN_WOHNHAUS");
    EXPECT_EQ(kva.OP_OBS_Erbbaurecht, "TRUE");
    EXPECT_EQ(kva.OP_OBS_Baujahr, "1998");
    EXPECT_EQ(kva.OP_OBS_Wohnflaeche, "143");
    EXPECT_EQ(kva.OP_OBS_Grundstuecksflaeche, "512");

    EXPECT_EQ(fenster_.caption, "Tolvern Online-Bewertungs-Service");
    EXPECT_EQ(fenster_.fokus, "WebBrowser1");
    EXPECT_EQ(fenster_.adresse, "https://" + sim_->tlsHost() + kKasse);
    EXPECT_EQ(fenster_.status, 200);
    const auto posts = sim_->webRequests(kKasse);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0]["method"], "POST");
    EXPECT_EQ(posts[0]["headers"]["Content-Type"], "application/x-www-form-urlencoded");
    // The whole body is compared, so field order counts too. Blanks become '+', '&' becomes %26,
    // '=' becomes %3D and "ü" its two UTF-8 bytes %C3%BC. The empty nutzungsart is still sent as a
    // field.
    EXPECT_EQ(posts[0]["body"],
              "email=anna%40example.de&passwort=geh%26eim%3D1&postleitzahl=10115&ort=Neu%3DStadt"
              "&strasse=M%C3%BCller+%26+S%C3%B6hne+Weg&hausnummer=3a"
              "&objektart=EINFAMILIEN_WOHNHAUS&nutzungsart=&erbbaurecht=TRUE&baujahr=1998"
              "&wohnflaeche=143&grundstuecksflaeche=512&tolvernSoftwareUid=UID-NEU");

    EXPECT_EQ(kva.RP_LabelText.text(), kFertig);
    EXPECT_TRUE(kva.MessageText.empty());
    EXPECT_TRUE(std::filesystem::exists(pdf("UID-NEU")));
    // The exact list also shows that no other window or message was recorded.
    EXPECT_EQ(shown(), (std::vector<std::string>{"form TForm_OBS"})); // the PDF was found
    const std::string pfad = pdf("UID-NEU");

    const auto werte = abfrage("SELECT ID_TGS, E_M_M, E_M_M_Q, E_M_M_R FROM KORVANA_OBS");
    ASSERT_EQ(werte.rows.size(), 1u);
    // 731 is none of the ids given to obs: the values are stored under a key of their own, not
    // under the order or building.
    EXPECT_EQ(kva::hostdb::asInteger(werte.first("ID_TGS")), 731);
    // The shop's text "1.234.567,89" must arrive as the number 1234567.89; reading the first dot
    // as a decimal point would store about 1.23.
    EXPECT_DOUBLE_EQ(*kva::hostdb::asNumber(werte.first("E_M_M")), 1234567.89);
    EXPECT_DOUBLE_EQ(*kva::hostdb::asNumber(werte.first("E_M_M_Q")), 2345.67);
    EXPECT_DOUBLE_EQ(*kva::hostdb::asNumber(werte.first("E_M_M_R")), 1235000.0);
    const auto kennung =
        abfrage("SELECT UID FROM KORVANA WHERE ID_AUFTRAG = 701 AND "
                "ID_VERFAHREN = 711 AND ID_GEBAEUDE = 741 AND DIENSTLEISTUNG = 100");
    EXPECT_EQ(kva::hostdb::asText(kennung.first("UID")), "UID-NEU");
    const auto dokument = abfrage("SELECT ID_AUFTRAG, MODUL_NR, PFAD_DATEINAME, DATEIBESCHREIBUNG, "
                                  "ERSTELLT_DURCH, DOKUMENTEN_TYP FROM DOKUMENTENMANAGER WHERE "
                                  "ID_AUFTRAG = 701");
    // Exactly one row: a run must not register its PDF twice.
    ASSERT_EQ(dokument.rows.size(), 1u);
    EXPECT_EQ(kva::hostdb::asText(dokument.first("PFAD_DATEINAME")), pfad);
    EXPECT_EQ(kva::hostdb::asText(dokument.first("DATEIBESCHREIBUNG")),
              "Korvana Online-Bewertungs-Service");
    EXPECT_EQ(kva::hostdb::asText(dokument.first("ERSTELLT_DURCH")), "Korvana");
    EXPECT_EQ(kva::hostdb::asInteger(dokument.first("DOKUMENTEN_TYP")), 6);
    EXPECT_EQ(kva::hostdb::asInteger(dokument.first("MODUL_NR")), 8);
}

// Code 101 already has an identifier for building 741 and the shop returns an address for it, so
// the browser fetches that page with a plain GET and nothing is ordered again.
TEST_F(OnlineBewertung, AStoredIdentifierWithAKnownPageOpensItWithoutPosting) {
    webshop(szenario());
    TKVA_Class& kva = obs("101");
    EXPECT_TRUE(bewerte(kva));
    EXPECT_EQ(kva.OP_OBS_Objektkennung, "UID-741-101");
    EXPECT_EQ(kva.OP_OBS_URL, sim_->baseAddress() + "/vornix/bewertung?uid=UID-741-101");
    EXPECT_EQ(anfragen("getTolvernSoftwareUid"), 0u);
    EXPECT_TRUE(kva.OP_OBS_Objektart.empty()); // the object was described before
    EXPECT_EQ(fenster_.adresse, kva.OP_OBS_URL);
    EXPECT_TRUE(sim_->webRequests(kKasse).empty());
    const auto seite = sim_->webRequests("/vornix/bewertung");
    ASSERT_EQ(seite.size(), 1u);
    EXPECT_EQ(seite[0]["method"], "GET");
    EXPECT_EQ(seite[0]["body"], "");
    EXPECT_TRUE(std::filesystem::exists(pdf("UID-741-101")));
}

TEST_F(OnlineBewertung, AnIdentifierTheShopNoLongerKnowsIsReplacedUnderItsOwnCode) {
    Json s = szenario();
    // The shop answers, but with no address for the identifier; the failure table below covers the
    // case in which it does not answer.
    s["vornixUrl"] = ergebnis("", "KEINE_DATEN");
    webshop(s);
    TKVA_Class& kva = obs("101");
    // Only the first half of the flow runs here, since the replacement is stored before any window
    // opens.
    EXPECT_TRUE(kva.getOBSObjektkennung());
    EXPECT_EQ(kva.OP_OBS_Objektkennung, "UID-NEU");
    EXPECT_TRUE(kva.OP_OBS_URL.empty());
    const auto rows = abfrage("SELECT ID_GEBAEUDE, DIENSTLEISTUNG, UID FROM KORVANA WHERE "
                              "ID_AUFTRAG = 701 ORDER BY ID_GEBAEUDE, DIENSTLEISTUNG");
    // Still two rows: the identifier for building 741 was overwritten in place, not added beside
    // the old one, and that of building 742 is untouched.
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(kva::hostdb::asText(rows.value(0, "UID")), "UID-NEU"); // 741, code 101
    EXPECT_EQ(kva::hostdb::asText(rows.value(1, "UID")), "UID-742-100");
}

TEST_F(OnlineBewertung, CodeOneHundredTwoKeepsItsIdentifierApart) {
    webshop(szenario());
    TKVA_Class& kva = obs("102");
    EXPECT_TRUE(kva.getOBSObjektkennung());
    EXPECT_EQ(kva.OP_OBS_Objektkennung, "UID-NEU");
    const auto rows = abfrage("SELECT DIENSTLEISTUNG, UID FROM KORVANA WHERE ID_AUFTRAG = 701 AND "
                              "ID_GEBAEUDE = 741 ORDER BY DIENSTLEISTUNG");
    // A second row appears for the building, because the service code is part of the key; the
    // identifier under 101 must survive.
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(kva::hostdb::asInteger(rows.value(0, "DIENSTLEISTUNG")), 101);
    EXPECT_EQ(kva::hostdb::asText(rows.value(0, "UID")), "UID-741-101");
    EXPECT_EQ(kva::hostdb::asInteger(rows.value(1, "DIENSTLEISTUNG")), 102);
    EXPECT_EQ(kva::hostdb::asText(rows.value(1, "UID")), "UID-NEU");
}

TEST_F(OnlineBewertung, LeavingTheWindowWithoutOkStoresNothing) {
    for (const ModalResult antwort : {ModalResult::Cancel, ModalResult::None}) {
        SCOPED_TRACE(antwort == ModalResult::Cancel ? "Abbrechen" : "close box");
        // A fresh shop per round keeps the zero counts below meaningful for each way of leaving.
        webshop(szenario());
        TKVA_Class& kva = obs("101");
        // Puts a progress window into the shared pointer beforehand, so that the check below
        // proves the valuation clears it even when the user leaves.
        kva::ui::downloadProgressPDF() = std::make_unique<kva::ui::TForm_Progress>();
        EXPECT_FALSE(bewerte(kva, antwort));
        EXPECT_TRUE(fenster_.gezeigt);
        EXPECT_EQ(kva::ui::downloadProgressPDF(), nullptr); // closed when the valuation ends
        EXPECT_EQ(kva.RP_LabelText.text(), kGeschlossen);
        EXPECT_TRUE(kva.MessageText.empty());
        EXPECT_EQ(anfragen("getPdfNachweisByTolvernSoftwareUid"), 0u);
        EXPECT_EQ(anfragen("getVornixErgebnisParameter"), 0u);
        EXPECT_EQ(shown(), (std::vector<std::string>{"form TForm_OBS"}));
        // Without this the second round would find the forms of both rounds in shown().
        backend_->clearRecords();
    }
    // Queried after the loop, as abfrage ends the session; it covers both rounds at once.
    EXPECT_TRUE(abfrage("SELECT * FROM KORVANA_OBS").empty());
}

// The valuation was done and paid for: a call without its values fails, and says so.
TEST_F(OnlineBewertung, MissingMarketValuesFailTheCallButStoreRegisterAndOpenThePdf) {
    Json s = szenario();
    // Only one of the three values is missing. The empty KORVANA_OBS below shows that the other
    // two are not stored on their own.
    s["vornixErgebnisParameter"]["ERGEBNIS_MARKTVERKEHRSWERT_MARKTVERKEHRSWERT_QM"] =
        ergebnis("", "KEINE_DATEN");
    webshop(s);
    TKVA_Class& kva = obs("101");
    try {
        bewerte(kva);
        // Reached only if bewerte returns normally; without it a missing exception would let the
        // test pass unnoticed.
        ADD_FAILURE() << "no failure";
    } catch (const kva::session::Fehlschlag& e) {
        EXPECT_EQ(std::string(e.what()), kKeineWerte + "\r\nÖffnen Sie die OBS-Bewertung "
                                                       "erneut, um die Werte abzurufen.");
    }
    EXPECT_EQ(shown(), (std::vector<std::string>{"form TForm_OBS"})); // the PDF was found
    EXPECT_TRUE(std::filesystem::exists(pdf("UID-741-101")));
    EXPECT_TRUE(abfrage("SELECT * FROM KORVANA_OBS").empty());
    // The document entry remains although the call failed, so the failure over the values must not
    // undo the registration.
    EXPECT_EQ(abfrage("SELECT * FROM DOKUMENTENMANAGER WHERE ID_AUFTRAG = 701").rows.size(), 1u);
}

TEST_F(OnlineBewertung, AnUnwrittenPdfIsNeitherRegisteredNorOpenedButTheValuesAreStored) {
    Json s = szenario();
    s["pdfBewertung"] = {{"byteArrayValue", nullptr}, {"statusValue", "FEHLER"}};
    webshop(s);
    TKVA_Class& kva = obs("101");
    // False does not mean that nothing was stored: the values are in the database, only the
    // document is missing.
    EXPECT_FALSE(bewerte(kva));
    EXPECT_EQ(kva.RP_LabelText.text(), kKeinDokument);
    EXPECT_TRUE(kva.MessageText.empty());
    EXPECT_FALSE(std::filesystem::exists(pdf("UID-741-101")));
    EXPECT_EQ(abfrage("SELECT * FROM KORVANA_OBS").rows.size(), 1u);
    EXPECT_TRUE(abfrage("SELECT * FROM DOKUMENTENMANAGER WHERE ID_AUFTRAG = 701").empty());
}

// The shop stops answering at one call of the valuation, or the document folder cannot be
// written: what the flow is left with, and what the job database holds afterwards.
TEST_F(OnlineBewertung, FailuresAtEachCall) {
    struct Case {
        const char* name;
        const char* art;
        // Placed in the scenario under "faults", keyed by the SOAP operation or, for the checkout
        // page, by its name without folder and extension.
        Json faults;
        bool blockedFolder;
        const char* error;   // part of an error that reaches the flow; empty: none
        std::string notice;  // the notice left when no error came
        std::string kennung; // the identifier stored for building 741 and the code
        bool werte;          // the market values were stored
        bool dokument;       // the PDF was registered
    };
    const Json refuse = {{"kind", "refuse"}};
    // Each row names what fails and then what must remain. With an expected error the notice is
    // not compared and stays empty. A failure before an identifier is obtained leaves nothing
    // behind; a later one keeps whatever had already been achieved.
    const std::vector<Case> cases = {
        {"getVersion", "100", {{"getVersion", refuse}}, false, "127.0.0.1", "", "", false, false},
        // No answer to the login check says nothing about the login: the shop is offline.
        {"isUserValid", "100", {{"isUserValid", refuse}}, false, "", kOffline, "", false, false},
        // The stored identifier is not confirmed: a new one is fetched, as for an unknown one.
        {"getVornixURLByTolvernSoftwareUid",
         "101",
         {{"getVornixURLByTolvernSoftwareUid", refuse}},
         false,
         "",
         kFertig,
         "UID-NEU",
         true,
         true},
        {"getTolvernSoftwareUid",
         "100",
         {{"getTolvernSoftwareUid", refuse}},
         false,
         "",
         kOffline,
         "",
         false,
         false},
        // The valuation was done: a document that did not come keeps no value from the
        // database.
        {"getPdfNachweisByTolvernSoftwareUid",
         "101",
         {{"getPdfNachweisByTolvernSoftwareUid", refuse}},
         false,
         "",
         kKeinDokument,
         "UID-741-101",
         true,
         false},
        // Values that did not come fail the call.
        {"getVornixErgebnisParameter",
         "101",
         {{"getVornixErgebnisParameter", Json{{"kind", "refuse"}, {"after", 1}}}},
         false,
         "Die Werte konnten nicht ermittelt werden!",
         "",
         "UID-741-101",
         false,
         true},
        {"document folder cannot be written", "101", Json::object(), true, "", kKeinDokument,
         "UID-741-101", true, false},
        // The checkout post may have been booked: the call fails saying so, whatever the user
        // clicked afterwards, and asks the shop for nothing more.
        {"checkout post without answer",
         "100",
         {{"direkt_kasse_extern", refuse}},
         false,
         "Die Bestellung der OBS-Bewertung wurde an den Shop gesendet, seine Antwort ist aber "
         "nicht angekommen.",
         "",
         "UID-NEU",
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs an untouched job database. The refused address lookup, for example,
        // leaves "UID-NEU" under code 101, where later cases expect "UID-741-101".
        db_.reset();
        Json s = szenario();
        s["faults"] = c.faults;
        webshop(s);
        TKVA_Class& kva = obs(c.art);
        if (c.blockedFolder) {
            // A plain file takes the place of a parent folder, so ".../eine-datei/Akte" cannot be
            // created whatever rights the test runs with.
            kva.P_PDF = dokumente_.str() + "/eine-datei";
            std::ofstream(kva.P_PDF) << "eine Datei, kein Ordner";
            kva.P_PDF += "/Akte";
        }
        std::string error;
        try {
            bewerte(kva);
        } catch (const kva::KvaError& e) {
            // The text is kept and judged below, so that the database checks also run for cases
            // that end in an error.
            error = e.what();
        }
        if (*c.error != '\0') {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        } else {
            EXPECT_EQ(error, "");
            EXPECT_EQ(kva.RP_LabelText.text(), c.notice);
        }
        const auto kennung =
            abfrage("SELECT UID FROM KORVANA WHERE ID_AUFTRAG = 701 AND ID_GEBAEUDE = 741 AND "
                    "DIENSTLEISTUNG = " +
                    std::string(c.art));
        // A missing identifier is read as an empty string, which matches the empty kennung of the
        // cases that store none.
        EXPECT_EQ(kva::hostdb::asText(kennung.first("UID")).value_or(""), c.kennung);
        EXPECT_EQ(!abfrage("SELECT * FROM KORVANA_OBS").empty(), c.werte);
        EXPECT_EQ(!abfrage("SELECT * FROM DOKUMENTENMANAGER WHERE ID_AUFTRAG = 701").empty(),
                  c.dokument);
    }
}

TEST_F(OnlineBewertung, AnUnreachableCheckoutPageShowsTheBrowsersErrorPage) {
    webshop(szenario());
    // Replaces the web host only; the SOAP calls still reach the simulator, so an identifier is
    // obtained and the window opens.
    konfiguriere("127.0.0.1:1");
    TKVA_Class& kva = obs("100");
    EXPECT_FALSE(bewerte(kva, ModalResult::Cancel));
    EXPECT_TRUE(fenster_.gezeigt);
    EXPECT_EQ(fenster_.status, 0);
    // The usual closing notice, not an error: unlike the checkout post without answer in the table
    // above, no order can have reached the shop here.
    EXPECT_EQ(kva.RP_LabelText.text(), kGeschlossen);
}

TEST_F(OnlineBewertung, TheFactorFlowRunsTheValuationForItsCode) {
    webshop(szenario());
    db();
    // The address fields are not set by hand here, yet the body below contains the same town and
    // street, so the flow has to fetch them itself.
    TKVA_Class& kva = sitzung({"100", "8", "701", "711", "741", true});
    kva.ablaufFaktoren();
    EXPECT_EQ(kva.RP_LabelText.text(), kFertig);
    const auto posts = sim_->webRequests(kKasse);
    ASSERT_EQ(posts.size(), 1u);
    const std::string body = posts[0]["body"];
    // Compares only the address part of the body; the first test covers the complete one.
    EXPECT_NE(body.find("&ort=Neu%3DStadt&strasse=M%C3%BCller+%26+S%C3%B6hne+Weg&hausnummer=3a&"),
              std::string::npos)
        << body;
    EXPECT_TRUE(sim_->webRequests("/Nutzungsbedingungen_Tolvern.pdf").empty()); // no terms check
    EXPECT_EQ(abfrage("SELECT * FROM KORVANA_OBS").rows.size(), 1u);
}

TEST(NormalisiereZahl, MarketValuesBecomeTheNumbersTheyDenote) {
    struct Case {
        const char* shop;
        const char* expected;
    };
    // With a comma, dots are grouping and the comma becomes the decimal point. Without one, a dot
    // before exactly three digits is grouping, so "1.234" gives "1234", while "123456.78" keeps
    // its dot. Trailing zeros, the sign and an empty text are preserved.
    const Case cases[] = {
        {"1.234.567,89", "1234567.89"},
        {"123.456,78", "123456.78"},
        {"950,5", "950.5"},
        {"1.234", "1234"},
        {"1.234.567", "1234567"},
        {"123456.78", "123456.78"},
        {"250000.00", "250000.00"},
        {"-1.234,5", "-1234.5"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kva::session::normalisiereZahl(c.shop), c.expected) << c.shop;
    }
}

} // namespace
