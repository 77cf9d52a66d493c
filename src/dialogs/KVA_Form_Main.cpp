/*
 * Builds and runs one window whose pages, columns and button results depend on a mode number fixed
 * at construction. Each product or download becomes an entry in zeilen_ and a grid row at the same
 * index; in mode 1 that index is also the position in kartenprodukte_, and it links tick,
 * configuration tab and ordered product. setProdukte fills the grid itself, while setDownloads
 * only stores its list and addDownloadsToGrid must follow. Addresses pass through navigiere, which
 * records them in the browser control's text, and FormShow opens the ones recorded before the
 * window was visible. A product tab loads its page when pcKonfigChange first finds it active.
 */
#include "dialogs/KVA_Form_Main.h"
#include "dialogs/KVA_Form_Main_namen.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <random>

#include "common/error.h"
#include "common/text.h"
#include "dialogs/symbole.h"
#include "logging/nxLogging.h"
#include "ports/environment.h"
#include "ui/backend.h"

namespace kva::dialogs {

using namespace kartenfenster;

namespace {

constexpr int kHoeheProzent = 85;
constexpr int kSymbolGroesse = 16;
// "Adresse übernehmen" needs 121 in Tahoma; the button keeps its right edge.
constexpr int kAdressButtonBreite = 125;

std::string zeitstempel() {
    const platform::DateTime t = platform::localNow();
    // Seventeen zero-padded digits from year to millisecond fit the buffer with room for the
    // terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d%03d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second, t.millisecond);
    return text;
}

int zufallszahl(int bis) {
    // Being static, the generator is seeded once and later calls continue its sequence. Both 0 and
    // bis can come out.
    static std::mt19937 generator(std::random_device{}());
    return std::uniform_int_distribution<int>(0, bis)(generator);
}

// One more "0" when fewer than two characters follow the price's first ".".
std::string aufgefuellterPreis(const std::string& preis) {
    const auto punkt = preis.find('.');
    // For "12.5" one character follows the point (4 - 2 - 1), so the result is "12.50". "12.50"
    // and a price without a point, such as "12", come back unchanged.
    if (punkt != std::string::npos && preis.size() - punkt - 1 < 2) {
        return preis + "0";
    }
    return preis;
}

// The page control fills the window above the button bar at the bottom; the configuration area
// and the position page take what the page control gains or loses with the window's height.
void verteileHoehe(ui::Form& form) {
    constexpr int kLeiste = 39;
    const int seiten = form.clientHeight - kLeiste;
    // The difference must be taken before the page control's height is overwritten. With a client
    // height of 884, seiten is 845 and mehr is 345: the tab sheets grow from 472 to 817 and
    // pnlKonfig from 252 to 597, while pnlProdukte is not touched. A low screen makes mehr
    // negative and shrinks the same controls.
    const int mehr = seiten - form.control(kPageControl1).height;
    form.control(kPageControl1).height = seiten;
    form.control("Panel_X1").top = seiten;
    for (const char* name : {kTsProdukte, kTsKonfig, "pnlKonfig", kPcKonfig, kWbKonfig}) {
        form.control(name).height += mehr;
    }
}

} // namespace

TKVA_Form_Main::TKVA_Form_Main(int Mode, KartenSitzung* AOwnerObject, std::string KonfigUrl)
    : fMode(Mode), fObject(AOwnerObject) {
    build();
    const int arbeitsflaeche = ui::backend().workAreaHeight(form_);
    // Adding 99 before the integer division rounds up: a work area of 1001 gives 85085, and the
    // height becomes 851 rather than 850. build has to run first, because verteileHoehe looks its
    // controls up by name.
    form_.clientHeight = (arbeitsflaeche * kHoeheProzent + 99) / 100;
    verteileHoehe(form_);
    KonfigUrl_ = std::move(KonfigUrl);
}

TKVA_Form_Main::~TKVA_Form_Main() {
    // The progress window goes before the form. form_ itself is still alive here, since members
    // are destroyed only after this body.
    schliesseValidierungsFortschritt();
    ui::backend().destroy(form_);
}

// Creates the same controls in each mode and only then lets the mode hide, rename or move them, so
// lookups by name do not depend on the mode. The last argument of add names the parent, which
// seiten later compares. The handlers capture this, so the object must stay at its address while
// form_ can raise events.
void TKVA_Form_Main::build() {
    form_.name = "TKVA_Form_Main";
    form_.caption = "Tolvern-Korvanaportal";
    form_.clientWidth = 548;
    form_.sizeable = true;
    form_.font = {"Tahoma", 8};
    ui::Control& pc = form_.add(ui::ControlKind::PageControl, kPageControl1, 0, 0, 548, 500);
    pc.onChange = [this] { PageControl1Change(); };
    // Creation order decides the page index: seiten collects the sheets in the order of
    // form_.controls and counts hidden ones too. That makes this sheet index 0 and the next one
    // index 1, the values the mode cases below assign.
    ui::Control& produkte = form_.add(ui::ControlKind::TabSheet, kTsProdukte, 0, 0, 540, 472,
                                      "Produktauswahl", kPageControl1);
    ui::Control& konfig = form_.add(ui::ControlKind::TabSheet, kTsKonfig, 0, 0, 540, 472,
                                    "Position ändern", kPageControl1);
    form_.add(ui::ControlKind::Panel, "pnlProdukte", 0, 0, 540, 201, {}, kTsProdukte);
    ui::Control& grid = form_.add(ui::ControlKind::Grid, kGrid, 0, 0, 540, 201, {}, "pnlProdukte");
    grid.onCheck = [this](const std::vector<int>& pfad) {
        // Only the first element of the path is used, because addZeile adds top-level rows without
        // children.
        VirtualStringTree1Checked(static_cast<std::size_t>(pfad.front()));
    };
    grid.onClick = [this] { VirtualStringTree1NodeClick(); };
    form_.add(ui::ControlKind::Panel, "Panel1", 0, 201, 540, 19,
              "Erledigen Sie alle ergänzenden Angaben vor dem Absenden Ihrer Bestellung!",
              kTsProdukte);
    form_.add(ui::ControlKind::Panel, "pnlKonfig", 0, 220, 540, 252, {}, kTsProdukte);
    ui::Control& pcKonfig =
        form_.add(ui::ControlKind::PageControl, kPcKonfig, 0, 0, 540, 252, {}, "pnlKonfig");
    pcKonfig.onChange = [this] { pcKonfigChange(); };
    form_.add(ui::ControlKind::Browser, kWbKonfig, 0, 0, 540, 472, {}, kTsKonfig);

    form_.add(ui::ControlKind::Panel, "Panel_X1", 0, 500, 548, 39);
    ui::Control& download = form_.add(ui::ControlKind::Button, kStartDownload, 8, 7, 120, 25,
                                      "&Download starten", "Panel_X1");
    download.modalResult = ui::ModalResult::OK;
    download.visible = false;
    ui::Control& ok = form_.add(ui::ControlKind::Button, kOK, 304, 7, 75, 25, "OK", "Panel_X1");
    ui::Control& cancel =
        form_.add(ui::ControlKind::Button, kCancel, 385, 7, 75, 25, "Abbrechen", "Panel_X1");
    cancel.modalResult = ui::ModalResult::Cancel;
    cancel.isCancel = true;
    ui::Control& hilfe =
        form_.add(ui::ControlKind::Button, "BitBtn_Std_Help1", 466, 7, 75, 25, "Hilfe", "Panel_X1");
    hilfe.helpContext = kHilfeThema;
    form_.onShow = [this] { FormShow(); };
    // After closing, navigiere only records addresses again; the next FormShow opens them.
    form_.onClose = [this] { angezeigt_ = false; };
    ui::Timer& timer = form_.timer(kValidierungsTimer);
    // startGrundbuchValidation switches the timer on. With 5000 ms and three looks at the page,
    // the fourth run gives up, about 20 seconds after the form was submitted.
    timer.intervalMs = kValidierungsIntervallMs;
    timer.onTimer = [this] { timerCheckGrundbuchValidationTimer(); };

    switch (fMode) {
    case 1:
        konfig.visible = false;
        pc.itemIndex = 0;
        ok.text = "Bestellen";
        // OK is given no modal result in this mode: the click starts the order with validation.
        // The download button below stays disabled until bestelle has bought something that can be
        // delivered at once.
        ok.onClick = [this] { BestellungAusloesen(true); };
        cancel.text = "Schließen";
        download.visible = true;
        download.enabled = false;
        break;
    case 2:
    case 5:
        konfig.visible = false;
        pc.itemIndex = 0;
        produkte.text = fMode == 2 ? "Einzelnachweise" : "Bestellte Produkte";
        ok.text = "OK";
        // OK reports Cancel here, so among the buttons only the download button makes ShowModal
        // return OK.
        ok.modalResult = ui::ModalResult::Cancel;
        cancel.visible = false;
        download.visible = true;
        // Nothing to configure: the list takes the whole page, OK the place of the hidden
        // cancel button beside the help button.
        form_.control("Panel1").visible = false;
        form_.control("pnlKonfig").visible = false;
        form_.control("pnlProdukte").fillsParent = true;
        grid.fillsParent = true;
        ok.left = cancel.left;
        break;
    case 3:
        produkte.visible = false;
        pc.itemIndex = 1;
        ok.text = "Adresse übernehmen";
        ok.modalResult = ui::ModalResult::OK;
        // left must be computed while width still holds the old 75: 304 + 75 - 125 = 254, and with
        // the new width the right edge stays at 379.
        ok.left = ok.left + ok.width - kAdressButtonBreite;
        ok.width = kAdressButtonBreite;
        break;
    default:
        break;
    }
    baueSpalten();
}

// The column order is a contract with other methods: addZeile fills its cells in this order,
// VirtualStringTree1NodeClick tests column numbers, and zeigeLieferstatus writes the status into
// cell 4. Moving a column means changing all of them.
void TKVA_Form_Main::baueSpalten() {
    ui::Control& grid = form_.control(kGrid);
    if (fMode == 1) {
        grid.images = {symbole::information(kSymbolGroesse)};
        grid.columns = {{"", 50},
                        {"Produktbezeichnung", 170},
                        {"", 33, 0},
                        {"Preis inkl. MwSt.", 106},
                        {"Status", 100}};
    } else if (fMode == 2 || fMode == 5) {
        grid.columns = {
            {"", 50}, {"Produktbezeichnung", 240}, {"Aktenzeichen", 120}, {"Kaufdatum", 100}};
    }
}

ui::ModalResult TKVA_Form_Main::ShowModal() {
    return ui::backend().showModal(form_);
}

std::vector<ui::Control*> TKVA_Form_Main::seiten(const std::string& pageControl) {
    std::vector<ui::Control*> liste;
    for (const auto& c : form_.controls) {
        if (c->kind == ui::ControlKind::TabSheet && c->parent == pageControl) {
            liste.push_back(c.get());
        }
    }
    return liste;
}

ui::Control* TKVA_Form_Main::aktiveSeite(const std::string& pageControl) {
    const std::vector<ui::Control*> liste = seiten(pageControl);
    const int index = form_.control(pageControl).itemIndex;
    // The index is out of range when the page control has no pages, for example before the first
    // product tab exists. Callers must expect nullptr.
    if (index < 0 || static_cast<std::size_t>(index) >= liste.size()) {
        return nullptr;
    }
    return liste[static_cast<std::size_t>(index)];
}

// Makes the page active without its change handler, as setting the active page does.
void TKVA_Form_Main::setzeAktiveSeite(const std::string& pageControl, const ui::Control& seite) {
    // A page that does not belong to this page control leaves the selection as it was. Callers run
    // pcKonfigChange themselves where the page also has to load.
    const std::vector<ui::Control*> liste = seiten(pageControl);
    for (std::size_t i = 0; i < liste.size(); ++i) {
        if (liste[i] == &seite) {
            form_.control(pageControl).itemIndex = static_cast<int>(i);
        }
    }
}

void TKVA_Form_Main::navigiere(const std::string& browser, const std::string& URL) {
    // The text is stored even while the window is hidden. FormShow reads it to catch up, and
    // pcKonfigChange takes a non-empty text as the sign that the page was already requested.
    form_.control(browser).text = URL;
    if (angezeigt_) {
        browserVon(browser)->navigate(URL);
    }
}

std::shared_ptr<ui::Browser> TKVA_Form_Main::browserVon(const std::string& browser) {
    std::shared_ptr<ui::Browser> b = ui::backend().browser(form_, browser);
    // The position page is left out because only product tabs report validation results by script
    // error. The name is captured by copy, as the handler outlives this call, and exceptions end
    // in the log instead of reaching the browser's callback.
    if (browser != kWbKonfig) {
        b->setScriptErrorHandler([this, browser](const std::string& errorMessage) {
            try {
                scriptFehler(browser, errorMessage);
            } catch (const std::exception& e) {
                log::error("scriptFehler", e.what());
            }
        });
    }
    return b;
}

// The pages asked for before the window was shown are opened now.
void TKVA_Form_Main::FormShow() {
    angezeigt_ = true;
    for (const auto& c : form_.controls) {
        if (c->kind != ui::ControlKind::Browser || c->text.empty()) {
            continue;
        }
        // Each browser has its own try block, so one page that cannot be opened does not keep the
        // others from loading.
        try {
            browserVon(c->name)->navigate(c->text);
        } catch (const std::exception& e) {
            log::error("FormShow", e.what());
        }
    }
}

void TKVA_Form_Main::setKonfigURL(const std::string& URL) {
    fKonfigURL = URL;
    // Opens the address at once if the position page is already active, as in mode 3; otherwise it
    // waits for the page change.
    PageControl1Change();
}

void TKVA_Form_Main::PageControl1Change() {
    const ui::Control* aktiv = aktiveSeite(kPageControl1);
    if (!fKonfigURL.empty() && aktiv && aktiv->name == kTsKonfig) {
        navigiere(kWbKonfig, fKonfigURL);
    }
}

void TKVA_Form_Main::setProdukte(const shop::dienstleistungWSListe& pProdukte) {
    kartenprodukte_ = pProdukte;
    // An empty list replaces the stored products but adds no rows.
    if (!kartenprodukte_.empty()) {
        addProductsToGrid();
    }
}

void TKVA_Form_Main::setDownloads(const DownloadObjektListe& value) {
    gekaufteListe_ = value;
}

// The lining up of the list: the product with the cadastral map first, the restricted land
// value map right after the plain one.
void TKVA_Form_Main::ordneProdukte() {
    std::optional<std::size_t> bodenrichtwertkarte;
    for (std::size_t i = 0; i < kartenprodukte_.size(); ++i) {
        // This swap has to come before the name check below. If the plain map stood at 0, the swap
        // moves it to i, and the check then records its new position. With the plain map at 0 and
        // the restricted one at 2, the last step swaps 2 with 1, so the two end up side by side.
        if (name(*kartenprodukte_[i]).find("(inkl. Liegenschaftskarte)") != std::string::npos) {
            std::swap(kartenprodukte_[i], kartenprodukte_[0]);
        }
        if (name(*kartenprodukte_[i]) == "Bodenrichtwertkarte") {
            bodenrichtwertkarte = i;
        }
        if (name(*kartenprodukte_[i])
                    .find("Bodenrichtwertkarte (eingeschränkte Nutzungsbedingungen)") !=
                std::string::npos &&
            bodenrichtwertkarte && *bodenrichtwertkarte + 1 < kartenprodukte_.size()) {
            std::swap(kartenprodukte_[i], kartenprodukte_[*bodenrichtwertkarte + 1]);
        }
    }
}

void TKVA_Form_Main::addZeile(TOMeineDaten zeile, bool haken) {
    ui::Control& grid = form_.control(kGrid);
    ui::GridRow row;
    row.checkable = true;
    // Entry 0 in cellImages refers to the information symbol, the only image baueSpalten puts into
    // the grid; it sits in column 2, which answers a click with the description.
    if (fMode == 1) {
        row.cells = {"", zeile.Bezeichnung, "", zeile.Preis, zeile.Status};
        row.cellImages = {-1, -1, 0, -1, -1};
    } else {
        row.cells = {"", zeile.Bezeichnung, zeile.AZ, zeile.kaufdatum};
    }
    // The tag is taken before push_back, so it equals the index the entry is about to get in
    // zeilen_.
    row.tag = static_cast<std::int64_t>(zeilen_.size());
    zeilen_.push_back(std::move(zeile));
    grid.rows.push_back(std::move(row));
    // The tick comes last: the path names the newest grid row, and VirtualStringTree1Checked
    // ignores an index that zeilen_ does not hold yet.
    if (haken) {
        form_.tick(kGrid, {static_cast<int>(grid.rows.size() - 1)}, true);
    }
}

bool TKVA_Form_Main::addProductsToGrid() {
    try {
        // Sorting must be finished before rows and tabs are made, because both refer to products
        // by position. Rows are appended, so row i matches product i only if the grid was empty
        // before.
        ordneProdukte();
        tabs_.clear();
        bool hinzugefuegt = false;
        for (std::size_t i = 0; i < kartenprodukte_.size(); ++i) {
            shop::dienstleistungWS& produkt = *kartenprodukte_[i];
            TOMeineDaten zeile;
            zeile.Bezeichnung = name(produkt);
            const std::string preis = aufgefuellterPreis(produkt.preis.value_or(""));
            // Only a padded price goes back into the product: one the shop left out is sent
            // without a price, not with an empty one.
            if (produkt.preis && preis != *produkt.preis) {
                // The list holds shared pointers, so the padded price also shows in the objects
                // handed to setProdukte.
                produkt.preis = preis;
            }
            zeile.Preis = preis + " EUR";
            zeile.KonfigURL = KonfigUrl_ + produkt.configUrl.value_or("");
            zeile.InfoText = withouttags(produkt.beschreibung.value_or(""));
            addZeile(std::move(zeile), true);
            hinzugefuegt = true;
        }
        const std::vector<ui::Control*> konfigSeiten = seiten(kPcKonfig);
        // A newly created tab becomes active without loading its page. Going back to the first
        // page and calling pcKonfigChange therefore loads just that one; the others load when they
        // are opened.
        if (!konfigSeiten.empty() && konfigSeiten.front()->visible) {
            setzeAktiveSeite(kPcKonfig, *konfigSeiten.front());
            pcKonfigChange();
        }
        return hinzugefuegt;
    } catch (const std::exception& e) {
        log::error("addProductsToGrid", e.what());
        return false;
    }
}

bool TKVA_Form_Main::addDownloadsToGrid() {
    if (gekaufteListe_.empty()) {
        return false;
    }
    for (const DownloadObjekt& download : gekaufteListe_) {
        TOMeineDaten zeile;
        // Without a session the name and file reference stay empty, but the row is still added
        // with its two ids.
        zeile.Bezeichnung = fObject ? fObject->getProduktName(download.serviceID) : "";
        zeile.kaufdatum = download.kaufdatum;
        zeile.AZ = fObject ? fObject->getAktenzeichen(download.IDAuftrag) : "";
        zeile.zugriffslogID = download.zugriffslogID;
        zeile.transaktionsID = download.transaktionsID;
        addZeile(std::move(zeile), true);
    }
    return true;
}

void TKVA_Form_Main::VirtualStringTree1Checked(std::size_t zeile) {
    if (zeile >= zeilen_.size()) {
        return;
    }
    TOMeineDaten& daten = zeilen_[zeile];
    // The flag is flipped rather than read from the grid, so each call must stand for exactly one
    // change of the tick. Entries start with Checked false.
    daten.Checked = !daten.Checked;
    if (fMode == 1) {
        toggleKonfigTab(daten.Bezeichnung, daten.KonfigURL, zeile);
    }
}

// The tab belongs to the product, not to its name: two products of the same name have a tab
// each.
void TKVA_Form_Main::toggleKonfigTab(const std::string& Bezeichnung, const std::string& KonfigURL,
                                     std::size_t produkt) {
    for (const KonfigTab& tab : tabs_) {
        ui::Control* seite = tab.produkt == produkt ? form_.find(tab.seite) : nullptr;
        if (!seite) {
            continue;
        }
        // Unticking only hides the tab. Its page and recorded address remain, so ticking again
        // brings the same page back without a new navigation.
        seite->visible = !seite->visible;
        pcKonfigChange();
        if (seite->visible) {
            setzeAktiveSeite(kPcKonfig, *seite);
            pcKonfigChange();
        }
        return;
    }
    // KonfigURL is the base address plus the product's own part, so it is empty only when both
    // are.
    if (KonfigURL.empty()) {
        return;
    }
    // Controls are found by name, so the names must be unique. Time and random number make a clash
    // unlikely, and the loop below lengthens both names until neither exists. The "WB_" prefix
    // must stay: the land-register validation finds the tab's browser by it.
    const std::string kennung = zeitstempel() + std::to_string(zufallszahl(9999));
    KonfigTab tab{"tsNewPage_" + kennung, "WB_" + kennung, produkt};
    while (form_.find(tab.seite) || form_.find(tab.browser)) {
        tab.seite += "_";
        tab.browser += "_";
    }
    const ui::Control& seite =
        form_.add(ui::ControlKind::TabSheet, tab.seite, 0, 0, 532, 224, Bezeichnung, kPcKonfig);
    form_.add(ui::ControlKind::Browser, tab.browser, 0, 0, 532, 224, {}, tab.seite).fillsParent =
        true;
    setzeAktiveSeite(kPcKonfig, seite);
    tabs_.push_back(std::move(tab));
}

void TKVA_Form_Main::pcKonfigChange() {
    try {
        const ui::Control* aktiv = aktiveSeite(kPcKonfig);
        if (!aktiv) {
            return;
        }
        // Only the active tab is considered, and a browser that already has an address is skipped,
        // so switching between tabs does not reload a page and lose what was entered there.
        for (const KonfigTab& tab : tabs_) {
            if (tab.seite != aktiv->name || !form_.control(tab.browser).text.empty() ||
                tab.produkt >= kartenprodukte_.size()) {
                continue;
            }
            navigiere(tab.browser,
                      KonfigUrl_ + kartenprodukte_[tab.produkt]->configUrl.value_or(""));
        }
    } catch (const std::exception& e) {
        log::error("pcKonfigChange", e.what());
    }
}

void TKVA_Form_Main::VirtualStringTree1NodeClick() {
    const ui::Control& grid = form_.control(kGrid);
    if (fMode != 1 || grid.itemIndex < 0 ||
        static_cast<std::size_t>(grid.itemIndex) >= zeilen_.size()) {
        return;
    }
    const TOMeineDaten& zeile = zeilen_[static_cast<std::size_t>(grid.itemIndex)];
    // Name and price bring up the product's tab, column 2 shows its description, and clicks on the
    // tick or status column do nothing. The mode check above matters because the other modes give
    // these numbers different columns.
    if (grid.clickedColumn == 1 || grid.clickedColumn == 3) {
        for (const ui::Control* seite : seiten(kPcKonfig)) {
            if (seite->visible && seite->text == zeile.Bezeichnung) {
                setzeAktiveSeite(kPcKonfig, *seite);
            }
        }
    } else if (grid.clickedColumn == 2) {
        ui::backend().showBalloon(form_, kGrid, "", zeile.InfoText);
    }
}

shop::dienstleistungWSListe TKVA_Form_Main::getCheckedProducts() const {
    shop::dienstleistungWSListe liste;
    for (std::size_t i = 0; i < zeilen_.size(); ++i) {
        const TOMeineDaten& zeile = zeilen_[i];
        if (!zeile.Checked) {
            continue;
        }
        // Row i shows product i: two products of the same name are each bought once.
        if (fMode == 1) {
            if (i < kartenprodukte_.size()) {
                liste.push_back(kartenprodukte_[i]);
            }
            continue;
        }
        // Outside mode 1 there is no product object behind the row, so a new record is built that
        // carries only the two ids and the name.
        auto produkt = std::make_shared<shop::dienstleistungWS>();
        produkt->idZugriffsLog = zeile.zugriffslogID;
        produkt->transaktionsCode = zeile.transaktionsID;
        produkt->name_ = zeile.Bezeichnung;
        liste.push_back(std::move(produkt));
    }
    return liste;
}

std::string TKVA_Form_Main::withouttags(const std::string& Zeile) {
    std::string ergebnis;
    std::size_t position = 0;
    while (position < Zeile.size()) {
        const auto auf = Zeile.find('<', position);
        const auto zu = auf == std::string::npos ? std::string::npos : Zeile.find('>', auf);
        // A "<" with no ">" after it is ordinary text: "Wert 1 < 2" is returned whole. Otherwise
        // everything from "<" to the next ">" is dropped and the search continues behind it.
        if (zu == std::string::npos) {
            ergebnis += Zeile.substr(position);
            break;
        }
        ergebnis += Zeile.substr(position, auf - position);
        position = zu + 1;
    }
    return ergebnis;
}

} // namespace kva::dialogs
