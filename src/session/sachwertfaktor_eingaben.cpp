// The inputs of the market adjustment factor of the cost approach (service "10").
#include "dialogs/FehlendeDaten.h"
#include "hostdb/dm_datenbank.h"
#include "hostdb/dm_datenbank_bexo.h"
#include "session/KVA_Class.h"
#include "session/hinweise.h"
#include "session/zahlen.h"

namespace kva::session {

namespace {

using hostdb::TDmBasis;

bool istEiner(int wert, std::initializer_list<int> werte) {
    return std::find(werte.begin(), werte.end(), wert) != werte.end();
}

} // namespace

// False means that the land value or the preliminary cost value could not be had, or that the user
// cancelled; the fields filled up to then keep their values. The object and building types come
// from stored answers, defaults, the database levels or the dialog.
bool TKVA_Class::Sachwertfaktordaten_ermitteln() {
    auto& modul = modulB();
    if (!modul.Get_VorlSachwert(alsGanzzahl(P_IDV), OP_S_VorlSachwert)) {
        Hinweis(hinweis::kVorlSachwert);
        return false;
    }
    if (!Bodenwert_ermitteln(modul, OP_SV_abgfreierBodenwert,
                             P_MNR == "4" ? hinweis::kBodenrichtwertBexo : hinweis::kBodenwert)) {
        return false;
    }
    OP_SV_NHKModell = modulA().Get_NHKModell(P_IDG);
    // The shop reads a decimal point, so "185,50" becomes "185.50".
    OP_SV_abgfreierBodenwert = mitDezimalpunkt(OP_SV_abgfreierBodenwert);
    if (P_DatenAnzeigen) {
        // Information mode asks nobody: stored answers or a standard house.
        const auto gespeichert = gespeicherteAntworten();
        OP_S_Objektart =
            gespeichert ? TDmBasis::Mapping_Objektart(gespeichert->Objektart) : "EFH_ZHF";
        OP_S_Anbauart =
            gespeichert ? TDmBasis::Mapping_Anbauart(gespeichert->Anbauart) : "FREISTEHEND";
        return true;
    }
    // The result selects what is still open: 0 and 4 need both types, 2 just the Anbauart, 3 just
    // the Objektart. With another value, such as 1, both fields stay as they stand after this
    // call.
    const int c =
        modul.Get_Ebenen(alsGanzzahl(P_ID), alsGanzzahl(P_IDV), OP_S_Objektart, OP_S_Anbauart);
    if (!istEiner(c, {0, 2, 3, 4})) {
        return true;
    }
    const auto dialog = frage(c);
    // Stored answers are put into the dialog without showing it, so the mapping below reads both
    // sources through the same Eingabe calls.
    if (const auto gespeichert = gespeicherteAntworten()) {
        trageEin(*dialog, *gespeichert);
    } else {
        if (dialog->ShowModal() != ui::ModalResult::OK) {
            return false;
        }
        speichereAntworten(*dialog, false);
    }
    if (istEiner(c, {0, 3, 4})) {
        OP_S_Objektart = TDmBasis::Mapping_Objektart(dialog->Eingabe("CB_Objektart"));
    }
    if (istEiner(c, {0, 2, 4})) {
        OP_S_Anbauart = TDmBasis::Mapping_Anbauart(dialog->Eingabe("CB_Anbauart"));
    }
    return true;
}

} // namespace kva::session
