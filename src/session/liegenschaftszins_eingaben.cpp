// The inputs of the capitalisation rate (service "16").
#include <algorithm>

#include "common/locale.h"
#include "dialogs/FehlendeDaten.h"
#include "hostdb/dm_datenbank.h"
#include "hostdb/dm_datenbank_bexo.h"
#include "session/KVA_Class.h"
#include "session/hinweise.h"
#include "session/zahlen.h"

namespace kva::session {

namespace {

using hostdb::TDmBasis;

// The entry of the dialog's object-type list that stands for a classified object code, so that
// a type the classification knows survives a dialog that does not show it.
std::string objektartEintrag(const std::string& code) {
    if (code == "ETW") {
        return "Eigentumswohnung";
    }
    if (code == "MFH") {
        return "Mehrfamilienwohnhaus";
    }
    if (code == "GGO") {
        return "Gemischt genutztes Objekt";
    }
    // Any other code gives an empty entry, so the dialog is then set to no object type.
    return {};
}

// Uses the current locale, so the decimal separator follows the local number format.
bool istZahl(const std::string& text) {
    return Locale::current().parseDouble(text).has_value();
}

// Stored answers that give the rate: the range check reads the number of units, and of a
// mixed-use object its commercial share, as numbers.
bool vollstaendig(const std::string& Objektart, const std::string& Anzahl_WG,
                  const std::string& Gewerbeanteil) {
    // The stored type goes through the same mapping as a dialog answer, because the code "GGO" is
    // what decides whether the commercial share must be a number.
    const bool gemischt = TDmBasis::Mapping_Objektart_Liegenschaftszinssatz(Objektart) == "GGO";
    return istZahl(Anzahl_WG) && (!gemischt || istZahl(Gewerbeanteil));
}

} // namespace

// Collects living area, useful life and remaining life, then object type, units and commercial
// share. The first missing base value shows its own notice and ends with false; a cancelled dialog
// also gives false, without a notice from here.
bool TKVA_Class::LZS_ermitteln() {
    auto& modul = modulB();
    const int ida = alsGanzzahl(P_ID);
    if (!modul.Get_GNDRND(ida, 1, OP_L_GND)) {
        Hinweis(hinweis::kGesamtnutzungsdauer);
        return false;
    }
    if (!modul.Get_GNDRND(ida, 2, OP_L_RND)) {
        Hinweis(hinweis::kRestnutzungsdauer);
        return false;
    }
    if (!modul.Get_Wohnflaeche(alsGanzzahl(P_IDG), OP_L_Wohnflaeche)) {
        Hinweis(hinweis::kWohnflaeche);
        return false;
    }
    OP_SV_NHKModell = modulA().Get_NHKModell(P_IDG);
    // Display mode never opens the dialog: it takes the stored answers as they are, without the
    // completeness check, or falls back to "ETW" or "MFH" with "1" for both units and share.
    if (P_DatenAnzeigen) {
        if (const auto gespeichert = gespeicherteAntworten()) {
            OP_S_Objektart =
                TDmBasis::Mapping_Objektart_Liegenschaftszinssatz(gespeichert->Objektart);
            OP_L_AnzahlWG = gespeichert->Anzahl_WG;
            OP_L_GAnteil = gespeichert->Gewerbeanteil;
        } else {
            OP_S_Objektart = modul.Get_WTE(ida) ? "ETW" : "MFH";
            OP_L_AnzahlWG = "1";
            OP_L_GAnteil = "1";
        }
        return true;
    }
    // The returned code decides below whether the user's answers are needed at all.
    const int c = modul.Get_Ebenen_Liegenschaftszinssatz(ida, alsGanzzahl(P_IDV), OP_S_Objektart,
                                                         OP_L_AnzahlWG);
    if (modul.Get_WTE(ida)) {
        OP_S_Objektart = "ETW";
    }
    // With a code outside this list, for example 5, the method ends successfully without a dialog,
    // and this path leaves OP_L_GAnteil as it was.
    const std::initializer_list<int> gefragt = {3, 7, 10, 11, 12};
    if (std::find(gefragt.begin(), gefragt.end(), c) == gefragt.end()) {
        return true;
    }
    const auto dialog = frage(c);
    dialog->MFH = OP_S_Objektart == "MFH";
    dialog->setzeEingabe("CB_Objektart", objektartEintrag(OP_S_Objektart));
    dialog->setzeEingabe("Edit_WE", OP_L_AnzahlWG);
    // Code 12 ignores stored answers, so the dialog is shown every time for it.
    const auto gespeichert = c == 12 ? std::nullopt : gespeicherteAntworten();
    if (gespeichert &&
        vollstaendig(gespeichert->Objektart, gespeichert->Anzahl_WG, gespeichert->Gewerbeanteil)) {
        // Complete answers are put into the dialog without showing it, so the code below reads
        // stored and newly entered values in the same way.
        dialog->setzeEingabe("CB_Objektart", gespeichert->Objektart);
        dialog->setzeEingabe("Edit_WE", gespeichert->Anzahl_WG);
        dialog->setzeEingabe("Edit_GAnt", gespeichert->Gewerbeanteil);
    } else {
        if (gespeichert) {
            // The answers stored without the numbers the range check needs are offered again.
            dialog->setzeEingabe("CB_Objektart", gespeichert->Objektart);
            dialog->setzeEingabe("Edit_GAnt", gespeichert->Gewerbeanteil);
        }
        if (dialog->ShowModal() != ui::ModalResult::OK) {
            return false;
        }
        // Reached only after OK, so a cancelled dialog leaves the stored answers unchanged.
        speichereAntworten(*dialog, true);
    }
    OP_S_Objektart =
        TDmBasis::Mapping_Objektart_Liegenschaftszinssatz(dialog->Eingabe("CB_Objektart"));
    // Repeated because the dialog's answer has just replaced the type: when Get_WTE holds, "ETW"
    // wins over whatever was chosen or stored.
    if (modul.Get_WTE(ida)) {
        OP_S_Objektart = "ETW";
    }
    OP_L_AnzahlWG = dialog->Eingabe("Edit_WE");
    OP_L_GAnteil = dialog->Eingabe("Edit_GAnt");
    return true;
}

// Relies on OP_S_Objektart, so LZS_ermitteln has to run first. Types other than "GGO" need no
// commercial data and succeed at once; for "GGO" the first value that cannot be read shows its
// notice and ends with false.
bool TKVA_Class::Gewerbedaten_ermitteln() {
    if (OP_S_Objektart != "GGO") {
        return true;
    }
    auto& modul = modulA();
    const int idg = alsGanzzahl(P_IDG);
    if (!modul.Get_Gewerbeflaeche(idg, OP_L_Gewerbeflaeche)) {
        Hinweis(hinweis::kWohnflaeche);
        return false;
    }
    if (!modul.Get_Reinertragsanteil_gewerbe_prozent(idg, OP_L_Reinertragsanteilgewerbeprozent)) {
        Hinweis(hinweis::kReinertragsanteil);
        return false;
    }
    if (!modul.Get_Wohnflaeche_W(idg, OP_L_Wohnflaeche_W)) {
        Hinweis(hinweis::kWohnflaeche);
        return false;
    }
    return true;
}

} // namespace kva::session
