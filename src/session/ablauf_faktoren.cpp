// The factor flow: the steps from the terms to the receipt, in the order the shop needs them.
#include <exception>

#include "common/error.h"
#include "common/text.h"
#include "hostdb/datum_text.h"
#include "hostdb/dm_datenbank.h"
#include "hostdb/dm_datenbank_bexo.h"
#include "logging/nxLogging.h"
#include "ports/environment.h"
#include "session/KVA_Class.h"
#include "session/fehlschlag.h"
#include "session/kauf_texte.h"
#include "session/meldungen.h"
#include "session/zahlen.h"
#include "shop/UnitMarktdatenClient.h"
#include "shop/receipt_file_name.h"
#include "ui/backend.h"
#include "ui/progress_window.h"

namespace kva::session {

namespace {

// These codes leave Ablauf_starten before the purchase and take no part in the terms check.
bool istOnlineBewertung(const std::string& art) {
    return art == "100" || art == "101" || art == "102";
}

// The wait window of the flow: shown on request, closed and freed on every way out.
class Fortschritt {
public:
    Fortschritt(bool zeigen, const std::string& text) {
        // Without a window fenster_ stays null, and schliessen() becomes a no-op.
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
            // A destructor must not let an exception out, least of all while another error unwinds
            // the flow, so a failed close is only logged.
            schliessen();
        } catch (const std::exception& e) {
            log::error("Ablauf_starten", e.what());
        }
    }
    Fortschritt(const Fortschritt&) = delete;
    Fortschritt& operator=(const Fortschritt&) = delete;

