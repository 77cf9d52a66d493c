/*
 * Shows a TForm_Progress for as long as the object lives; with zeigen false form_ stays empty,
 * which is why the destructor tests it.
 */
#include "shop/marktdaten_fortschritt.h"

#include "ui/progress_window.h"

namespace kva::shop {

Fortschrittsanzeige::Fortschrittsanzeige(bool zeigen, const std::string& text) {
    if (!zeigen) {
        return;
    }
    form_ = std::make_unique<ui::TForm_Progress>();
    form_->s_Text = text;
    form_->Show();
    form_->Form_Aktivieren();
}

Fortschrittsanzeige::~Fortschrittsanzeige() {
    if (form_) {
        form_->Close();
    }
}

} // namespace kva::shop
