// The factor flow: the steps from the terms to the receipt, in the order the shop needs them.
#include <exception>

#include "common/error.h"
#include "hostdb/datum_text.h"
#include "hostdb/dm_datenbank.h"
#include "hostdb/dm_datenbank_bexo.h"
#include "logging/nxLogging.h"
#include "ports/environment.h"
#include "session/KVA_Class.h"
#include "session/zahlen.h"
#include "shop/UnitMarktdatenClient.h"
#include "shop/receipt_file_name.h"
#include "ui/backend.h"
#include "ui/progress_window.h"

namespace kva::session {

namespace {

bool istOnlineBewertung(const std::string& art) {
    return art == "100" || art == "101" || art == "102";
}

// The wait window of the flow: shown on request, closed and freed on every way out.
class Fortschritt {
public:
    Fortschritt(bool zeigen, const std::string& text) {
        if (!zeigen) {
            return;
        }
        fenster_ = std::make_unique<ui::TForm_Progress>();
        fenster_->s_Text = text;
        fenster_->Show();
        fenster_->Form_Aktivieren();
    }
    ~Fortschritt() {
        try {
            schliessen();
        } catch (const std::exception& e) {
            log::error("Ablauf_starten", e.what());
        }
    }
    Fortschritt(const Fortschritt&) = delete;
    Fortschritt& operator=(const Fortschritt&) = delete;

    // Waits for the animation: no thread of the library may outlive the exported call.
    void schliessen() {
        if (!fenster_) {
            return;
        }
        const std::shared_ptr<ui::TAnimationThread> animation = fenster_->ani;
        fenster_->Close();
        if (animation) {
            animation->WaitFor();
        }
        fenster_.reset();
    }

private:
    std::unique_ptr<ui::TForm_Progress> fenster_;
};

// The description of the service's receipt in the document manager; empty: not registered.
const char* dokumentbeschreibung(const std::string& art) {
    if (art == "10") {
        return "Korvana Sachwertfaktor";
    }
    if (art == "12") {
        return "Korvana Vergleichsmiete";
    }
    if (art == "16") {
        return "Korvana Liegenschaftszinssatz";
    }
    return nullptr;
}

} // namespace

void TKVA_Class::ablaufFaktoren() {
    Ablauf_starten();
    if (!MessageText.empty()) {
        ui::showMessage(ui::MessageKind::Information, "Korvana", MessageText);
    }
}

void TKVA_Class::Ablauf_starten() {
    VergleichsmieteUeberschreiben = false;
    const bool onlineBewertung = istOnlineBewertung(P_Art);
    if (onlineBewertung) {
        P_DatenAnzeigen = false;
    }
    // Tdm_datenbanken is connected only when a step needs it, and closed with the flow.
    struct ModulASchliessen {
        TKVA_Class& kva;
        ~ModulASchliessen() {
            try {
                kva.schliesseModulA();
            } catch (const std::exception& e) {
                log::error("Ablauf_starten", e.what());
            }
        }
    } modulASchliessen{*this};
    Fortschritt fortschritt(P_PROGRESSWINDOW, onlineBewertung
                                                  ? "Online-Bewertungs-Service wird aufgerufen..."
                                                  : "Marktdaten werden ermittelt...");
    getProxyEinstellungen();
    if (!onlineBewertung && !P_DatenAnzeigen && !checkAGBs()) {
        return;
    }
    if (!verbindeDatenbank() || !erzeugeMarktdatenClient()) {
        return;
    }
    if (!Objektdaten_ermitteln()) {
        return;
    }
    log::info("Objektdaten_ermitteln");
    struct Eingabeschritt {
        const char* art;
        bool (TKVA_Class::*schritt)();
        const char* name;
    };
    static constexpr Eingabeschritt kEingaben[] = {
        {"10", &TKVA_Class::Sachwertfaktordaten_ermitteln, "Sachwertfaktordaten_ermitteln"},
        {"12", &TKVA_Class::Vergleichsmietendaten_ermitteln, "Vergleichsmietendaten_ermitteln"},
        {"16", &TKVA_Class::LZS_ermitteln, "LZS_ermitteln"},
        {"35", &TKVA_Class::VergleichspreisETW_ermitteln, "VergleichspreisETW_ermitteln"},
    };
    for (const Eingabeschritt& e : kEingaben) {
        if (P_Art == e.art && !(this->*e.schritt)()) {
            return;
        }
        log::info(e.name);
    }
    if (onlineBewertung) {
        log::info("OBS");
        const bool kennung = getOBSObjektkennung();
        fortschritt.schliessen();
        if (kennung) {
            OBS_Bewertung(RP_LabelText);
        }
        return;
    }
    if (!Daten_kaufen(P_DatenAnzeigen)) {
        log::info("Progress_ende");
        return;
    }
    log::info("Daten_kaufen");
    // Host Bexo takes the value from the out-values; information mode writes nothing.
    if (P_MNR == "4" || P_DatenAnzeigen) {
        return;
    }
    std::string nachweis;
    try {
        schreibeWertZurueck();
        nachweis = speichereNachweis();
    } catch (const std::exception& e) {
        log::error("Ablauf_starten", e.what());
        throw;
    }
    if (nachweis.empty()) {
        return;
    }
    fortschritt.schliessen();
    try {
        oeffnePDF(nachweis);
    } catch (const std::exception& e) {
        log::error("Ablauf_starten", e.what());
        throw;
    }
}

void TKVA_Class::schreibeWertZurueck() {
    if (P_Art == "10") {
        modulB().Set_Sachwertfaktor(alsGanzzahl(P_IDV), OP_Sachwertfaktor);
    } else if (P_Art == "12" && VergleichsmieteUeberschreiben) {
        modulB().Set_Vergleichsmiete(alsGanzzahl(P_IDV), alsGanzzahl(P_IDG), OP_Vergleichsmiete);
    } else if (P_Art == "16") {
        modulB().Set_Liegenschaftszinssatz(alsGanzzahl(P_IDV), OP_Liegenschaftszinssatz);
    } else if (P_Art == "35") {
        modulA().Set_VergleichspreisETW(alsGanzzahl(P_IDV), OP_VergleichspreisETW);
    }
}

std::string TKVA_Class::speichereNachweis() {
    const std::string dateiname = Dienstleistungen.front()->dateiname;
    // The client writes the shop's name reduced to a harmless file name of the folder, or
    // nothing (no receipt, or the folder cannot be written).
    const std::string gespeichert = MarktdatenClient->SpeicherPDFdatei(P_PDF, dateiname);
    if (dateiname == shop::kKeinePdfDatei || gespeichert == shop::kKeinePdfDatei) {
        return {};
    }
    const std::string pfad = shop::dateipfad(P_PDF, gespeichert);
    if (const char* beschreibung = dokumentbeschreibung(P_Art)) {
        modulB().InDokManagerSpeichern(pfad, beschreibung,
                                       hostdb::formatDatumZeit(Locale::current(), hostdb::jetzt()),
                                       "Korvana", alsGanzzahl(P_ID), 6, alsGanzzahl(P_MNR));
    }
    return pfad;
}

} // namespace kva::session
