// TKVA_Form_Main: the order of mode 1 with the duplicate question, the delivery states of the
// purchase, and the land-register page's validation.
#include <algorithm>
#include <exception>
#include <optional>

#include "common/text.h"
#include "dialogs/KVA_Form_Main.h"
#include "dialogs/KVA_Form_Main_namen.h"
#include "logging/nxLogging.h"
#include "ui/backend.h"

namespace kva::dialogs {

using namespace kartenfenster;

namespace {

constexpr int kMaxValidierungsLaeufe = 3;
const char* const kValidierungOhneAntwort =
    "Die Angaben zum Grundbuchauszug konnten nicht geprüft werden, da die Seite des "
    "Korvanaportals nicht geantwortet hat.\r\nBitte prüfen Sie die Angaben im Register "
    "\"Grundbuchauszug\" und bestellen Sie erneut.";

// lieferbar is only ever set to true, never cleared, so the caller can pass the same flag for
// several products and learn whether one of them is ready. A missing state matches neither test
// and gets the support text.
std::string lieferText(const std::optional<shop::status>& wert, bool& lieferbar) {
    if (wert == shop::status::OK || wert == shop::status::DATEN_VORHANDEN) {
        lieferbar = true;
        return "Sofort lieferbar";
    }
    if (wert == shop::status::OFFLINE_RECHERCHE) {
        return "Lieferbar in 1-2 Werktagen";
    }
    return "Bitte an den Support wenden!";
}

} // namespace

// The button calls this with true, the validation timer with false once the page has accepted the
// entries. OK is disabled first so that a second click cannot start another order while this one
// is running.
void TKVA_Form_Main::BestellungAusloesen(bool mitValidierung) {
    form_.control(kOK).enabled = false;
    try {
        bestelle(mitValidierung);
        // The button stays off only while the land-register page validates the entries.
        form_.control(kOK).enabled = !progressFormGrundbuchValidation;
    } catch (const std::exception& e) {
        // The window's own error handling: the text in an error box, the window stays open.
        log::error("BestellungAusloesen", e.what());
        form_.control(kOK).enabled = true;
        ui::showMessage(ui::MessageKind::Error, "Fehler", e.what());
    }
}

void TKVA_Form_Main::bestelle(bool mitValidierung) {
    const shop::dienstleistungWSListe produkte = getCheckedProducts();
    if (produkte.empty() || !fObject) {
        return;
    }
    for (const auto& produkt : produkte) {
        if (!fObject->CheckDoppelbestellungen(produkt->idservice.value_or(""))) {
            continue;
        }
        if (ui::showMessage(ui::MessageKind::Question, "Bestätigung",
                            "Sie haben zu dieser Objektadresse mindestens ein Produkt aus ihrem "
                            "Warenkorb mit den gleichen Angaben gekauft.\r\nMöchten sie den Kauf "
                            "trotzdem fortsetzen?\r\nDurch den erneuten Kauf enstehen für Sie "
                            "zusätzliche Kosten!",
                            ui::MessageButtons::OKCancel) != ui::ModalResult::OK) {
            return;
        }
        break;
    }
    if (mitValidierung) {
        for (const auto& produkt : produkte) {
            if (name(*produkt) != kGrundbuchauszug) {
                continue;
            }
            progressFormGrundbuchValidation = std::make_unique<ui::TForm_Progress>();
            progressFormGrundbuchValidation->s_Text = "Validiere Eingaben ...";
            progressFormGrundbuchValidation->Show();
            progressFormGrundbuchValidation->Form_Aktivieren();
            startGrundbuchValidation(produkt.get());
            return;
        }
    }
    ui::TForm_Progress fortschritt;
    fortschritt.s_Text = "Kaufe ausgewählte Produkte ...";
    fortschritt.Show();
    fortschritt.Form_Aktivieren();
    log::info("kaufeKartenprodukte");
    shop::dienstleistungWSListe kauf = produkte;
    if (fObject->kaufeKartenprodukte(kauf)) {
        // What the shop sold is recorded before a status query can fail; a product whose
        // status is not known yet is completed by the next download check.
        fObject->insertGekaufteProdukte(kauf);
        gekaufte_ = kauf;
        const bool lieferbar = zeigeLieferstatus(kauf, gewaehlteZeilen());
        fortschritt.Close();
        ui::Control& download = form_.control(kStartDownload);
        download.enabled = lieferbar;
        if (lieferbar) {
            ui::backend().showBalloon(
                form_, kStartDownload, "",
                "Der Download der verfügbaren Produkte kann jetzt angestoßen werden.");
        }
    }
    fortschritt.Close();
}

std::vector<std::size_t> TKVA_Form_Main::gewaehlteZeilen() const {
    std::vector<std::size_t> gewaehlt;
    for (std::size_t i = 0; i < zeilen_.size() && i < kartenprodukte_.size(); ++i) {
        if (zeilen_[i].Checked) {
            gewaehlt.push_back(i);
        }
    }
    return gewaehlt;
}

// Puts each bought product's delivery text into its row; true when one can be delivered now.
// The answer lists the products in the order they were bought, so the rows are taken in that
// order; an answer of another length is matched by name.
bool TKVA_Form_Main::zeigeLieferstatus(const shop::dienstleistungWSListe& kauf,
                                       const std::vector<std::size_t>& gekaufteZeilen) {
    bool lieferbar = false;
    ui::Control& grid = form_.control(kGrid);
    const auto zeige = [&](std::size_t zeile, const std::string& text) {
        zeilen_[zeile].Status = text;
        grid.rows[zeile].cells[4] = text;
    };
    for (std::size_t k = 0; k < kauf.size(); ++k) {
        const auto antwort = fObject->lieferstatus(*kauf[k]);
        const std::string text = lieferText(antwort ? antwort->status : std::nullopt, lieferbar);
        if (kauf.size() == gekaufteZeilen.size()) {
            zeige(gekaufteZeilen[k], text);
            continue;
        }
        for (std::size_t i = 0; i < zeilen_.size(); ++i) {
            if (zeilen_[i].Bezeichnung == name(*kauf[k])) {
                zeige(i, text);
            }
        }
    }
    return lieferbar;
}

// The land-register page checks its order details itself: its form is submitted and the page
// answers with a script error that the validation timer reads.
void TKVA_Form_Main::startGrundbuchValidation(const shop::dienstleistungWS* produkt) {
    if (!produkt) {
        return;
    }
    // Every order has its own looks at the page and waits for the page's new verdict.
    zaehlerTimerDurchlauf_ = 0;
    meldungen_.clear();
    for (const ui::Control* seite : seiten(kPcKonfig)) {
        if (seite->text != kGrundbuchauszug) {
            continue;
        }
        std::vector<std::string> browser;
        for (const auto& c : form_.controls) {
            if (c->parent == seite->name && text::containsIgnoreCase(c->name, "WB_")) {
                browser.push_back(c->name);
            }
        }
        for (const std::string& name : browser) {
            setzeAktiveSeite(kPcKonfig, *seite);
            // A tab the user never opened has not loaded its page yet.
            pcKonfigChange();
            ui::backend().processMessages();
            const std::shared_ptr<ui::Browser> b = browserVon(name);
            b->refresh();
            b->refresh();
            b->fireFormEvent("form", "onSubmit");
            b->submitForm("form");
            form_.timer(kValidierungsTimer).enabled = true;
        }
    }
}

// Keeps one entry per browser, overwritten by each newer verdict. A message that is neither
// verdict leaves the state as it was, so ordinary script errors do not count as an answer.
void TKVA_Form_Main::scriptFehler(const std::string& browserName, const std::string& errorMessage) {
    auto eintrag = std::find_if(meldungen_.begin(), meldungen_.end(),
                                [&](const auto& e) { return e.first == browserName; });
    if (eintrag == meldungen_.end()) {
        meldungen_.push_back({browserName, {}});
        // push_back may move the elements, so the iterator is taken again from the end.
        eintrag = meldungen_.end() - 1;
    }
    if (text::containsIgnoreCase(errorMessage, "Validierungsfehler")) {
        eintrag->second = {true, true};
    } else if (errorMessage.find("Validierung OK") != std::string::npos) {
        eintrag->second = {true, false};
    }
    log::info("Skriptfehler der Seite: " + errorMessage);
}

// May be called when no progress window is open. The reset matters as much as the closing, because
// BestellungAusloesen keeps OK disabled while the pointer is set.
void TKVA_Form_Main::schliesseValidierungsFortschritt() {
    if (progressFormGrundbuchValidation) {
        progressFormGrundbuchValidation->Close();
        progressFormGrundbuchValidation.reset();
    }
}

void TKVA_Form_Main::timerCheckGrundbuchValidationTimer() {
    ui::Timer& timer = form_.timer(kValidierungsTimer);
    if (zaehlerTimerDurchlauf_ >= kMaxValidierungsLaeufe) {
        // The page never reported: the user hears so and may correct the entries and order
        // again.
        schliesseValidierungsFortschritt();
        timer.enabled = false;
        form_.control(kOK).enabled = true;
        log::error("timerCheckGrundbuchValidationTimer", "Die Seite hat nicht geantwortet.");
        ui::showMessage(ui::MessageKind::Information, form_.caption, kValidierungOhneAntwort);
        return;
    }
    ++zaehlerTimerDurchlauf_;
    log::info("Durchlauf: " + std::to_string(zaehlerTimerDurchlauf_));
    std::string browser;
    for (const ui::Control* seite : seiten(kPcKonfig)) {
        if (seite->text != kGrundbuchauszug) {
            continue;
        }
        for (const auto& c : form_.controls) {
            if (c->parent == seite->name && text::containsIgnoreCase(c->name, "WB_")) {
                browser = c->name;
                setzeAktiveSeite(kPcKonfig, *seite);
                break;
            }
        }
    }
    if (browser.empty() || !angezeigt_ || !browserVon(browser)->hasDocument()) {
        return;
    }
    BrowserMeldung meldung;
    for (const auto& [browserName, m] : meldungen_) {
        if (browserName == browser) {
            meldung = m;
        }
    }
    log::info(std::string("Status Nachricht: ") + (meldung.fMessageReceived ? "True" : "False"));
    log::info(std::string("Status Error: ") + (meldung.fErrorOccured ? "True" : "False"));
    if (!meldung.fMessageReceived) {
        return;
    }
    schliesseValidierungsFortschritt();
    timer.enabled = false;
    if (meldung.fErrorOccured) {
        form_.control(kOK).enabled = true;
        return;
    }
    log::info("BestellungAusloesen");
    BestellungAusloesen(false);
}

} // namespace kva::dialogs
