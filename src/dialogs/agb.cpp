/*
 * Puts a notice with two links and a Yes/No choice on the screen. The constructor stores the two
 * addresses and builds the form, whose link handlers read them at the click. linkAdresse finds the
 * same addresses by the names of the link controls, and ShowModal hands on the backend's result
 * unchanged.
 */
#include "dialogs/agb.h"

#include "common/error.h"
#include "logging/nxLogging.h"
#include "ports/shell.h"
#include "ui/backend.h"

namespace kva::dialogs {

namespace {

const char* const kLinkNutzungsbedingungen = "Link_Nutzungsbedingungen";
const char* const kLinkDatenschutz = "Link_Datenschutzrichtlinien";

// A failure is only logged: the notice stays open and the user can still answer or click again.
void oeffneImBrowser(const std::string& adresse) {
    if (!platform::openUrl(adresse)) {
        log::error("TFormAGB", "Die Adresse " + adresse + " konnte nicht geöffnet werden.");
    }
}

} // namespace

TFormAGB::TFormAGB(std::string nutzungsbedingungenAdresse, std::string datenschutzAdresse)
    : nutzungsbedingungen_(std::move(nutzungsbedingungenAdresse)),
      datenschutz_(std::move(datenschutzAdresse)) {
    build();
}

void TFormAGB::build() {
    form_.name = "TFormAGB";
    form_.caption = "Nutzungsbedingungen / Datenschutzrichtlinien";
    form_.stayOnTop = true;
    form_.centredOnScreen = true;
    form_.clientWidth = 432;
    form_.clientHeight = 108;
    form_.add(ui::ControlKind::Label, "Label1", 8, 8, 170, 13,
              "Nach Ihrer letzten Anerkennung der");
    // Links are drawn blue and underlined by every backend.
    // The pieces of the first line as wide as their texts in MS Sans Serif at every dpi.
    ui::Control& nutzung = form_.add(ui::ControlKind::LinkLabel, kLinkNutzungsbedingungen, 179, 8,
                                     108, 13, "Nutzungsbedingungen");
    // The handler captures this and not a copy of the address, so the object must stay in place
    // while the form is in use.
    nutzung.onClick = [this] { oeffneImBrowser(nutzungsbedingungen_); };
    // The line's pieces follow each other closely: the first link ends at 179 + 108 = 287 and this
    // label starts at 289. A changed text needs new widths and positions for what follows it.
    form_.add(ui::ControlKind::Label, "Label2", 289, 8, 19, 13, "und");
    ui::Control& datenschutz = form_.add(ui::ControlKind::LinkLabel, kLinkDatenschutz, 310, 8, 112,
                                         13, "Datenschutzrichtlinien");
    datenschutz.onClick = [this] { oeffneImBrowser(datenschutz_); };
    form_.add(ui::ControlKind::Label, "Label3", 8, 26, 410, 26,
              "sind diese geändert worden. Bitte lesen Sie sich diese erneut durch und bestätigen "
              "Sie, dass Sie die geänderten Bedingungen und Richtlinien anerkennen.");
    form_.add(ui::ControlKind::Panel, "Panel1", 0, 67, 432, 41);
    ui::Control& ja =
        form_.add(ui::ControlKind::Button, "BitBtn_Ja", 262, 8, 75, 25, "&Ja", "Panel1");
    ja.modalResult = ui::ModalResult::Yes;
    ja.isDefault = true;
    ui::Control& nein =
        form_.add(ui::ControlKind::Button, "BitBtn_Nein", 345, 8, 75, 25, "&Nein", "Panel1");
    // No rather than Cancel, so that a caller can tell a refusal from the close box.
    nein.modalResult = ui::ModalResult::No;
    nein.isCancel = true;
}

const std::string& TFormAGB::linkAdresse(const std::string& link) const {
    if (link == kLinkNutzungsbedingungen) {
        return nutzungsbedingungen_;
    }
    if (link == kLinkDatenschutz) {
        return datenschutz_;
    }
    // An unknown name throws, as there is no address a reference could be returned to.
    throw KvaError("Das Fenster \"TFormAGB\" hat keinen Verweis \"" + link + "\".");
}

ui::ModalResult TFormAGB::ShowModal() {
    return ui::backend().showModal(form_);
}

} // namespace kva::dialogs
