#include "dialogs/OBS.h"

#include "common/text.h"
#include "settings/web_einstellungen.h"
#include "ui/backend.h"

namespace kva::dialogs {

namespace {

// The header text of the post as the shop's checkout page has always received it.
const char* const kKassenKopf = "Content-Type: application/x-www-form-urlencoded\n\r";

} // namespace

TForm_OBS::TForm_OBS() {
    build();
}

void TForm_OBS::build() {
    form_.name = "TForm_OBS";
    form_.caption = "Tolvern Online-Bewertungs-Service";
    form_.clientWidth = 1019;
    form_.clientHeight = 723;
    form_.add(ui::ControlKind::Browser, kBrowser, 0, 0, 1019, 682);
    form_.add(ui::ControlKind::Panel, "Panel_Buttons", 0, 682, 1019, 41);
    ui::Control& ok =
        form_.add(ui::ControlKind::Button, "OKBtn", 855, 8, 75, 25, "&OK", "Panel_Buttons");
    ok.modalResult = ui::ModalResult::OK;
    ok.isDefault = true;
    ui::Control& abbrechen = form_.add(ui::ControlKind::Button, "CancelBtn", 936, 8, 75, 25,
                                       "&Abbrechen", "Panel_Buttons");
    abbrechen.modalResult = ui::ModalResult::Cancel;
    abbrechen.isCancel = true;
    form_.onShow = [this] { FormShow(); };
}

std::vector<std::pair<std::string, std::string>> TForm_OBS::kassenfelder() const {
    return {{"email", email},
            {"passwort", passwort},
            {"postleitzahl", postleitzahl},
            {"ort", ort},
            {"strasse", strasse},
            {"hausnummer", hausnummer},
            {"objektart", objektart},
            {"nutzungsart", nutzungsart},
            {"erbbaurecht", erbbaurecht},
            {"baujahr", baujahr},
            {"wohnflaeche", wohnflaeche},
            {"grundstuecksflaeche", grundstuecksflaeche},
            {"tolvernSoftwareUid", objektkennung}};
}

void TForm_OBS::FormShow() {
    const auto browser = ui::backend().browser(form_, kBrowser);
    if (!URL.empty()) {
        browser->navigate(URL);
    } else {
        // Every value percent-encoded, so that "&" or "=" in an address stays inside its field.
        browser->post(shopWebAdresse(kKassePfad), text::formUrlEncode(kassenfelder()), kKassenKopf);
    }
    form_.focused = kBrowser;
}

ui::ModalResult TForm_OBS::ShowModal() {
    return ui::backend().showModal(form_);
}

} // namespace kva::dialogs
