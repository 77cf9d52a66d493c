// The purchase step against the shop simulator: information mode, earlier purchases, newer
// values, free calls, confirmations and the user declining.
#include <gtest/gtest.h>

#include <regex>

#include <nlohmann/json.hpp>

#include "common/text.h"
#include "faktor_fixture.h"
#include "pdf_betrachter.h"

using kva::session::TKVA_Class;
using kva::ui::ModalResult;
using Json = nlohmann::json;

namespace {

// The closing sentence shared by several notices below. The code under test produces it as part of
// its message, so a change of wording has to be made in both places.
const std::string kAbruf =
    "Abruf der Daten aus dem Korvana und dem Online-Bewertungs-System nicht möglich.";
// Starts with its own line break because it is appended directly to the sentence before it.
const std::string kDokumente = "\r\nDen Transaktionsnachweis finden Sie im Dokumentenmanager unter "
                               "\"Bewertungsansätze/Marktinfos\".";

// The shop at order 6's postal code offers the four factors; fields lay over the answers of
// getGekaufteDaten (gekauft) and of the purchase (kauf) for every code.
Json szenario(const Json& gekauft, const Json& kauf = Json::object(),
              const std::string& vorhanden = "DATEN_VORHANDEN") {
    Json services = Json::array();
    // Prices are strings, since the shop's text is shown unchanged in the questions, as in 9.90.
    // Code 99 stands for a service the program has no input step for.
    for (const auto& [id, name, preis] :
         {std::tuple{"10", "Sachwertfaktor", "19.90"}, std::tuple{"12", "Vergleichsmiete", "9.90"},
          std::tuple{"16", "Liegenschaftszinssatz", "12.50"},
          std::tuple{"35", "Vergleichspreis", "29.00"}, std::tuple{"99", "Neuer Dienst", "1.00"}}) {
        services.push_back({{"idservice", id}, {"name", name}, {"preis", preis}});
    }
    // The availability check gives the same answer for every code, so one argument switches it for
    // the whole scenario.
    Json pruefung = Json::object();
    for (const char* id : {"10", "12", "16", "35", "99"}) {
        pruefung[id] = vorhanden;
    }
    return {{"users", {{{"benutzerkennung", "anna@example.de"}, {"passwort", "richtig"}}}},
            {"dienstleistungenFuerAdresse", {{"79098", services}, {"10115", services}}},
            {"gekaufteDaten", gekauft},
            {"kaufen", kauf},
            {"ueberpruefeDienstleistung", pruefung}};
}

// Builds the shop's free-call counters: zaehler(24, 3, 2) means three calls allowed within 24
// hours, of which two are still open. The end of the period is a fixed text, so the expected
// labels can quote it.
Json zaehler(int stunden, int erlaubt, int offen) {
    return {{"erlaubeKostenloseAbrufeDiffStunden", stunden},
            {"erlaubeKostenloseAbrufeAnzahl", erlaubt},
            {"anzahlOffenerKostenloserAbrufe", offen},
            {"zeitBisAblaufOffenerKostenloserAbrufe", "24.12.2026 18:00"}};
}

// Lays b over a: a key found in both keeps the value of b. The first argument is a copy, so the
// counters passed in stay unchanged.
Json mit(Json a, const Json& b) {
    a.update(b);
    return a;
}

class DatenKaufen : public FaktorSitzung {
protected:
    // Order 6 with the input step of its code done.
    TKVA_Class& bereit(const std::string& art, bool anzeigen = false, bool kaufmeldung = true) {
        db();
        // Order 6 is the third value. The last two switch the information mode and the purchase
        // messages, which decide whether Daten_kaufen asks and what it asks.
        TKVA_Class& kva = sitzung({art, "8", "6", "16", "106", anzeigen, kaufmeldung});
        EXPECT_TRUE(kva.Objektdaten_ermitteln());
        // Fills the window for missing data, which the input step may open. Other forms are left
        // alone, and a test that needs different answers installs its own user afterwards.
        user([](kva::ui::Form& f) {
            if (f.name == "TForm_AuswahlFehlenderDaten") {
                for (const char* liste :
                     {"CB_Objektart", "CB_Ausstattung", "cbb_Geschosslage", "cbb_Modernisierung"}) {
                    f.select(liste, 1);
                }
                f.click("OKBtn");
            }
        });
        // Each code has its own input step. One without a step, such as 99, counts as done.
        const bool eingaben = art == "10"   ? kva.Sachwertfaktordaten_ermitteln()
                              : art == "12" ? kva.Vergleichsmietendaten_ermitteln()
                              : art == "16" ? kva.LZS_ermitteln()
                              : art == "35" ? kva.VergleichspreisETW_ermitteln()
                                            : true;
        EXPECT_TRUE(eingaben) << kva.MessageText;
        // Drops what the input step recorded, so that shown() afterwards lists the windows of the
        // purchase alone.
        backend_->clearRecords();
        return kva;
    }
    // Searches the requests for the purchase operation, with quotes so that the whole name has to
    // match. The loops rely on shop() starting a new record: in the comparable rent cases a
    // purchase in the third round is followed by a round that expects none.
    bool gekauft() const {
        return requests().find("\"dienstleistungenKaufen\"") != std::string::npos;
    }
};

TEST_F(DatenKaufen, InformationModeWithFreeCallsOffersTheFreeCallAndBuysNothing) {
    shop(szenario({{"12", mit(zaehler(24, 3, 2), {{"status", "KEINE_DATEN"}})}}).dump());
    TKVA_Class& kva = bereit("12", true);
    // False means here that no value was fetched. It is no error, as the empty MessageText below
    // shows.
    EXPECT_FALSE(kva.Daten_kaufen(true));
    EXPECT_EQ(kva.RP_LabelText.text(),
              "Durch Aktivieren der Schaltfläche \"Vergleichsmiete erwerben\" wird der kostenlose "
              "Abruf vollautomatisch durchgeführt.\r\n(kostenfreie Abrufe: 2 bis zum 24.12.2026 "
              "18:00 Uhr für diese Objektadresse)");
    // With free calls open the price is zero, although the shop lists this service at 9.90.
    EXPECT_EQ(kva.RP_Kaufpreis, 0.0);
    EXPECT_EQ(kva.RP_MaxStd, "24");
    EXPECT_EQ(kva.RP_MaxAufrufe, "3");
    EXPECT_EQ(kva.RP_AufrufeToDo, "2");
    EXPECT_TRUE(kva.MessageText.empty());
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(gekauft());
    // The information mode describes the standard object to the shop.
    EXPECT_NE(requests().find("EINFACH"), std::string::npos);
}

TEST_F(DatenKaufen, InformationModeWithoutFreeCallsShowsThePrice) {
    shop(szenario({{"35", mit(zaehler(24, 3, 0), {{"status", "KEINE_DATEN"}})}}).dump());
    TKVA_Class& kva = bereit("35", true);
    EXPECT_FALSE(kva.Daten_kaufen(true));
    EXPECT_EQ(kva.RP_LabelText.text(), "Durch Aktivieren der Schaltfläche \"Vergleichspreis "
                                       "erwerben\" wird der Kauf vollautomatisch durchgeführt.");
    // The answer about earlier purchases carries no price, so 29.00 can come from the shop's list
    // of services alone.
    EXPECT_DOUBLE_EQ(kva.RP_Kaufpreis, 29.0);
    // The condominium's land value travels in the local format, the factor's with a point.
    EXPECT_NE(requests().find("123,45"), std::string::npos);
}

TEST_F(DatenKaufen, EarlierPurchaseOfTheFactorIsTakenWithoutQuestionOrPurchase) {
    shop(szenario({{"10", mit(zaehler(24, 3, 0), {{"status", "DATEN_VORHANDEN"},
                                                  {"ergebnis", "1.05"},
                                                  {"preis", "19.90"},
                                                  {"transaktionsCode", "T7"},
                                                  {"idZugriffsLog", "Z7"}})}})
             .dump());
    // Purchase messages are on, so a question would be possible; the value already bought makes it
    // unnecessary.
    TKVA_Class& kva = bereit("10");
    EXPECT_TRUE(kva.Daten_kaufen(false));
    // The value arrives as 1.05 and is shown with a comma. The second sentence follows from three
    // allowed calls with none left open.
    EXPECT_EQ(kva.RP_LabelText.text(), "Der bereits erworbene Sachwertfaktor lautet: 1,05\r\nIhnen "
                                       "stehen keine kostenlosen Abrufe mehr zur Verfügung.");
    EXPECT_DOUBLE_EQ(kva.OP_Sachwertfaktor, 1.05);
    EXPECT_DOUBLE_EQ(kva.RP_Ergebnis, 1.05);
    EXPECT_DOUBLE_EQ(kva.RP_Kaufpreis, 19.9);
    // The receipt is named after the transaction code and the access log id, joined by an
    // underscore: T7 and Z7 give T7_Z7.pdf.
    EXPECT_EQ(kva.Dienstleistungen.front()->dateiname, "T7_Z7.pdf");
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(gekauft());
    EXPECT_NE(requests().find("123.45"), std::string::npos);
    EXPECT_NE(requests().find("marktanpassungsfaktor_bauweise"), std::string::npos);
}

TEST_F(DatenKaufen, CapitalisationRateAsksWithThePriceAndBuysOnYes) {
    // The first argument describes what the shop knows before the purchase, the second what it
    // returns for the purchase. The value 4.1 stands in the second alone, so it can reach the
    // session by buying only.
    const Json angebot =
        szenario({{"16", mit(zaehler(24, 1, 0), {{"status", "KEINE_DATEN"}, {"preis", "12.50"}})}},
                 {{"16", mit(zaehler(24, 1, 0), {{"ergebnis", "4.1"}, {"preis", "12.50"}})}});
    // The same offer is answered with No and then with Yes, each against a new simulator and
    // session, so the difference lies in the answer.
    for (const ModalResult antwort : {ModalResult::No, ModalResult::Yes}) {
        shop(angebot.dump());
        TKVA_Class& kva = bereit("16");
        std::vector<std::string> fragen;
        // Records the text and answers in one go. Comparing the whole list below also proves that
        // the question is asked exactly once.
        messages([&](const kva::ui::MessageBox& box) {
            fragen.push_back(box.text);
            return antwort;
        });
        const bool ergebnis = kva.Daten_kaufen(false);
        EXPECT_EQ(fragen, std::vector<std::string>{
                              "Wollen Sie den Liegenschaftszinssatz für 12.50 € nun erwerben?\r\n"
                              "Hinweis: Die abgerufenen Marktdaten beziehen sich nicht auf "
                              "zurückliegende Wertermittlungsstichtage."});
        if (antwort != ModalResult::Yes) {
            EXPECT_FALSE(ergebnis);
            // Declining is reported in the label alone. The message stays empty because nothing
            // went wrong.
            EXPECT_EQ(kva.RP_LabelText.text(), "Automatisierter Korvana-Abruf deaktiviert...");
            EXPECT_EQ(kva.RP_Ergebnis, 0.0);
            EXPECT_TRUE(kva.MessageText.empty());
            EXPECT_FALSE(gekauft());
            continue;
        }
        EXPECT_TRUE(ergebnis);
        EXPECT_EQ(kva.RP_LabelText.text(),
                  "Vielen Dank für den Kauf!\r\nDer gekaufte Liegenschaftszinssatz wurde ins "
                  "Eingabefeld übertragen." +
                      kDokumente + "\r\nIhnen stehen keine kostenlosen Abrufe mehr zur Verfügung.");
        EXPECT_DOUBLE_EQ(kva.OP_Liegenschaftszinssatz, 4.1);
        EXPECT_DOUBLE_EQ(kva.RP_Ergebnis, 4.1);
        EXPECT_DOUBLE_EQ(kva.RP_Kaufpreis, 12.5);
        // The scenario gives no codes for this purchase, so T1 and Z1 are the simulator's own.
        EXPECT_EQ(kva.Dienstleistungen.front()->dateiname, "T1_Z1.pdf");
        EXPECT_TRUE(gekauft());
    }
}

TEST_F(DatenKaufen, ComparableRentWindowDecidesAboutBuyingAndOverwriting) {
    // One round of the window: the purchase message switch, the open free calls, whether the tick
    // is removed, the button pressed and the question expected.
    struct Fall {
        bool kaufmeldung;
        int offen;
        bool abhaken; // the user unticks "Vergleichsmiete überschreiben"
        const char* knopf;
        std::string frage;
    };
    const std::string frei = "Wollen Sie mit dem Abruf der Vergleichsmiete fortfahren?";
    const std::string kauf = "Wollen Sie mit dem Abruf der Vergleichsmiete für 9.90 € "
                             "fortfahren?\r\nHinweis: Die abgerufenen Marktdaten beziehen sich "
                             "nicht auf zurückliegende Wertermittlungsstichtage.";
    // The price appears only when messages are on and no free call is open. The first row meets
    // both conditions; the second has two free calls and the third has messages off, so both get
    // the short question. The last two rows decline each wording.
    const std::vector<Fall> faelle = {{true, 0, true, "Button_Ja", kauf},
                                      {true, 2, false, "Button_Ja", frei},
                                      {false, 0, false, "Button_Ja", frei},
                                      {true, 0, false, "Button_Nein", kauf},
                                      {false, 0, false, "Button_Nein", frei}};
    for (const Fall& fall : faelle) {
        const std::string name = std::string(fall.knopf) + " " + fall.frage.substr(0, 40);
        shop(szenario({{"12", mit(zaehler(24, 3, fall.offen), {{"status", "KEINE_DATEN"}})}},
                      {{"12", mit(zaehler(24, 3, fall.offen), {{"ergebnis", "8.75"}})}})
                 .dump());
        TKVA_Class& kva = bereit("12", false, fall.kaufmeldung);
        std::string text;
        bool anfangsHaken = false;
        // The callback runs inside Daten_kaufen. An ASSERT in it leaves the callback alone, not
        // the test.
        user([&](kva::ui::Form& f) {
            ASSERT_EQ(f.name, "TForm_MeldungVergleichsmiete");
            EXPECT_EQ(f.caption, "Vergleichsmiete");
            text = f.control("Memo_Text").text;
            // Read before any click, because a click on the box changes its state and the button
            // ends the window.
            anfangsHaken = f.control("CheckBox_Ueberschreiben").checked;
            if (fall.abhaken) {
                f.click("CheckBox_Ueberschreiben");
            }
            f.click(fall.knopf);
        });
        const bool ergebnis = kva.Daten_kaufen(false);
        EXPECT_TRUE(anfangsHaken) << name;
        // The window's text ends its lines with "\n" alone, as every form's text does.
        std::string frage = fall.frage;
        std::erase(frage, '\r');
        EXPECT_EQ(text, "Die Vergleichsmieten aus dem Korvana beziehen sich auf eine 70 m² große "
                        "Wohnung im 1. OG eines \nMehrfamilienhauses mit 10 Wohneinheiten.\n" +
                            frage)
            << name;
        if (std::string(fall.knopf) == "Button_Nein") {
            EXPECT_FALSE(ergebnis) << name;
            // The label differs from the one of a declined capitalisation rate: this window speaks
            // of a cancellation by the user.
            EXPECT_EQ(kva.RP_LabelText.text(),
                      "Automatisierter Korvana-Abruf durch Benutzer abgebrochen.");
            // The tick was still set when No was pressed, yet the flag ends up false: declining
            // also cancels the overwriting.
            EXPECT_FALSE(kva.VergleichsmieteUeberschreiben);
            EXPECT_FALSE(gekauft()) << name;
            continue;
        }
        EXPECT_TRUE(ergebnis) << name;
        // The tick decides about overwriting and not about buying. In the first row it is removed
        // and the rent is bought and stored in the session all the same.
        EXPECT_EQ(kva.VergleichsmieteUeberschreiben, !fall.abhaken) << name;
        EXPECT_DOUBLE_EQ(kva.OP_Vergleichsmiete, 8.75) << name;
        EXPECT_TRUE(gekauft()) << name;
    }
}

TEST_F(DatenKaufen, NewerValueAndOtherStatuses) {
    // One status of an earlier purchase with its counters, the result, the label and the message.
    // Label and message are separate because just the failed lookup fills both.
    struct Fall {
        const char* art;
        Json gekauft;
        bool ergebnis;
        std::string label;
        std::string meldung;
    };
    const std::string neuer = "Es ist ein aktuellerer Wert als der bereits erworbene Wert "
                              "vorhanden.\r\n";
    // With newer data at the shop the counters choose the text: 2 open of 5 offers the free call,
    // 0 open of 5 says that none are left, and 0 open of 1 offers the purchase. A failed lookup
    // ends with an error, and a status without a rule of its own falls back to the plain offer.
    const std::vector<Fall> faelle = {
        {"10", mit(zaehler(24, 5, 2), {{"status", "DATEN_NICHT_AKTUELL"}}), false,
         neuer + "Durch Aktivieren der Schaltfläche \"Sachwertfaktor erwerben\" wird der "
                 "kostenlose Abruf vollautomatisch durchgeführt.\r\n(kostenfreie Abrufe: 2 bis "
                 "zum 24.12.2026 18:00 Uhr für diese Objektadresse)",
         ""},
        {"10", mit(zaehler(24, 5, 0), {{"status", "DATEN_NICHT_AKTUELL"}}), false,
         neuer + "Ihnen stehen keine kostenlosen Abrufe mehr zur Verfügung.", ""},
        {"10", mit(zaehler(24, 1, 0), {{"status", "DATEN_NICHT_AKTUELL"}}), false,
         neuer + "Durch Aktivieren der Schaltfläche \"Sachwertfaktor erwerben\" wird der Kauf "
                 "vollautomatisch durchgeführt.",
         ""},
        {"10", mit(zaehler(24, 1, 0), {{"status", "FEHLER"}}), false,
         "Zu den erfassten Daten konnte kein Wert ermittelt werden! " + kAbruf,
         "Zu den erfassten Daten konnte kein Wert ermittelt werden! " + kAbruf},
        {"99", mit(zaehler(24, 1, 0), {{"status", "STORNIERT"}}), false,
         "Durch Aktivieren der Schaltfläche \"Neuer Dienst erwerben\" wird der Kauf "
         "vollautomatisch durchgeführt.",
         ""},
    };
    for (const Fall& fall : faelle) {
        shop(szenario({{fall.art, fall.gekauft}}).dump());
        TKVA_Class& kva = bereit(fall.art, true);
        EXPECT_EQ(kva.Daten_kaufen(true), fall.ergebnis) << fall.label;
        // The notice is cut to the host's 255 characters.
        EXPECT_EQ(kva.RP_LabelText.text(), kva::text::cutCodePoints(fall.label, 255));
        EXPECT_EQ(kva.MessageText, fall.meldung);
        EXPECT_FALSE(gekauft());
        // Status 1 sets no counters.
        EXPECT_EQ(kva.RP_AufrufeToDo.empty(), fall.gekauft["status"] == "FEHLER");
    }
}

TEST_F(DatenKaufen, ShopRefusalsEndWithTheirNotices) {
    // The name identifies the round in failure output, since two of the rounds share a code and
    // one expects an empty message.
    struct Fall {
        const char* name;
        Json szenario;
        const char* art;
        std::string meldung;
    };
    // Each scenario starts from the working one and changes a single thing, so the notice can be
    // traced to that change.
    Json unbekannt = szenario(Json::object());
    // The password is changed on the shop's side; the session still logs in with its usual one.
    unbekannt["users"][0]["passwort"] = "anders";
    Json offline = szenario(Json::object());
    offline["version"] = "ABRECHNUNGSSERVICE_NICHT_ERREICHBAR";
    Json ohneAdresse = szenario(Json::object());
    ohneAdresse["dienstleistungenFuerAdresse"] = Json::object();
    Json ohneDienst = szenario(Json::object());
    // At order 6's postal code the shop now offers code 35 alone. Asking for 16 gets a notice
    // naming the service, while 99 fails without any text.
    ohneDienst["dienstleistungenFuerAdresse"]["79098"] = {{{"idservice", "35"}}};
    // An empty array in place of the object makes the shop's answer carry no data.
    Json leer = szenario(Json::array());
    const std::vector<Fall> faelle = {
        {"Anmeldung", unbekannt, "12",
         "Anmeldedaten zum Korvana und dem Online-Bewertungs-System unbekannt!\r\nBitte prüfen "
         "Sie diese in den Zugangsparametern der Programmeinstellungen."},
        {"offline", offline, "12",
         "Der Korvana und das Online-Bewertungs-System sind derzeit offline. Bitte versuchen Sie "
         "es zu einem späteren Zeitpunkt noch einmal."},
        {"Adresse", ohneAdresse, "12",
         "Für die erfasste Objektadresse wurde im Korvana und dem Online-Bewertungs-System keine "
         "Marktdaten und keine Wertermittlung gefunden."},
        {"nicht angeboten", ohneDienst, "16",
         "Der Abruf des Liegenschaftszinssatzes ist derzeit nicht verfügbar."},
        {"unbekannter Code", ohneDienst, "99", ""},
        {"leere Antwort", leer, "10",
         "Zu den erfassten Daten konnte kein Wert ermittelt werden! " + kAbruf},
    };
    for (const Fall& fall : faelle) {
        shop(fall.szenario.dump());
        // The input step comes first and succeeds in every round, even with the shop offline, so
        // the refusal belongs to Daten_kaufen.
        TKVA_Class& kva = bereit(fall.art);
        EXPECT_FALSE(kva.Daten_kaufen(false)) << fall.name;
        EXPECT_EQ(kva.MessageText, fall.meldung) << fall.name;
        EXPECT_FALSE(gekauft()) << fall.name;
        EXPECT_TRUE(shown().empty()) << fall.name;
    }
}

TEST_F(DatenKaufen, NoDataAtTheShopEndsThePurchaseBeforeAnyQuestion) {
    // The third argument makes the availability check answer that there is no data. The lookup
    // before it has the same status as in the tests that go on to ask, so it is this check that
    // stops the purchase.
    shop(szenario({{"10", mit(zaehler(24, 1, 0), {{"status", "KEINE_DATEN"}})}}, {}, "KEINE_DATEN")
             .dump());
    TKVA_Class& kva = bereit("10");
    // Messages are on and no free call is open, the combination that would otherwise lead to the
    // question with the price.
    EXPECT_FALSE(kva.Daten_kaufen(false));
    EXPECT_EQ(kva.MessageText,
              "Zu den erfassten Daten konnte kein Wert ermittelt werden! " + kAbruf);
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(gekauft());
}

TEST_F(DatenKaufen, RangeCheckOfTheCapitalisationRateStopsBeforeThePrice) {
    shop(szenario(Json::object()).dump());
    db();
    // Confirms the window without filling anything in, so the missing total useful life is what
    // the range check meets.
    user([](kva::ui::Form& f) { f.click("OKBtn"); });
    TKVA_Class& kva = sitzung({"16", "8", "11", "16", "111"});
    // The address is set by hand because this test does not call Objektdaten_ermitteln. The postal
    // code is one for which the scenario offers services.
    kva.OP_PLZ = "79098";
    kva.OP_Ort = "Freiburg";
    kva.OP_Strasse = "Talstraße";
    kva.OP_HNR = "21";
    ASSERT_TRUE(kva.LZS_ermitteln());
    EXPECT_EQ(kva.OP_S_Objektart, "MFH");
    EXPECT_FALSE(kva.Daten_kaufen(false));
    EXPECT_EQ(kva.MessageText, "Die Gesamtnutzungsdauer liegt nicht im erlaubten Bereich zwischen "
                               "1 und 100! Abruf der Daten aus dem Korvana nicht möglich.");
    // The range check runs before the lookup, so a refused input causes no request for earlier
    // purchases.
    EXPECT_EQ(requests().find("getGekaufteDaten"), std::string::npos);
}

TEST_F(DatenKaufen, MixedUseObjectSendsItsCommercialData) {
    shop(szenario({{"16", mit(zaehler(24, 1, 0), {{"status", "KEINE_DATEN"}})}}).dump());
    db();
    user([](kva::ui::Form& f) {
        // The commercial share is typed by the user; the commercial area checked below comes
        // without an entry in this callback.
        f.setText("Edit_GAnt", "25");
        f.click("OKBtn");
    });
    TKVA_Class& kva = sitzung({"16", "8", "4", "14", "104", false});
    ASSERT_TRUE(kva.Objektdaten_ermitteln());
    ASSERT_TRUE(kva.LZS_ermitteln());
    // Declining is enough for this test: the attributes already travel with the lookup that
    // precedes the question.
    messages([](const kva::ui::MessageBox&) { return ModalResult::No; });
    EXPECT_FALSE(kva.Daten_kaufen(false));
    const std::string gesendet = requests();
    for (const char* attribut :
         {"liegenschaftszinssatz_nutzflaeche", "liegenschaftszinssatz_gewerbeanteil"}) {
        EXPECT_NE(gesendet.find(attribut), std::string::npos) << attribut;
    }
    // Two attributes prove that the commercial data is sent; this field shows which area the
    // session has taken for it.
    EXPECT_EQ(kva.OP_L_Gewerbeflaeche, "221");
    EXPECT_EQ(kva.RP_LabelText.text(), "Automatisierter Korvana-Abruf deaktiviert...");
}

TEST_F(DatenKaufen, HostBexoRetrievesTheComparableRentWithoutPurchase) {
    // One retrieval for the other host: the code, the shop's answer, the result and the label.
    // Faults are empty unless a row injects one into the login check.
    struct Fall {
        const char* art;
        Json antwort;
        bool ergebnis;
        std::string label;
        Json faults = Json::object();
    };
    const std::string keinWert =
        "Zu den erfassten Daten konnte kein Wert ermittelt werden! " + kAbruf;
    const std::string offline = "Der Korvana und das Online-Bewertungs-System sind derzeit "
                                "offline. Bitte versuchen Sie es zu einem späteren Zeitpunkt noch "
                                "einmal.";
    // The successful row shows the formatting of the label: 2150.5 becomes 2150,5 and
    // STARK_GEHOBEN is written in small letters. Code 10 returns false with an empty label even
    // though the shop would answer OK. The last two rows hold a good value as well, so the login
    // check alone can bring up the offline notice.
    const std::vector<Fall> faelle = {
        {"12",
         {{"stringValue", "11.2"}, {"statusValue", "OK"}},
         true,
         "Die Vergleichsmieten aus dem Korvana beziehen sich auf eine\r\n70 m² große Wohnung im 1. "
         "OG eines Mehrfamilienhauses mit 10 Wohneinheiten.\r\n(Ausstattung: stark_gehoben; "
         "Baujahr: 1972; abgabenfreier Bodenwert: 2150,5 €/m²)"},
        {"12",
         {{"statusValue", "KEIN_ZUGRIFF_AUF_POSTLEITZAHLBEREICH"}},
         false,
         "Die erfasste Postleitzahl liegt außerhalb des erlaubten Bereichs! " + kAbruf},
        {"12",
         {{"statusValue", "FEHLER"}},
         false,
         "Zu den erfassten Daten konnte kein Wert ermittelt werden! " + kAbruf},
        {"10", {{"stringValue", "11.2"}, {"statusValue", "OK"}}, false, ""},
        // OK without a usable value: no value for the host, not a conversion error.
        {"12", {{"stringValue", ""}, {"statusValue", "OK"}}, false, keinWert},
        {"12", {{"statusValue", "OK"}}, false, keinWert},
        {"12", {{"stringValue", "elf"}, {"statusValue", "OK"}}, false, keinWert},
        // A login check the shop did not answer is the offline notice, not an unknown login.
        {"12",
         {{"stringValue", "11.2"}, {"statusValue", "OK"}},
         false,
         offline,
         {{"isUserValidBexo", {{"kind", "refuse"}}}}},
        {"12",
         {{"stringValue", "11.2"}, {"statusValue", "OK"}},
         false,
         offline,
         {{"isUserValidBexo", {{"kind", "http500"}}}}},
    };
    // The database is seeded once for all rows; the simulator and the session are new in each.
    db(kva::testing::Seed::Bexo);
    for (const Fall& fall : faelle) {
        Json s = szenario(Json::object());
        s["vergleichsmieteBexo"] = fall.antwort;
        s["faults"] = fall.faults;
        shop(s.dump());
        TKVA_Class& kva = sitzung({fall.art, "4", "1", "10", "100"});
        ASSERT_TRUE(kva.Objektdaten_ermitteln());
        // Set after the object data has been read, so these are the values that the success label
        // quotes.
        kva.OP_V_Baujahr = "1972";
        kva.OP_V_Ausstattung = "STARK_GEHOBEN";
        kva.OP_SV_abgfreierBodenwert = "2150.5";
        EXPECT_EQ(kva.Daten_kaufen(false), fall.ergebnis) << fall.label;
        EXPECT_EQ(kva.RP_LabelText.text(), fall.label);
        // The number is compared for the successful row alone; for the others the label and the
        // result say enough.
        if (fall.ergebnis) {
            EXPECT_DOUBLE_EQ(kva.RP_Ergebnis, 11.2);
        }
        EXPECT_FALSE(gekauft());
    }
}

} // namespace

