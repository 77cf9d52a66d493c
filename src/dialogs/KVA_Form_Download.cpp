#include "dialogs/KVA_Form_Download.h"

#include <algorithm>
#include <cmath>

#include "common/error.h"
#include "dialogs/symbole.h"
#include "ui/backend.h"

namespace kva::dialogs {
namespace {

const char* const kGrid = "VirtualStringTree1";
const char* const kBild = "Image1";
const char* const kTimer = "Timer1";

// Accepts a whole number and returns it in plain decimal form, so " 7" and "007" both become "7".
// "12a" fails because only two of its three characters are read; empty and overflowing input makes
// stoll throw, and all these cases end in the same KvaError.
std::string alsZeilenId(const std::string& IDNode) {
    try {
        std::size_t gelesen = 0;
        const long long id = std::stoll(IDNode, &gelesen);
        if (gelesen == IDNode.size()) {
            return std::to_string(id);
        }
    } catch (const std::exception&) {
    }
    throw KvaError("'" + IDNode + "' ist kein gültiger Integerwert");
}

} // namespace

TKVA_Form_Download::TKVA_Form_Download() {
    build();
}

TKVA_Form_Download::~TKVA_Form_Download() {
    // Runs while form_ still exists, since members are destroyed only after the destructor's body.
    ui::backend().destroy(form_);
}

void TKVA_Form_Download::build() {
    form_.name = "TKVA_Form_Download";
    form_.caption = "Downloads";
    form_.clientWidth = 650;
    form_.clientHeight = 235;
    ui::Control& grid = form_.add(ui::ControlKind::Grid, kGrid, 0, 0, 650, 196);
    grid.readOnly = true;
    grid.columns = {{"Status", 47, -1, true}, {"Produktname", 114}, {"Aktenzeichen", 98},
                    {"Kaufdatum", 83},        {"Speicherort", 193}, {"Fortschritt", 90}};
    // By the row's state: 0 not downloaded, 1 downloaded.
    grid.images = {symbole::nichtHeruntergeladen(kSymbolGroesse),
                   symbole::heruntergeladen(kSymbolGroesse)};
    grid.onAfterCellPaint = [this](ui::Canvas& canvas, std::size_t row, int column,
                                   const ui::CellRect& zelle) {
        if (column == kFortschrittSpalte && row < zeilen_.size()) {
            zeichneFortschritt(canvas, zeilen_[row].Percent, zelle);
        }
    };
    form_.add(ui::ControlKind::Panel, "Panel_X1", 0, 196, 650, 39);
    ui::Control& bild = form_.add(ui::ControlKind::Image, kBild, 8, 7, 25, 25, {}, "Panel_X1");
    bild.onMouseMove = [this] { zeigeHinweis(); };
    bild.images = {symbole::information(25)};
    ui::Control& ok =
        form_.add(ui::ControlKind::Button, "Button_OK1", 486, 7, 75, 25, "&OK", "Panel_X1");
    ok.modalResult = ui::ModalResult::OK;
    ok.isDefault = true;
    form_.add(ui::ControlKind::Button, "BitBtn_Std_Help1", 567, 7, 75, 25, "&Hilfe", "Panel_X1");
    ui::Timer& timer = form_.timer(kTimer);
    timer.intervalMs = 1000;
    timer.onTimer = [this] { Timer1Timer(); };
    form_.onShow = [this] { form_.timer(kTimer).enabled = true; };
}

ui::ModalResult TKVA_Form_Download::ShowModal() {
    return ui::backend().showModal(form_);
}

void TKVA_Form_Download::addToVST(const std::string& IDNode, const std::string& Aktenzeichen,
                                  const std::string& Bezeichnung, const std::string& Speicherort,
                                  const std::string& Kaufdatum) {
    TOMeineDatenDownload zeile;
    // The only step that rejects input comes before anything is appended, so a bad id leaves data
    // and grid unchanged.
    zeile.IDN = alsZeilenId(IDNode);
    zeile.Aktenzeichen = Aktenzeichen;
    zeile.Bezeichnung = Bezeichnung;
    zeile.Speicherort = Speicherort;
    zeile.Kaufdatum = Kaufdatum;
    zeilen_.push_back(std::move(zeile));
    // The blank row has to exist first, because zeigeZeile accesses it by index.
    form_.control(kGrid).rows.emplace_back();
    zeigeZeile(zeilen_.size() - 1);
}

// Updates the first entry with this id and does nothing if there is none. Ids are compared as text
// with the form alsZeilenId produced, so the caller passes "7", not "007". The unnamed parameters
// are ignored.
void TKVA_Form_Download::updateNode(const std::string& IDNode, const std::string&,
                                    const std::string&, const std::string& Speicherort,
                                    const std::string&, int Status) {
    for (std::size_t i = 0; i < zeilen_.size(); ++i) {
        if (zeilen_[i].IDN != IDNode) {
            continue;
        }
        zeilen_[i].Status = Status;
        // There are no intermediate steps here: status 1 means 100 percent, every other status 0.
        zeilen_[i].Percent = Status == 1 ? 100 : 0;
        // An empty location means no news and keeps the one already known.
        if (!Speicherort.empty()) {
            zeilen_[i].Speicherort = Speicherort;
        }
        zeigeZeile(i);
        return;
    }
}

bool TKVA_Form_Download::hatZeile(const std::string& IDN) const {
    for (const auto& zeile : zeilen_) {
        if (zeile.IDN == IDN) {
            return true;
        }
    }
    return false;
}

// The grid's row shows the row object: the state image, four texts, the progress cell drawn.
void TKVA_Form_Download::zeigeZeile(std::size_t index) {
    const TOMeineDatenDownload& zeile = zeilen_[index];
    ui::GridRow& row = form_.control(kGrid).rows[index];
    row.cells = {"", zeile.Bezeichnung, zeile.Aktenzeichen, zeile.Kaufdatum, zeile.Speicherort, ""};
    row.cellImages = {zeile.Status, -1, -1, -1, -1, -1};
    row.tag = static_cast<std::int64_t>(index);
}

// Draws a framed bar and centres the percentage over the cell. In a cell from 0 to 90, 100 percent
// gives an end of 88, a frame from 1 to 88 and a filling from 3 to 86. The text comes last so that
// the bar does not cover it.
void TKVA_Form_Download::zeichneFortschritt(ui::Canvas& canvas, int Percent,
                                            const ui::CellRect& zelle) {
    const int breite = zelle.right - zelle.left;
    // Round half to even, as the host platform's rounding does.
    const int ende = zelle.left + static_cast<int>(std::nearbyint(Percent / 100.0 * (breite - 2)));
    const ui::CellRect balken{zelle.left + 1, zelle.top + 1, ende, zelle.bottom - 1};
    canvas.frameRect(balken, kRahmenFarbe);
    canvas.fillRect({balken.left + 2, balken.top + 2, balken.right - 2, balken.bottom - 2},
                    kBalkenFarbe);
    const std::string text = std::to_string(Percent) + " %";
    canvas.textOut(zelle.left + breite / 2 - canvas.textWidth(text) / 2,
                   zelle.top + (zelle.bottom - zelle.top) / 2 - canvas.textHeight(text) / 2, text,
                   0x000000);
}

std::vector<std::string> TKVA_Form_Download::nichtHeruntergeladen() const {
    std::vector<std::string> namen;
    for (std::size_t i = 0; i < zeilen_.size(); ++i) {
        const TOMeineDatenDownload& zeile = zeilen_[i];
        // A repeat after a cut-off answer adds the product's row again: the later row decides.
        const bool wiederholt = std::any_of(zeilen_.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                            zeilen_.end(), [&](const TOMeineDatenDownload& z) {
                                                return z.Bezeichnung == zeile.Bezeichnung &&
                                                       z.Aktenzeichen == zeile.Aktenzeichen &&
                                                       z.Kaufdatum == zeile.Kaufdatum;
                                            });
        if (zeile.Status == 1 || wiederholt ||
            std::find(namen.begin(), namen.end(), zeile.Bezeichnung) != namen.end()) {
            continue;
        }
        namen.push_back(zeile.Bezeichnung);
    }
    return namen;
}

std::string TKVA_Form_Download::hinweisText() const {
    const std::string verlassen = "\r\nSie können den Download nun mit „OK“ verlassen.";
    const std::vector<std::string> fehlend = nichtHeruntergeladen();
    if (fehlend.empty()) {
        return "Der Download der Daten ist erfolgreich beendet.      Die Dateien stehen nun im "
               "Register \"Originaldokumente\" des Dokumentenmanagers zur Verfügung!" +
               verlassen;
    }
    std::string text = "Folgende Produkte konnten nicht heruntergeladen werden: ";
    for (std::size_t i = 0; i < fehlend.size(); ++i) {
        text += (i == 0 ? "" : ", ") + fehlend[i];
    }
    text += ". Sie können später erneut heruntergeladen werden.";
    if (fehlend.size() < zeilen_.size()) {
        text += "      Die übrigen Dateien stehen nun im Register \"Originaldokumente\" des "
                "Dokumentenmanagers zur Verfügung!";
    }
    return text + verlassen;
}

void TKVA_Form_Download::Timer1Timer() {
    zeigeHinweis();
    // Switching the timer off after its first tick makes the automatic tip appear only once per
    // showing.
    form_.timer(kTimer).enabled = false;
}

// Mouse movement calls this in quick succession, so a deadline kHinweisDauerMs ahead suppresses
// repeats. The steady clock keeps that interval right even if the system time is changed.
void TKVA_Form_Download::zeigeHinweis() {
    const auto jetzt = std::chrono::steady_clock::now();
    if (jetzt < hinweisBis_) {
        return; // a tip is still shown
    }
    hinweisBis_ = jetzt + std::chrono::milliseconds(kHinweisDauerMs);
    ui::backend().showBalloon(form_, kBild, "", hinweisText());
}

} // namespace kva::dialogs
