#pragma once
// TForm_OBS: the shop's online valuation inside an embedded browser. When shown it opens the
// object's valuation page, or, without one, posts the object's data to the shop's checkout page;
// the user completes the valuation on the shop's pages and closes with OK or Abbrechen.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/browser.h"
#include "ui/form.h"

namespace kva::dialogs {

class TForm_OBS {
public:
    static constexpr const char* kKassePfad = "/QZKorvana/faces/direkt_kasse_extern.xhtml";
    static constexpr const char* kBrowser = "WebBrowser1";

    TForm_OBS();
    ui::Form& form() { return form_; }
    ui::ModalResult ShowModal();

    // The form data of the checkout post, in the shop's order (values as UTF-8 texts).
    std::vector<std::pair<std::string, std::string>> kassenfelder() const;

    std::string email, passwort, postleitzahl, ort, strasse, hausnummer, objektart, nutzungsart,
        erbbaurecht, baujahr, wohnflaeche, grundstuecksflaeche, objektkennung, URL;
    // After ShowModal: why the checkout's answer did not arrive although the post may have
    // reached the shop; empty when it came or no post was sent.
    std::string kasseOhneAntwort;

private:
    void build();
    void FormShow();
    void anordnen();

    ui::Form form_;
    // Held past the window, so that what became of the checkout can still be asked.
    std::shared_ptr<ui::Browser> browser_;
};

} // namespace kva::dialogs
