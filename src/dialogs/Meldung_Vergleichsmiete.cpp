#include "dialogs/Meldung_Vergleichsmiete.h"

#include "ui/backend.h"

namespace kva::dialogs {

namespace {

constexpr std::uint32_t kGelb = 0x00FFFF; // 0xBBGGRR
// The text area holds its two lines and the question of two more (the price and the hint), with
// a line to spare for wrapping, so that the user sees the price before pressing "Ja".
constexpr int kTextHoehe = 73;
constexpr int kMehr = kTextHoehe - 53;

} // namespace

TForm_MeldungVergleichsmiete::TForm_MeldungVergleichsmiete() {
    using ui::ControlKind;
    form_.name = "TForm_MeldungVergleichsmiete";
    form_.caption = "Vergleichsmiete";
    form_.stayOnTop = true;
    form_.clientWidth = 526;
    form_.clientHeight = 118 + kMehr;
    ui::Control& memo = form_.add(ControlKind::Memo, "Memo_Text", 0, 0, 521, kTextHoehe,
                                  "Die Vergleichsmieten aus dem Korvana beziehen sich auf eine 70 "
                                  "m² große Wohnung im 1. OG eines \nMehrfamilienhauses mit 10 "
                                  "Wohneinheiten.");
    memo.readOnly = true;
    memo.color = kGelb;
    form_
        .add(ControlKind::CheckBox, "CheckBox_Ueberschreiben", 8, 56 + kMehr, 200, 17,
             "Vergleichsmiete überschreiben")
        .checked = true;
    ui::Control& ja = form_.add(ControlKind::Button, "Button_Ja", 362, 84 + kMehr, 75, 25, "&Ja");
    ja.modalResult = ui::ModalResult::OK;
    ja.isDefault = true;
    ui::Control& nein =
        form_.add(ControlKind::Button, "Button_Nein", 443, 84 + kMehr, 75, 25, "&Nein");
    nein.modalResult = ui::ModalResult::Cancel;
    nein.isCancel = true;
}

void TForm_MeldungVergleichsmiete::ZeileAnhaengen(const std::string& zeile) {
    // The form's texts end their lines with "\n" alone; the flows' texts bring "\r\n".
    std::string text = zeile;
    std::erase(text, '\r');
    form_.control("Memo_Text").text += "\n" + text;
}

ui::ModalResult TForm_MeldungVergleichsmiete::ShowModal() {
    // Folds every result other than OK into Cancel, so callers have just two cases to handle.
    const ui::ModalResult ergebnis = ui::backend().showModal(form_);
    return ergebnis == ui::ModalResult::OK ? ergebnis : ui::ModalResult::Cancel;
}

} // namespace kva::dialogs
