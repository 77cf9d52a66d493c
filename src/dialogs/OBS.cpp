/*
 * Shows a web page in a modal window above a strip with two buttons. The caller fills the public
 * strings first, then calls ShowModal; the form's show event runs FormShow, which fetches the
 * browser and loads the page or sends the post. After the window closes, ShowModal questions that
 * same browser about the post and lets it go.
 */
#include "dialogs/OBS.h"

#include "common/text.h"
#include "settings/web_einstellungen.h"
#include "ui/backend.h"

namespace kva::dialogs {

namespace {

// The header text of the post as the shop's checkout page has always received it.
const char* const kKassenKopf = "Content-Type: application/x-www-form-urlencoded\n\r";
const char* const kButtonLeiste = "Panel_Buttons";
// Shared by build and anordnen, so that browser and strip fill the window without a gap: 723 - 41
// = 682 is the browser's height.
constexpr int kLeistenHoehe = 41;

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
    form_.add(ui::ControlKind::Panel, kButtonLeiste, 0, 682, 1019, kLeistenHoehe);
    ui::Control& ok =
        form_.add(ui::ControlKind::Button, "OKBtn", 855, 8, 75, 25, "&OK", kButtonLeiste);
    ok.modalResult = ui::ModalResult::OK;
    ok.isDefault = true;
    ui::Control& abbrechen = form_.add(ui::ControlKind::Button, "CancelBtn", 936, 8, 75, 25,
                                       "&Abbrechen", kButtonLeiste);
    abbrechen.modalResult = ui::ModalResult::Cancel;
    abbrechen.isCancel = true;
    // Both handlers capture this, so the object must stay at its address while the form can call
    // them.
    form_.onShow = [this] { FormShow(); };
    form_.onResize = [this] { anordnen(); };
}

// On a screen smaller than the window the browser gives up what is missing; the buttons stay
// at the bottom right.
void TForm_OBS::anordnen() {
    const int breite = form_.clientWidth;
    const int hoehe = form_.clientHeight - kLeistenHoehe;
    ui::Control& browser = form_.control(kBrowser);
    browser.width = breite;
    browser.height = hoehe;
    ui::Control& leiste = form_.control(kButtonLeiste);
    leiste.top = hoehe;
    leiste.width = breite;
    // The offsets repeat build's positions: at width 1019 they give 855 and 936. The tops stay as
    // they are, since they count from the strip.
    form_.control("OKBtn").left = breite - 164;
    form_.control("CancelBtn").left = breite - 83;
}

// A list of pairs keeps this order, which a sorted map would lose. Unset members are listed too,
// with an empty value.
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
    browser_ = ui::backend().browser(form_, kBrowser);
    if (!URL.empty()) {
        browser_->navigate(URL);
    } else {
        // Every value percent-encoded, so that "&" or "=" in an address stays inside its field.
        browser_->post(shopWebAdresse(kKassePfad), text::formUrlEncode(kassenfelder()),
                       kKassenKopf);
    }
    form_.focused = kBrowser;
}

ui::ModalResult TForm_OBS::ShowModal() {
    const ui::ModalResult ergebnis = ui::backend().showModal(form_);
    // browser_ is null if FormShow has not run; with a URL nothing was posted, so there is no
    // answer to ask for.
    if (browser_ && URL.empty()) {
        kasseOhneAntwort = browser_->lostPostAnswer();
    }
    browser_.reset();
    return ergebnis;
}

} // namespace kva::dialogs
