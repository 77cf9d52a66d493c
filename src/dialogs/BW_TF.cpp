#include "dialogs/BW_TF.h"

#include <cmath>

#include "common/locale.h"
#include "ui/backend.h"

namespace kva::dialogs {
namespace {

const char* const kTeilflaeche = "RB_Teilflaeche";
const char* const kFreieEingabe = "RB_FreieEingabe";
const char* const kGrid = "Grid_Teilflaechen";
const char* const kEdit = "Edit_Bodenwert";

} // namespace

std::string formatBodenwertAnzeige(double value) {
    const Locale& locale = Locale::current();
    std::string fixed = locale.formatFixed(std::fabs(value), 2);
    const std::size_t point = fixed.find(locale.decimalSeparator);
    std::string whole = fixed.substr(0, point);
    for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) {
        whole.insert(static_cast<std::size_t>(i), 1, locale.thousandsSeparator);
    }
    return (value < 0 ? "-" : "") + whole + fixed.substr(point);
}

TFormBW_TF::TFormBW_TF(std::vector<Teilflaeche> teilflaechen)
    : teilflaechen_(std::move(teilflaechen)) {
    build();
}

void TFormBW_TF::build() {
    form_.name = "TFormBW_TF";
    form_.caption = "Bodenwert auswählen";
    form_.stayOnTop = true;
    form_.clientWidth = 300;
    form_.clientHeight = 310;
    ui::Control& teil = form_.add(ui::ControlKind::RadioButton, kTeilflaeche, 8, 8, 280, 17,
                                  "Bodenwert einer Teilfläche verwenden");
    teil.group = "Bodenwert";
    teil.checked = true;
    teil.onClick = [this] { updateEnabled(); };
    ui::Control& grid = form_.add(ui::ControlKind::Grid, kGrid, 8, 30, 280, 150);
    grid.readOnly = true;
    // The value's header needs 110 in the dialog's font; both fit beside a vertical scroll bar.
    grid.columns = {{"Teilfläche", 148}, {"angep. BW [€/m²]", 110}};
    for (const Teilflaeche& t : teilflaechen_) {
        ui::GridRow row;
        // The name column is 25 characters wide; the full name stays in the record.
        row.cells = {t.BEZEICHNUNG, t.ANGEP_BW ? formatBodenwertAnzeige(*t.ANGEP_BW) : ""};
        row.tag = t.ID;
        grid.rows.push_back(std::move(row));
    }
    grid.itemIndex = grid.rows.empty() ? -1 : 0;
    ui::Control& frei = form_.add(ui::ControlKind::RadioButton, kFreieEingabe, 8, 190, 280, 17,
                                  "Freie Eingabe als Bodenwert verwenden");
    frei.group = "Bodenwert";
    frei.onClick = [this] { updateEnabled(); };
    form_.add(ui::ControlKind::Edit, kEdit, 8, 212, 100, 21);
    form_.add(ui::ControlKind::Label, "Label_Einheit", 114, 215, 40, 13, "€/m²");
    ui::Control& ok = form_.add(ui::ControlKind::Button, "OKBtn", 130, 270, 75, 25, "OK");
    ok.modalResult = ui::ModalResult::OK;
    ok.isDefault = true;
    ui::Control& cancel =
        form_.add(ui::ControlKind::Button, "CancelBtn", 213, 270, 75, 25, "&Abbrechen");
    cancel.modalResult = ui::ModalResult::Cancel;
    cancel.isCancel = true;
    updateEnabled();
}

void TFormBW_TF::updateEnabled() {
    form_.control(kEdit).enabled = form_.control(kFreieEingabe).checked;
}

// Any result but OK leaves the default, Art::Abbrechen. The typed text is returned unparsed, and
// teilflaecheID stays 0 when no valid row is selected, as with an empty list.
BodenwertWahl TFormBW_TF::wahl(ui::ModalResult result) const {
    BodenwertWahl wahl;
    if (result != ui::ModalResult::OK) {
        return wahl;
    }
    if (form_.control(kFreieEingabe).checked) {
        wahl.art = BodenwertWahl::Art::FreieEingabe;
        wahl.freieEingabe = form_.control(kEdit).text;
        return wahl;
    }
    const ui::Control& grid = form_.control(kGrid);
    wahl.art = BodenwertWahl::Art::Teilflaeche;
    if (grid.itemIndex >= 0 && grid.itemIndex < static_cast<int>(grid.rows.size())) {
        wahl.teilflaecheID = grid.rows[static_cast<std::size_t>(grid.itemIndex)].tag;
    }
    return wahl;
}

BodenwertWahl TFormBW_TF::ShowModal() {
    return wahl(ui::backend().showModal(form_));
}

} // namespace kva::dialogs