    // Waits for the animation: no thread of the library may outlive the exported call.
    void schliessen() {
        // Also the case on the second call, when the flow has closed the window itself and the
        // destructor follows.
        if (!fenster_) {
            return;
        }
        // The copied pointer keeps the thread object alive for WaitFor, whatever Close does with
        // the window's own member.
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
    // Code "35" ends here: its receipt is stored and opened, but speichereNachweis does not
    // register it.
    return nullptr;
}

} // namespace

// The box appears only after Ablauf_starten has returned, when its local guards have already
// closed the wait window and the data module. An exception passes through without a box.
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
    if (!verbindeDatenbank()) {
        // Obvious fault of a quiet end: the host would take the empty result for a retrieval.
        std::string text = kKeineDatenbank;
        if (const auto& modul = hostdb::dm_datenbanken_bexo();
            modul && !modul->Verbindungsfehler().empty()) {
            text += "\r\n" + modul->Verbindungsfehler();
        }
        throw Fehlschlag(text);
    }
    if (!erzeugeMarktdatenClient()) {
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
    const std::string nachweis = schreibeKaufZurueck();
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

std::string TKVA_Class::schreibeKaufZurueck() {
    // A refused write still lets the receipt be stored: what was paid for stays documented.
    std::string schreibfehler;
    try {
        if (!kaufOhneWert_) {
            schreibeWertZurueck();
        }
    } catch (const KvaError& e) {
        log::error("Ablauf_starten", e.what());
        schreibfehler = e.what();
    }
    Nachweis nachweis = speichereNachweis();
    // Nothing is reported before the value and the receipt's entry are committed.
    try {
        modulB().Commit_Updates();
    } catch (const KvaError& e) {
        log::error("Ablauf_starten", e.what());
        nachweis.vollstaendig = nachweis.vollstaendig && !dokumentbeschreibung(P_Art);
        if (schreibfehler.empty()) {
            schreibfehler = e.what();
        }
    }
    if (!schreibfehler.empty()) {
        throw Fehlschlag(std::string(kauftext::kWertNichtGeschrieben) + "\r\n" + schreibfehler);
    }
    const char* nachweisSatz =
        nachweis.vollstaendig ? kauftext::kNachweisGespeichert : kauftext::kNachweisFehlt;
    if (kaufOhneWert_) {
        std::string text = kauftext::kKeinVerwendbarerWert;
        if (!kaufOhneWert_->empty()) {
            text += " (Antwort des Shops: \"" + *kaufOhneWert_ + "\")";
        }
        throw Fehlschlag(text + "\r\n" + nachweisSatz);
    }
    if (gekauft_ && !nachweis.vollstaendig) {
        // The thanks must not point to a receipt that is not there.
        // The box shows it whole, the host's label as far as it holds.
        MessageText = text::replaceFirst(RP_LabelText.text(), kauftext::kDokumentenmanager, "") +
                      "\r\n" + nachweisSatz;
        RP_LabelText = MessageText;
    }
    return nachweis.pfad;
}

void TKVA_Class::schreibeWertZurueck() {
    if (P_Art == "10") {
        modulB().Set_Sachwertfaktor(alsGanzzahl(P_IDV), OP_Sachwertfaktor);
    } else if (P_Art == "12" && VergleichsmieteUeberschreiben) {
        // With "12" and VergleichsmieteUeberschreiben false no branch applies, and the value in
        // the job database stays as it is.
        modulB().Set_Vergleichsmiete(alsGanzzahl(P_IDV), alsGanzzahl(P_IDG), OP_Vergleichsmiete);
    } else if (P_Art == "16") {
        modulB().Set_Liegenschaftszinssatz(alsGanzzahl(P_IDV), OP_Liegenschaftszinssatz);
    } else if (P_Art == "35") {
        // Goes through modulA(), which may open the second data module here; the guard in
        // Ablauf_starten closes it again.
        modulA().Set_VergleichspreisETW(alsGanzzahl(P_IDV), OP_VergleichspreisETW);
    }
}

TKVA_Class::Nachweis TKVA_Class::speichereNachweis() {
    const std::string dateiname = Dienstleistungen.front()->dateiname;
    // The client writes the shop's name reduced to a harmless file name of the folder, or
    // nothing (no receipt, or the folder cannot be written).
    const std::string gespeichert = MarktdatenClient->SpeicherPDFdatei(P_PDF, dateiname);
    if (dateiname == shop::kKeinePdfDatei || gespeichert == shop::kKeinePdfDatei) {
        return {};
    }
    Nachweis nachweis{shop::dateipfad(P_PDF, gespeichert), true};
    if (const char* beschreibung = dokumentbeschreibung(P_Art)) {
        try {
            modulB().InDokManagerSpeichern(
                nachweis.pfad, beschreibung,
                hostdb::formatDatumZeit(Locale::current(), hostdb::jetzt()), "Korvana",
                alsGanzzahl(P_ID), 6, alsGanzzahl(P_MNR));
        } catch (const KvaError& e) {
            // The file is there; the next call registers it again.
            log::error("Ablauf_starten", e.what());
            nachweis.vollstaendig = false;
        }
    }
    return nachweis;
}

void TKVA_Class::pruefeSchreibziel() {
    using hostdb::TDmBasis;
    const auto zahl = [](const char* name, const std::string& wert) {
        try {
            return alsGanzzahl(wert);
        } catch (const KvaError&) {
            throw Fehlschlag(std::string(kauftext::kKaufNichtAusgefuehrt) + "\r\nDie Angabe \"" +
                             name + "\" des Programms ist keine Zahl: \"" + wert + "\".");
        }
    };
    if (P_MNR == "4" || P_DatenAnzeigen) {
        return;
    }
    if (dokumentbeschreibung(P_Art)) {
        zahl("Modul", P_MNR);
        zahl("IDAuftrag", P_ID);
    }
    struct Ziel {
        const char* art;
        TDmBasis::Wertziel ziel;
        const char* idName;
        const std::string& id;
        const char* fehlt;
    };
    const Ziel ziele[] = {
        {"10", TDmBasis::Wertziel::Sachwertfaktor, "IDVerfahren", P_IDV, "das Verfahren"},
        {"16", TDmBasis::Wertziel::Liegenschaftszinssatz, "IDVerfahren", P_IDV,
         "der Ertrag des Verfahrens"},
        {"12", TDmBasis::Wertziel::Vergleichsmiete, "IDGebaeude", P_IDG,
         "die Mieteinheiten des Gebäudes"},
        {"35", TDmBasis::Wertziel::VergleichspreisETW, "IDVerfahren", P_IDV,
         "der Bodenwert des Vergleichswertverfahrens"},
    };
    for (const Ziel& z : ziele) {
        if (P_Art != z.art || (P_Art == "12" && !VergleichsmieteUeberschreiben)) {
            continue;
        }
        const int id = zahl(z.idName, z.id);
        TDmBasis& modul = P_Art == "35" ? static_cast<TDmBasis&>(modulA()) : modulB();
        bool vorhanden = false;
        try {
            vorhanden = modul.Schreibziel_sperren(z.ziel, id);
        } catch (const KvaError& e) {
            throw Fehlschlag(std::string(kauftext::kKaufNichtAusgefuehrt) + "\r\n" + e.what());
        }
        if (!vorhanden) {
            throw Fehlschlag(std::string(kauftext::kKaufNichtAusgefuehrt) +
                             "\r\nIn der Datenbank fehlt " + z.fehlt + " " + z.id + ".");
        }
    }
}

} // namespace kva::session
