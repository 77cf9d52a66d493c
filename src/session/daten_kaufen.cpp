// The purchase step of the factor flow: reachability and login, the object and its service at
// the shop, and what the shop says about an earlier purchase, the price and the free calls.
#include <exception>

#include "common/error.h"
#include "common/text.h"
#include "logging/nxLogging.h"
#include "session/KVA_Class.h"
#include "session/kauf_texte.h"
#include "session/meldungen.h"
#include "session/transportfehler.h"
#include "session/zahlen.h"
#include "shop/UnitMarktdatenClient.h"

namespace kva::session {

namespace {

using shop::status;

// A number text of the shop into a field; an empty or missing text leaves the field as it is.
void uebernimm(double& ziel, const std::string& text) {
    if (!text.empty()) {
        ziel = shopZahl(text);
    }
}

// A missing price becomes the empty text, which uebernimm ignores, so the price shown before
// stays.
std::string preisText(const shop::dienstleistungWS& d) {
    return d.preis.value_or("");
}

// False when the shop cannot be reached or does not know the user; the notice is then set.
enum class Anmeldung { Erfolgreich, Offline, Unbekannt };

// GetVersion serves as the test of reachability: the shop may report its billing service as down
// in the returned text, without an exception. A KvaError counts as offline only if
// istTransportfehler recognises its text; after any other one the login counts as successful and
// the flow goes on.
Anmeldung anmelden(shop::TMarktdatenClient& client, bool bexo) {
    try {
        if (client.GetVersion() == "ABRECHNUNGSSERVICE_NICHT_ERREICHBAR") {
            return Anmeldung::Offline;
        }
        if (!(bexo ? client.isUserValidBexo() : client.isUserValid())) {
            return Anmeldung::Unbekannt;
        }
    } catch (const KvaError& e) {
        if (istTransportfehler(e.what())) {
            return Anmeldung::Offline;
        }
        // The shop answered: the purchase itself will tell whether it can go on.
        log::error("Daten_kaufen : " + std::string(e.what()));
    }
    return Anmeldung::Erfolgreich;
}

} // namespace

// Reads the first entry of the list at the time of the call, so after a purchase the counters come
// from the replaced list. The list must not be empty.
void TKVA_Class::setzeZaehler() {
    const shop::dienstleistungWS& d = *Dienstleistungen.front();
    RP_MaxStd = std::to_string(d.erlaubeKostenloseAbrufeDiffStunden);
    RP_MaxAufrufe = std::to_string(d.erlaubeKostenloseAbrufeAnzahl);
    RP_AufrufeToDo = std::to_string(d.anzahlOffenerKostenloserAbrufe);
}

// The out-value that belongs to the service, the same field schreibeWertZurueck later writes to
// the database. Null for every other service code, so callers must test it.
double* TKVA_Class::wertfeld() {
    if (P_Art == "10") {
        return &OP_Sachwertfaktor;
    }
    if (P_Art == "12") {
        return &OP_Vergleichsmiete;
    }
    if (P_Art == "16") {
        return &OP_Liegenschaftszinssatz;
    }
    if (P_Art == "35") {
        return &OP_VergleichspreisETW;
    }
    return nullptr;
}

// True means that a value was taken over or a purchase went through, and the caller may write
// back. In information mode the label, price and counters are filled, but the result is false even
// when all went well, so Ablauf_starten ends there.
bool TKVA_Class::Daten_kaufen(bool DatenAnzeigen) {
    switch (anmelden(*MarktdatenClient, P_MNR == "4")) {
    case Anmeldung::Offline:
        Hinweis(kShopOffline);
        return false;
    case Anmeldung::Unbekannt:
        Hinweis(kAnmeldungUnbekannt);
        return false;
    case Anmeldung::Erfolgreich:
        break;
    }
    log::info("Login erfolgreich");
    // Branches off before setAdresse because Vergleichsmiete_Bexo passes the address itself.
    if (P_MNR == "4") {
        return Vergleichsmiete_Bexo();
    }
    if (!MarktdatenClient->setAdresse(OP_PLZ, OP_Ort, OP_Strasse, OP_HNR)) {
        log::error("Daten_kaufen", "Keine Dienstleistung gefunden");
        Hinweis(kauftext::kAdresseUnbekannt);
        return false;
    }
    try {
        log::info("Daten_kaufen2");
        Dienstleistung = MarktdatenClient->addDienstleistung(P_Art);
        if (!Dienstleistung) {
            // Codes without a text of their own keep the label as it is.
            if (const std::string text = kauftext::nichtVerfuegbar(P_Art); !text.empty()) {
                RP_LabelText = text;
            }
            // Copied from the label after the assignment, so the message box shows the text as the
            // label holds it, cut to 255 characters. If there was no text for the code, this is
            // the label's earlier content.
            MessageText = RP_LabelText.text();
            return false;
        }
        if (!Attribute_zuweisen()) {
            return false;
        }
        Dienstleistungen = {Dienstleistung};
        // The list goes in with the requested service alone and comes back with the shop's answer.
        // From here on d is the answer, while Dienstleistung stays the service as it was added.
        MarktdatenClient->getGekaufteDaten(Dienstleistungen);
        if (Dienstleistungen.empty()) {
            // The shop said nothing about the service: nothing can be offered or bought.
            Hinweis(kauftext::kKeinWert);
            return false;
        }
        // Held here: a purchase replaces the list.
        const auto antwort = Dienstleistungen.front();
        const shop::dienstleistungWS& d = *antwort;
        const std::string name = Dienstleistung->name_.value_or("");
        const bool freieAbrufe = d.anzahlOffenerKostenloserAbrufe != 0;
        bool ergebnis = false;
        // In information mode this returns true without buying and leaves ergebnis false: the case
        // finishes its display, yet the method reports no purchase.
        const auto kaufen = [&] {
            if (DatenAnzeigen) {
                return true;
            }
            ergebnis = Kauf_durchfuehren();
            return ergebnis;
        };
        // An answer without a status is treated like an error, so nothing is bought on it.
        switch (d.status.value_or(status::FEHLER)) {
        case status::FEHLER:
            Hinweis(kauftext::kKeinWert);
            return false;
        case status::DATEN_VORHANDEN: {
            // For service "12" a purchase is carried out even though data exists; the other
            // services take over the value already bought.
            if (!DatenAnzeigen && P_Art == "12" && !Kauf_durchfuehren()) {
                return false;
            }
            // Read from the list again rather than from d, because the purchase above may have
            // replaced the entries.
            const std::string wert = Dienstleistungen.front()->ergebnisstring;
            const std::optional<double> zahl = shopWert(wert);
            // An unreadable value ends the flow only when a value is needed and nothing was bought
            // in this call. Information mode still shows the text, and after a purchase the flow
            // must reach the storing of the receipt.
            if (!zahl && !DatenAnzeigen && !gekauft_) {
                // Nothing to write: the host's value stays.
                Hinweis(kauftext::kKeinWert);
                return false;
            }
            RP_LabelText = kauftext::bereitsErworben(P_Art) + mitDezimalkomma(wert);
            uebernimm(RP_Kaufpreis, preisText(*Dienstleistungen.front()));
            if (zahl) {
                RP_Ergebnis = *zahl;
            }
            setzeZaehler();
            if (Dienstleistungen.front()->anzahlOffenerKostenloserAbrufe == 0) {
                HinweisAnhaengen(kauftext::kKeineFreienAbrufe);
            }
            if (!DatenAnzeigen) {
                // The out-value changes only if the service has a field and the text gave a
                // number. The result is true even without a number, which after a purchase lets
                // schreibeKaufZurueck store the receipt.
                if (double* feld = wertfeld(); feld != nullptr && zahl) {
                    *feld = *zahl;
                }
                ergebnis = true;
            }
            break;
        }
        // Nothing was bought earlier: information mode only words the offer, otherwise the
        // purchase follows at once and its failure ends the method.
        case status::KEINE_DATEN:
            uebernimm(RP_Kaufpreis, preisText(d));
            uebernimm(RP_Ergebnis, d.ergebnisstring);
            setzeZaehler();
            if (DatenAnzeigen) {
                RP_LabelText = kauftext::schaltflaeche(name, freieAbrufe);
            } else if (!kaufen()) {
                return false;
            }
            break;
        case status::DATEN_NICHT_AKTUELL:
            if (!preisText(d).empty()) {
                uebernimm(RP_Kaufpreis, preisText(*Dienstleistung));
            }
            // With 3 calls allowed and 1 open the difference is 2, so the label offers the free
            // call, or says that none is left when 0 are open. With 3 allowed and 2 open it is 1,
            // so the label words the offer without free calls and the price comes from the answer.
            if (d.erlaubeKostenloseAbrufeAnzahl - d.anzahlOffenerKostenloserAbrufe > 1) {
                RP_LabelText = std::string(kauftext::kAktuellererWert) +
                               (freieAbrufe ? kauftext::schaltflaeche(name, true)
                                            : kauftext::kKeineFreienAbrufe);
            } else {
                RP_LabelText = kauftext::kAktuellererWert + kauftext::schaltflaeche(name, false);
                uebernimm(RP_Kaufpreis, preisText(d));
            }
            uebernimm(RP_Ergebnis, d.ergebnisstring);
            setzeZaehler();
            if (!kaufen()) {
                return false;
            }
            break;
        default:
            // Any other status is settled by asking the client. Unless it reports existing data,
            // nothing is bought and the result stays false.
            if (MarktdatenClient->datenVorhanden() != status::DATEN_VORHANDEN) {
                break;
            }
            if (!preisText(d).empty()) {
                uebernimm(RP_Kaufpreis, preisText(*Dienstleistung));
            }
            RP_LabelText = kauftext::schaltflaeche(name, freieAbrufe);
            // Without free calls the price of the answer replaces the one taken from
            // Dienstleistung just above.
            if (!freieAbrufe) {
                uebernimm(RP_Kaufpreis, preisText(d));
            }
            setzeZaehler();
            if (!kaufen()) {
                return false;
            }
            break;
        }
        // Has to follow the switch, whose cases set the label and price changed here. With "2"
        // open calls the label gains a line with the count and the end of the period, and the
        // price becomes 0. The added line counts towards the label's 255 characters, so a long
        // label loses its end.
        if (!RP_AufrufeToDo.empty() && alsGanzzahl(RP_AufrufeToDo) > 0) {
            RP_LabelText =
                RP_LabelText.text() + "\r\n(kostenfreie Abrufe: " + RP_AufrufeToDo + " bis zum " +
                Dienstleistungen.front()->zeitBisAblaufOffenerKostenloserAbrufe.value_or("") +
                " Uhr für diese Objektadresse)";
            RP_Kaufpreis = 0.0;
        }
        return ergebnis;
    } catch (const std::exception& e) {
        // Thrown on after logging, since a false result would look to the caller like an ordinary
        // end without a purchase.
        log::error("Daten_kaufen", e.what());
        throw;
    }
}

// The variant for module "4": one request returns the rent directly, without a service being added
// or a list of purchases. The value leaves through RP_Ergebnis only, as Ablauf_starten writes
// nothing to the database for this module.
bool TKVA_Class::Vergleichsmiete_Bexo() {
    if (!MarktdatenClient->setAdresse(OP_PLZ, OP_Ort, OP_Strasse, OP_HNR)) {
        Hinweis(kauftext::kAdresseUnbekannt);
        return false;
    }
    const auto antwort = MarktdatenClient->GetVergleichsmieteBexo(OP_V_Baujahr, OP_V_Ausstattung,
                                                                  OP_SV_abgfreierBodenwert);
    // No answer and an answer without a status both give an empty optional. It matches neither
    // notice below and ends at the check for OK with false and no new text.
    const auto s = antwort ? antwort->statusValue : std::nullopt;
    if (s == status::KEIN_ZUGRIFF_AUF_POSTLEITZAHLBEREICH) {
        Hinweis(kauftext::kPostleitzahl);
        return false;
    }
    if (s == status::FEHLER) {
        Hinweis(kauftext::kKeinWert);
        return false;
    }
    if (s != status::OK || P_Art != "12") {
        return false;
    }
    // A text without a usable number gives the notice and leaves RP_Ergebnis as it was, rather
    // than passing on a made-up rent.
    const std::optional<double> miete = shopWert(antwort->stringValue.value_or(""));
    if (!miete) {
        Hinweis(kauftext::kKeinWert);
        return false;
    }
    RP_Ergebnis = *miete;
    // The label names the standard flat and the inputs sent with the request, so the user can see
    // what the rent refers to.
    RP_LabelText = "Die Vergleichsmieten aus dem Korvana beziehen sich auf eine\r\n70 m² große "
                   "Wohnung im 1. OG eines Mehrfamilienhauses mit 10 Wohneinheiten.\r\n"
                   "(Ausstattung: " +
                   text::toLowerAscii(OP_V_Ausstattung) + "; Baujahr: " + OP_V_Baujahr +
                   "; abgabenfreier Bodenwert: " + mitDezimalkomma(OP_SV_abgfreierBodenwert) +
                   " €/m²)";
    return true;
}

} // namespace kva::session