namespace {

TEST_F(DatenKaufen, EarlierComparableRentWithoutPurchaseMessagesIsConfirmedButNotBoughtAgain) {
    shop(szenario({{"12", mit(zaehler(24, 3, 1), {{"status", "DATEN_VORHANDEN"},
                                                  {"ergebnis", "8.2"},
                                                  {"transaktionsCode", "T3"},
                                                  {"idZugriffsLog", "Z3"}})}})
             .dump());
    // With purchase messages off the window still opens, because it also settles whether the
    // existing comparable rent is overwritten.
    TKVA_Class& kva = bereit("12", false, false);
    std::string frage;
    user([&](kva::ui::Form& f) {
        frage = f.control("Memo_Text").text;
        f.click("Button_Ja");
    });
    EXPECT_TRUE(kva.Daten_kaufen(false));
    EXPECT_NE(frage.find("Wollen Sie mit dem Abruf der Vergleichsmiete fortfahren?"),
              std::string::npos);
    EXPECT_TRUE(kva.VergleichsmieteUeberschreiben);
    // The label names the value as already bought, with a comma, and lists the one free call that
    // is left. The confirmation does not turn this into a purchase.
    EXPECT_EQ(kva.RP_LabelText.text(),
              "Die bereits erworbene Vergleichsmiete lautet: 8,2\r\n(kostenfreie Abrufe: 1 bis zum "
              "24.12.2026 18:00 Uhr für diese Objektadresse)");
    EXPECT_DOUBLE_EQ(kva.OP_Vergleichsmiete, 8.2);
    EXPECT_EQ(kva.RP_Kaufpreis, 0.0); // free calls are open
    EXPECT_FALSE(gekauft());
}

// The receipt is opened with the associated program; the path reaches it as one argument
// whatever it holds, and a missing file is a message instead.
TEST_F(DatenKaufen, ReceiptIsOpenedWithTheAssociatedProgram) {
    // Created before the first look for a program and kept to the end, as it is the viewer whose
    // records are read below.
    const PdfBetrachter betrachter;
    TKVA_Class kva;
    // Quotes, spaces, an ampersand and $(id) would each be split or interpreted if the path went
    // through a shell command line unescaped.
    const std::string pfad = dokumente_.str() + "/Akte \"7\" & $(id).pdf";
    // The content does not matter beyond the start of a PDF, but the file has to exist, since a
    // missing one leads to the message.
    std::ofstream(pfad) << "%PDF-1.4";
    // "betrachter" has ten characters, so the end of the path identifies the program wherever it
    // is installed.
    EXPECT_EQ(kva.findeProgramm(pfad).substr(kva.findeProgramm(pfad).size() - 10), "betrachter");
    kva.oeffnePDF(pfad);
    EXPECT_EQ(betrachter.geoeffnet(), std::vector<std::string>{pfad});
    kva.oeffnePDF(dokumente_.str() + "/fehlt.pdf");
    EXPECT_EQ(shown(),
              std::vector<std::string>{"message Das PDF-Dokument konnte nicht geöffnet werden."});
    // Still one: the missing file is reported without starting the viewer.
    EXPECT_EQ(betrachter.geoeffnet().size(), 1u);
}

} // namespace

