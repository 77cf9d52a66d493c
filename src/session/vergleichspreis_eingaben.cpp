// The inputs of the comparable price of a condominium (service "35"); the database routines are
// those of Tdm_datenbanken.
#include "common/text.h"
#include "dialogs/FehlendeDaten.h"
#include "hostdb/dm_datenbank.h"
#include "session/KVA_Class.h"
#include "session/hinweise.h"
#include "session/zahlen.h"

namespace kva::session {

namespace {

// The shop fields are texts, so a check box state is passed on as a word.
const char* wahrheit(bool wert) {
    return wert ? "true" : "false";
}

} // namespace

// Land value, year of construction and living area are required and end the method with a notice
// when missing; the number of units is optional. A cancelled dialog returns false but leaves the
// values read so far.
bool TKVA_Class::VergleichspreisETW_ermitteln() {
    auto& modul = modulA();
    const int idg = alsGanzzahl(P_IDG);
    // The shop receives this land value in the local format.
    if (!Bodenwert_ermitteln(modul, OP_VP_Bodenwert, hinweis::kBodenwert)) {
        return false;
    }
    if (!modul.Get_Baujahr(idg, OP_VP_Baujahr)) {
        Hinweis(hinweis::kBaujahr);
        return false;
    }
    if (!modul.Get_Wohnflaeche(idg, OP_VP_Wohnflaeche)) {
        Hinweis(hinweis::kWohnflaeche);
        return false;
    }
    // A stored "12 WE" becomes "12". A failed lookup is no error, since the dialog can supply the
    // number.
    if (modul.Get_WESonstAutomDaten(idg, OP_VP_AnzahlWohneinheiten)) {
        OP_VP_AnzahlWohneinheiten = text::replaceAll(OP_VP_AnzahlWohneinheiten, " WE", "");
    }
    // Comes after the database reads on purpose: the year and number of units are overwritten
    // here, while land value and living area stay those of the object.
    if (P_DatenAnzeigen) {
        // The standard condominium the shop prices without questions.
        OP_VP_Sondernutzungsrechtgarten = "true";
        OP_VP_Aufzug = "true";
        OP_VP_Geschosslage = "OBERGESCHOSS_2";
        OP_VP_AnzahlWohneinheiten = "10";
        OP_VP_Ausstattung = "MITTEL";
        OP_VP_Modernisierung = "NICHT_MODERNISIERT";
        OP_VP_Baujahr = "1990";
        return true;
    }
    const auto dialog = frage(35);
    // Tells the dialog whether the number of units is already known; the same test further down
    // decides whether Edit_WE is read.
    dialog->WESonstADVorhanden = !OP_VP_AnzahlWohneinheiten.empty();
    if (dialog->ShowModal() != ui::ModalResult::OK) {
        return false;
    }
    OP_VP_Sondernutzungsrechtgarten =
        wahrheit(dialog->form().control("chkSondernutzungsrechtgarten").checked);
    OP_VP_Aufzug = wahrheit(dialog->form().control("chkAufzug").checked);
    OP_VP_Ausstattung = hostdb::TDmBasis::Mapping_Ausstattung(dialog->Eingabe("CB_Ausstattung"));
    OP_VP_Geschosslage =
        hostdb::Tdm_datenbanken::Mapping_Geschosslage(dialog->Eingabe("cbb_Geschosslage"));
    // A number from the database takes precedence over the dialog's entry.
    if (OP_VP_AnzahlWohneinheiten.empty()) {
        OP_VP_AnzahlWohneinheiten = dialog->Eingabe("Edit_WE");
    }
    OP_VP_Modernisierung =
        hostdb::Tdm_datenbanken::Mapping_Modernisierung(dialog->Eingabe("cbb_Modernisierung"));
    return true;
}

} // namespace kva::session
