// The inputs of the comparable rent (service "12").
#include "dialogs/FehlendeDaten.h"
#include "hostdb/dm_datenbank_bexo.h"
#include "session/KVA_Class.h"
#include "session/hinweise.h"
#include "session/zahlen.h"

namespace kva::session {

// Land value and year of construction must both be found, even when only information is shown; the
// fittings then come from stored answers, a default or the dialog.
bool TKVA_Class::Vergleichsmietendaten_ermitteln() {
    auto& modul = modulB();
    const bool bexo = P_MNR == "4";
    if (!Bodenwert_ermitteln(modul, OP_SV_abgfreierBodenwert,
                             bexo ? hinweis::kBodenrichtwertBexo : hinweis::kBodenwert)) {
        return false;
    }
    // Runs before the Bexo insert below, which therefore saves the land value with a point:
    // "210,5" goes in as "210.5".
    OP_SV_abgfreierBodenwert = mitDezimalpunkt(OP_SV_abgfreierBodenwert);
    if (!modul.Get_Baujahr(alsGanzzahl(P_IDG), OP_V_Baujahr)) {
        Hinweis(hinweis::kBaujahr);
        return false;
    }
    if (P_DatenAnzeigen) {
        const auto gespeichert = gespeicherteAntworten();
        // Without stored answers the simplest fittings are assumed, as nobody is asked in this
        // mode.
        OP_V_Ausstattung = gespeichert
                               ? hostdb::TDmBasis::Mapping_Ausstattung(gespeichert->Ausstattung)
                               : "EINFACH";
        return true;
    }
    const auto dialog = frage(5);
    // Host Bexo keeps no classification of its own: the fittings are always asked.
    const auto gespeichert = bexo ? std::nullopt : gespeicherteAntworten();
    if (gespeichert) {
        trageEin(*dialog, *gespeichert);
    } else {
        if (dialog->ShowModal() != ui::ModalResult::OK) {
            return false;
        }
        // Bexo answers are saved through their own routine, together with the year and land value
        // found above; other hosts use the shared one. Neither runs after a cancel.
        if (bexo) {
            modul.Insert_FehlendeDatenBexo(
                alsGanzzahl(P_ID), alsGanzzahl(P_IDV), alsGanzzahl(P_IDG), alsGanzzahl(P_Art),
                dialog->Eingabe("CB_Anbauart"), dialog->Eingabe("CB_Ausstattung"),
                dialog->Eingabe("CB_Objektart"), "", "", OP_V_Baujahr, OP_SV_abgfreierBodenwert);
        } else {
            speichereAntworten(*dialog, false);
        }
    }
    // Reads the dialog in both cases, because stored answers were entered into it without showing
    // it.
    OP_V_Ausstattung = hostdb::TDmBasis::Mapping_Ausstattung(dialog->Eingabe("CB_Ausstattung"));
    return true;
}

} // namespace kva::session