namespace {

// The attributes of the last getGekaufteDaten request, as "name=value" with the simulator's
// "ID_" prefix of the attribute ids taken off.
std::vector<std::string> attributeDerAnfrage(const ShopSimProcess& sim) {
    // Overwritten by each matching entry, so the last lookup wins. Without one it stays empty and
    // so does the result.
    std::string body;
    for (const auto& entry : sim.requestList()) {
        if (entry["operation"] == "getGekaufteDaten") {
            body = entry["body"].get<std::string>();
        }
    }
    std::vector<std::string> paare;
    // The name element is optional and not captured, so the value is group 2. An
    // ID_vergleichsmiete_baujahr with the value 2001 becomes vergleichsmiete_baujahr=2001.
    // Excluding < keeps a match inside its element.
    const std::regex paar("<cID>ID_([^<]*)</cID>(?:<cName>[^<]*</cName>)?<cValue>([^<]*)</cValue>");
    // The iterator refers to body and paar without copying them, so both are named variables that
    // outlive the loop.
    for (auto it = std::sregex_iterator(body.begin(), body.end(), paar);
         it != std::sregex_iterator(); ++it) {
        paare.push_back((*it)[1].str() + "=" + (*it)[2].str());
    }
    return paare;
}

// The range check of the capitalisation rate reads each object type's own inputs: the living
// area of a condominium only, the commercial share of a mixed-use object only. Every field that
// the check must not read holds a value that would pass or fail it the other way.
TEST_F(DatenKaufen, RangeCheckOfTheCapitalisationRateReadsTheObjectTypesOwnInputs) {
    struct Fall {
        const char* objektart;
        const char* wohnflaeche;
        const char* wohnflaecheGemischt;
        const char* gewerbeanteil;
        const char* reinertragsanteil;
        std::string meldungBeginn; // empty: the check passes
    };
    // Row one fails on the condominium's own area 0 although the mixed-use area is 80; row two
    // swaps them and passes. The apartment building passes with zeros throughout. The mixed-use
    // object fails on its commercial share 0, and the 30 in the neighbouring income share must not
    // rescue it.
    const std::vector<Fall> faelle = {
        {"ETW", "0", "80", "50", "50", "Die Wohnfläche liegt nicht"},
        {"ETW", "80", "0", "0", "0", ""},
        {"MFH", "0", "0", "0", "0", ""},
        {"GGO", "0", "0", "0", "30", "Der Gewerbeanteil liegt nicht"},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.objektart + std::string(" ") + fall.wohnflaeche);
        shop(szenario({{"16", mit(zaehler(24, 1, 0), {{"status", "KEINE_DATEN"}})}}).dump());
        TKVA_Class& kva = bereit("16", true);
        // Replaces what the input step found for order 6. The useful lives and the number of units
        // are the same plausible values in each row, so the row's own fields decide.
        kva.OP_S_Objektart = fall.objektart;
        kva.OP_L_GND = "80";
        kva.OP_L_RND = "40";
        kva.OP_L_AnzahlWG = "6";
        kva.OP_L_Wohnflaeche = fall.wohnflaeche;
        kva.OP_L_Wohnflaeche_W = fall.wohnflaecheGemischt;
        kva.OP_L_GAnteil = fall.gewerbeanteil;
        kva.OP_L_Reinertragsanteilgewerbeprozent = fall.reinertragsanteil;
        kva.Daten_kaufen(true);
        if (fall.meldungBeginn.empty()) {
            // The message may hold something else here; what counts is that no range was refused
            // and that the lookup was sent.
            EXPECT_EQ(kva.MessageText.find("liegt nicht"), std::string::npos) << kva.MessageText;
            EXPECT_NE(requests().find("getGekaufteDaten"), std::string::npos);
        } else {
            // rfind with start 0 tests whether the message begins with the text. The lookup must
            // be absent, as the check comes first.
            EXPECT_EQ(kva.MessageText.rfind(fall.meldungBeginn, 0), 0u) << kva.MessageText;
            EXPECT_EQ(requests().find("getGekaufteDaten"), std::string::npos);
        }
    }
}

