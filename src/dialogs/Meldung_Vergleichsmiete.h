#pragma once
// The confirmation window of the comparable rent: what the rent refers to, the question of the
// purchase, and whether the rent is to overwrite the host's input field.
#include <string>

#include "ui/form.h"

namespace kva::dialogs {

class TForm_MeldungVergleichsmiete {
public:
    TForm_MeldungVergleichsmiete();

    ui::Form& form() { return form_; }
    // Adds a line below the explanation.
    void ZeileAnhaengen(const std::string& zeile);
    // OK for "&Ja"; "&Nein" and closing the window give Cancel.
    ui::ModalResult ShowModal();
    bool Ueberschreiben() const { return form_.control("CheckBox_Ueberschreiben").checked; }

private:
    ui::Form form_;
};

} // namespace kva::dialogs
