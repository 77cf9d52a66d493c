// What the input steps share: the land value, the stored answers and the missing-data dialog.
#include "dialogs/FehlendeDaten.h"
#include "hostdb/dm_datenbank_bexo.h"
#include "session/KVA_Class.h"
#include "session/zahlen.h"

namespace kva::session {

// The four ids form the key under which speichereAntworten stores the answers. An empty result
// means that the module reported false for that key.
std::optional<TKVA_Class::GespeicherteAntworten> TKVA_Class::gespeicherteAntworten() {
    GespeicherteAntworten a;
    if (!modulB().Get_FehlendeDaten(alsGanzzahl(P_ID), alsGanzzahl(P_IDV), alsGanzzahl(P_IDG),
                                    alsGanzzahl(P_Art), a.Anbauart, a.Ausstattung, a.Objektart,
                                    a.Anzahl_WG, a.Gewerbeanteil)) {
        return std::nullopt;
    }
    return a;
}

// Fills in three of the five stored answers; Anzahl_WG and Gewerbeanteil are left to the caller.
// The control names must match those read back in speichereAntworten.
void TKVA_Class::trageEin(dialogs::TForm_AuswahlFehlenderDaten& dialog,
                          const GespeicherteAntworten& gespeichert) {
    dialog.setzeEingabe("CB_Anbauart", gespeichert.Anbauart);
    dialog.setzeEingabe("CB_Ausstattung", gespeichert.Ausstattung);
    dialog.setzeEingabe("CB_Objektart", gespeichert.Objektart);
}

// The dialog is returned unshown and belongs to the caller, who can prefill it with trageEin
// first.
std::unique_ptr<dialogs::TForm_AuswahlFehlenderDaten> TKVA_Class::frage(int Art) {
    auto dialog = std::make_unique<dialogs::TForm_AuswahlFehlenderDaten>();
    dialog->Art = Art;
    dialog->DL = alsGanzzahl(P_Art);
    dialog->NHKModell = OP_SV_NHKModell;
    return dialog;
}

// Without mitEinheiten the last two answers are passed as empty texts, and their controls are not
// read.
void TKVA_Class::speichereAntworten(const dialogs::TForm_AuswahlFehlenderDaten& dialog,
                                    bool mitEinheiten) {
    modulB().Insert_FehlendeDaten(alsGanzzahl(P_ID), alsGanzzahl(P_IDV), alsGanzzahl(P_IDG),
                                  alsGanzzahl(P_Art), dialog.Eingabe("CB_Anbauart"),
                                  dialog.Eingabe("CB_Ausstattung"), dialog.Eingabe("CB_Objektart"),
                                  mitEinheiten ? dialog.Eingabe("Edit_WE") : "",
                                  mitEinheiten ? dialog.Eingabe("Edit_GAnt") : "");
}

// Here P_IDV comes before P_ID, the reverse of the calls above. On failure the caller's own notice
// is set, so each step can word it differently.
bool TKVA_Class::Bodenwert_ermitteln(hostdb::TDmBasis& modul, std::string& Bodenwert,
                                     const char* notice) {
    if (modul.Get_Bodenwert(alsGanzzahl(P_IDV), alsGanzzahl(P_ID), Bodenwert, P_MNR)) {
        return true;
    }
    Hinweis(notice);
    return false;
}

} // namespace kva::session
