#pragma once
// The missing-data dialog: asks for the facts of the property the host's data does not supply
// (object type, attachment, fittings, number of units, floor, modernisation, lift, garden).
#include <string>

#include "ui/form.h"

namespace kva::dialogs {

class TForm_AuswahlFehlenderDaten {
public:
    TForm_AuswahlFehlenderDaten();

    int Art = 0;                     // mode: which inputs are shown and checked
    int DL = 0;                      // service code
    bool MFH = false;                // multi-family house: units label without commerce
    bool DialogAnzeige = false;      // set once the dialog prepared itself
    bool WESonstADVorhanden = false; // number of units known: mode 35 hides its input
    std::string NHKModell;           // "M_2010" or "M_2000"

    ui::Form& form() { return form_; }
    ui::Control& control(const std::string& name) { return form_.control(name); }
    // Prepares the dialog at its first showing and shows it modally.
    ui::ModalResult ShowModal();
    // The text an input shows: its text, or for a list the selected entry.
    std::string Eingabe(const std::string& name) const;
    // Puts a text into an input without showing the dialog.
    void setzeEingabe(const std::string& name, const std::string& text);

private:
    void build();
    void vorbereiten();
    void modusAnwenden();
    void ausrichten();
    void dienstleistungAnwenden();
    void zeigeZeile(const std::string& zeile, bool sichtbar);
    // The capitalisation rate of a mixed-use object needs its commercial share.
    bool gewerbeanteilGefragt() const;
    void gewerbeanteilAnwenden();
    bool pruefen();
    void meldung(const std::string& text, const std::string& fokus);

    ui::Form form_;
};

} // namespace kva::dialogs
