// Confirmation and purchase of the offered value.
#include "common/error.h"
#include "dialogs/Meldung_Vergleichsmiete.h"
#include "session/KVA_Class.h"
#include "session/fehlschlag.h"
#include "session/kauf_texte.h"
#include "session/zahlen.h"
#include "shop/UnitMarktdatenClient.h"
#include "shop/soap_transport.h"
#include "ui/backend.h"

namespace kva::session {

namespace {

using shop::status;

constexpr const char* kTitel = "Korvana";

bool bestaetigt(const std::string& frage) {
    return ui::showMessage(ui::MessageKind::Information, kTitel, frage,
                           ui::MessageButtons::YesNo) == ui::ModalResult::Yes;
}

// The comparable rent's window with its question; nullopt when the user declined, else whether
// the rent is to overwrite the host's input field.
std::optional<bool> vergleichsmieteBestaetigt(const std::string& frage) {
    // The question is added before the window opens. The outer optional tells a refusal from an
    // answer: false inside it still means yes to the retrieval, but without overwriting the field.
    dialogs::TForm_MeldungVergleichsmiete fenster;
    fenster.ZeileAnhaengen(frage);
    if (fenster.ShowModal() != ui::ModalResult::OK) {
        return std::nullopt;
    }
    return fenster.Ueberschreiben();
}

} // namespace

bool TKVA_Class::Kauf_durchfuehren() {
    if (MarktdatenClient->datenVorhanden() == status::KEINE_DATEN) {
        Hinweis(kauftext::kKeinWert);
        return false;
    }
    const auto angebot = Dienstleistungen.front();
    const bool freieAbrufe = angebot->anzahlOffenerKostenloserAbrufe != 0;
    const std::string preis = angebot->preis.value_or("");
    if (P_Art == "12") {
        const auto ueberschreiben = vergleichsmieteBestaetigt(
            P_KaufmeldungAnzeigen && !freieAbrufe ? kauftext::kauffrage("12", preis)
                                                  : kauftext::kFrageVergleichsmieteFrei);
        if (!ueberschreiben) {
            RP_LabelText = kauftext::kAbrufAbgebrochen;
            VergleichsmieteUeberschreiben = false;
            if (P_KaufmeldungAnzeigen) {
                RP_Ergebnis = 0.0;
            }
            return false;
        }
        VergleichsmieteUeberschreiben = *ueberschreiben;
        if (!P_KaufmeldungAnzeigen && angebot->status == status::DATEN_VORHANDEN) {
            return true;
        }
    } else if (P_KaufmeldungAnzeigen && (P_Art == "10" || P_Art == "16") && !freieAbrufe &&
               !bestaetigt(kauftext::kauffrage(P_Art, preis))) {
        RP_LabelText = kauftext::kAbrufDeaktiviert;
        RP_Ergebnis = 0.0;
        return false;
    }
    pruefeSchreibziel();
    try {
        Dienstleistungen = MarktdatenClient->dienstleistungenKaufen(Dienstleistungen);
    } catch (const shop::KaufAntwortVerloren&) {
        // The shop may have booked it: the user must not read that nothing happened. A refusal
        // of the shop booked nothing and passes on as the offline message.
        throw Fehlschlag(kauftext::kKaufantwortFehlt);
    }
    gekauft_ = true;
    if (Dienstleistungen.empty()) {
        // Nothing came back from the purchase: no value, no receipt.
        Hinweis(kauftext::kKeinWert);
        return false;
    }
    const shop::dienstleistungWS& kauf = *Dienstleistungen.front();
    const bool kostenlos =
        kauf.erlaubeKostenloseAbrufeAnzahl - kauf.anzahlOffenerKostenloserAbrufe > 1;
    if (const std::string dank = kauftext::dank(P_Art, kostenlos); !dank.empty()) {
        RP_LabelText = dank;
    }
    if (!kostenlos && !kauf.preis.value_or("").empty()) {
        RP_Kaufpreis = shopZahl(*kauf.preis);
    }
    if (kauf.anzahlOffenerKostenloserAbrufe == 0) {
        HinweisAnhaengen(kauftext::kKeineFreienAbrufe);
    }
    // An answer without a usable value must not overwrite the host's value with 0.
    if (const auto wert = shopWert(kauf.ergebnisstring)) {
        if (double* feld = wertfeld(); feld != nullptr) {
            *feld = *wert;
        }
        RP_Ergebnis = *wert;
    } else {
        kaufOhneWert_ = kauf.ergebnisstring;
    }
    setzeZaehler();
    return true;
}

} // namespace kva::session
