#pragma once
// The land-value dialog: the user picks the land value of one partial area of the procedure or
// types one in.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/form.h"

namespace kva::dialogs {

struct Teilflaeche {
    std::string BEZEICHNUNG;
    std::optional<double> ANGEP_BW; // €/m²
    std::int64_t ID = 0;
};

struct BodenwertWahl {
    enum class Art { Abbrechen, Teilflaeche, FreieEingabe };
    Art art = Art::Abbrechen;
    std::int64_t teilflaecheID = 0; // Art::Teilflaeche
    std::string freieEingabe;       // Art::FreieEingabe: the typed text
};

class TFormBW_TF {
public:
    explicit TFormBW_TF(std::vector<Teilflaeche> teilflaechen);
    ui::Form& form() { return form_; }
    // Shows the dialog modally and returns what the user chose.
    BodenwertWahl ShowModal();
    // The choice the form's current state stands for after it closed with result.
    BodenwertWahl wahl(ui::ModalResult result) const;

private:
    void build();
    void updateEnabled();

    std::vector<Teilflaeche> teilflaechen_;
    ui::Form form_;
};

// Text of a land value in the grid: thousands separators and two decimals ("#,##0.00").
std::string formatBodenwertAnzeige(double value);

} // namespace kva::dialogs