// Each input of order 6 under its own attribute: the fixture's values differ from each other
// (year 2001 or 1990, land value 123.45, cost value 356789.13, 10 units, 145 m²).
TEST_F(DatenKaufen, EveryInputTravelsUnderItsOwnAttribute) {
    // The lists are compared whole, so a missing, additional or reordered attribute fails as well.
    // The same land value appears as 123.45 for the factor and as 123,45 for the condominium, and
    // the two construction years reveal a mix-up between the services.
    const std::vector<std::pair<const char*, std::vector<std::string>>> faelle = {
        {"10",
         {"marktanpassungsfaktor_objektart=EFH_ZHF", "marktanpassungsfaktor_sachwert=356789.13",
          "marktanpassungsfaktor_nhkmodell=M_2010", "marktanpassungsfaktor_nhkmodellversion=1",
          "marktanpassungsfaktor_bodenrichtwert=123.45",
          "marktanpassungsfaktor_bauweise=FREISTEHEND"}},
        {"12", {"vergleichsmiete_ausstattung=EINFACH", "vergleichsmiete_baujahr=2001"}},
        {"35",
         {"vergleichspreisetw_bodenwert=123,45",
          "vergleichspreisetw_sondernutzungsrechtgarten=true", "vergleichspreisetw_aufzug=true",
          "vergleichspreisetw_baujahr=1990", "vergleichspreisetw_modernisierung=NICHT_MODERNISIERT",
          "vergleichspreisetw_geschosslage=OBERGESCHOSS_2",
          "vergleichspreisetw_anzahlwohneinheiten=10", "vergleichspreisetw_ausstattung=MITTEL",
          "vergleichspreisetw_wohnflaeche=145"}},
    };
    for (const auto& [art, attribute] : faelle) {
        shop(szenario({{art, mit(zaehler(24, 1, 0), {{"status", "KEINE_DATEN"}})}}).dump());
        TKVA_Class& kva = bereit(art, true);
        // The information mode is enough, because the lookup carries the attributes before
        // anything is offered or bought.
        EXPECT_FALSE(kva.Daten_kaufen(true)) << art;
        EXPECT_EQ(attributeDerAnfrage(*sim_), attribute) << art;
    }
}

} // namespace
