// The map window: its modes, the product grid with its order, prices and configuration tabs
// created at run time, the order with the duplicate question and the delivery states, the
// land-register validation timer, and the lists of bought products.
#include <gtest/gtest.h>

#include "common/error.h"
#include "dialogs/KVA_Form_Main.h"
#include "ui/headless/headless_backend.h"

namespace kva::dialogs {
namespace {

using shop::dienstleistungWS;
using shop::dienstleistungWSListe;

// A product as the shop would send it, predictable from the arguments: id "25" gives the address
// "/QZKorvana/konfig/25", and the name returns in the description, wrapped in tags. The tests on
// tabs and balloon tips rely on both.
std::shared_ptr<dienstleistungWS> produkt(const std::string& id, const std::string& name,
                                          const std::string& preis = "10.00") {
    auto d = std::make_shared<dienstleistungWS>();
    d->idservice = id;
    d->name_ = name;
    d->preis = preis;
    d->configUrl = "/QZKorvana/konfig/" + id;
    d->beschreibung = "<b>" + name + "</b> als PDF";
    d->istKartenprodukt = true;
    d->status = shop::status::OK;
    return d;
}

std::vector<std::string> namen(const dienstleistungWSListe& liste) {
    std::vector<std::string> out;
    for (const auto& d : liste) {
        out.push_back(d->name_.value_or(""));
    }
    return out;
}

// The session as the window sees it, with the shop's answers a test chooses.
class Sitzung : public KartenSitzung {
public:
    // Notes the ids in the order in which the window asks, so a test can see where it stopped.
    // Just the product whose id equals schonGekauft counts as bought before.
    bool CheckDoppelbestellungen(const std::string& idservice) override {
        gefragt.push_back(idservice);
        return idservice == schonGekauft;
    }
    // Writes the codes into the caller's own products through the shared pointers: one transaction
    // code for the whole purchase and access-log ids counted from 1, so two products get T1 with
    // Z1 and T1 with Z2.
    bool kaufeKartenprodukte(dienstleistungWSListe& produkte) override {
        gekauft = namen(produkte);
        for (std::size_t i = 0; i < produkte.size(); ++i) {
            produkte[i]->transaktionsCode = "T1";
            produkte[i]->idZugriffsLog = "Z" + std::to_string(i + 1);
        }
        return true;
    }
    // Answers by product name, not by id, so two products of the same name get the same state. A
    // name missing from the map leaves the status a new kartenWS starts with. With statusFehler
    // set the query throws instead, which imitates a connection lost after the purchase went
    // through.
    std::shared_ptr<shop::kartenWS> lieferstatus(const dienstleistungWS& p) override {
        if (statusFehler) {
            throw KvaError("Die Verbindung zum Korvanaportal wurde unterbrochen.");
        }
        auto karte = std::make_shared<shop::kartenWS>();
        const auto s = status.find(p.name_.value_or(""));
        if (s != status.end()) {
            karte->status = s->second;
        }
        return karte;
    }
    void insertGekaufteProdukte(const dienstleistungWSListe& kauf) override {
        gespeichert = kauf.size();
    }
    std::string getProduktName(const std::string& serviceID) override {
        return "Produkt " + serviceID;
    }
    std::string getAktenzeichen(const std::string& IDAuftrag) override { return "AZ-" + IDAuftrag; }

    std::string schonGekauft;
    std::vector<std::string> gefragt;
    std::vector<std::string> gekauft;
    std::map<std::string, shop::status> status;
    bool statusFehler = false;
    std::size_t gespeichert = 0;
};

class KartenFenster : public testing::Test {
protected:
    const ui::Control& grid(TKVA_Form_Main& f) { return f.form().control("VirtualStringTree1"); }
    // Collects the tabs under pcKonfig in the order of the form's control list. The pointers
    // belong to the form and are good as long as it keeps those controls.
    std::vector<const ui::Control*> konfigSeiten(TKVA_Form_Main& f) {
        std::vector<const ui::Control*> seiten;
        for (const auto& c : f.form().controls) {
            if (c->kind == ui::ControlKind::TabSheet && c->parent == "pcKonfig") {
                seiten.push_back(c.get());
            }
        }
        return seiten;
    }
    const ui::Control& browserAuf(TKVA_Form_Main& f, const ui::Control& seite) {
        for (const auto& c : f.form().controls) {
            if (c->parent == seite.name) {
                return *c;
            }
        }
        throw KvaError("kein Browser");
    }
    std::vector<std::string> meldungen() {
        std::vector<std::string> texte;
        for (const auto& r : ui.records()) {
            if (r.kind == "message" || r.kind == "balloon") {
                texte.push_back(r.kind + ": " + r.text);
            }
        }
        return texte;
    }

    // gtest builds a new fixture for each test, so the headless backend is installed before the
    // test body creates a window. The member shares its name with the namespace; in front of ::
    // the language looks up namespaces and types alone, so ui::Form still means the namespace.
    ui::headless::HeadlessBackend& ui = ui::headless::install();
    Sitzung sitzung;
};

// One row of expectations for a mode. The cases below fill it by position, so a new field has to
// go in at the same place in all of them.
struct ModusFall {
    int mode;
    bool produkteSichtbar, konfigSichtbar;
    std::string seitenTitel, okText, cancelText;
    ui::ModalResult okErgebnis;
    bool cancelSichtbar, downloadSichtbar, downloadAktiv;
    std::size_t spalten;
};

// KartenFenster already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class KartenFensterModus : public KartenFenster, public testing::WithParamInterface<ModusFall> {};

TEST_P(KartenFensterModus, IsBuiltForItsMode) {
    const ModusFall& m = GetParam();
    // Mode 3 gets no session at all, so building the window in that mode must work with a null
    // pointer.
    TKVA_Form_Main f(m.mode, m.mode == 3 ? nullptr : &sitzung, "http://shop");
    ui::Form& form = f.form();
    EXPECT_EQ(form.caption, "Tolvern-Korvanaportal");
    EXPECT_EQ(form.clientWidth, 548);
    EXPECT_EQ(form.clientHeight, 884); // 85 % of the 1040 pixels of the screenless work area
    EXPECT_EQ(form.control("tsProdukte").visible, m.produkteSichtbar);
    EXPECT_EQ(form.control("tsKonfig").visible, m.konfigSichtbar);
    EXPECT_EQ(form.control("PageControl1").itemIndex, m.konfigSichtbar ? 1 : 0);
    EXPECT_EQ(form.control("tsProdukte").text, m.seitenTitel);
    EXPECT_EQ(form.control("Button_OK1").text, m.okText);
    EXPECT_EQ(form.control("Button_OK1").modalResult, m.okErgebnis);
    EXPECT_EQ(form.control("Button_Cancel1").text, m.cancelText);
    EXPECT_EQ(form.control("Button_Cancel1").visible, m.cancelSichtbar);
    EXPECT_EQ(form.control("btnStartDownload").visible, m.downloadSichtbar);
    EXPECT_EQ(form.control("btnStartDownload").enabled, m.downloadAktiv);
    EXPECT_EQ(form.control("btnStartDownload").modalResult, ui::ModalResult::OK);
    EXPECT_EQ(form.control("BitBtn_Std_Help1").helpContext, 10622);
    EXPECT_EQ(grid(f).columns.size(), m.spalten);
}

// The buttons at the right of the bar stand side by side up to the help button, whichever the
// mode hides; the modes that only list bought products give the list the whole page.
TEST_P(KartenFensterModus, ButtonsCloseUpAtTheRightAndAListTakesThePage) {
    const ModusFall& m = GetParam();
    TKVA_Form_Main f(m.mode, m.mode == 3 ? nullptr : &sitzung, "http://shop");
    ui::Form& form = f.form();
    // rechts walks leftwards from the help button. A visible button has to end 6 pixels before it
    // and then becomes the new edge; a hidden one leaves the edge alone. So in modes 2 and 5,
    // where Button_Cancel1 is hidden, Button_OK1 is measured against the help button itself. The
    // names must stay in this order, right to left.
    int rechts = form.control("BitBtn_Std_Help1").left;
    for (const char* name : {"Button_Cancel1", "Button_OK1"}) {
        const ui::Control& button = form.control(name);
        if (button.visible) {
            EXPECT_EQ(button.left + button.width + 6, rechts) << name;
            rechts = button.left;
        }
    }
    const bool nurListe = m.mode == 2 || m.mode == 5;
    EXPECT_EQ(form.control("pnlKonfig").visible, !nurListe);
    EXPECT_EQ(form.control("Panel1").visible, !nurListe);
    EXPECT_EQ(form.control("pnlProdukte").fillsParent, nurListe);
    EXPECT_EQ(grid(f).fillsParent, nurListe);
    // The info sign of the product list is there to be drawn.
    EXPECT_EQ(grid(f).images.size(), m.mode == 1 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, KartenFensterModus,
    testing::Values(ModusFall{1, true, false, "Produktauswahl", "Bestellen", "Schließen",
                              ui::ModalResult::None, true, true, false, 5},
                    ModusFall{2, true, false, "Einzelnachweise", "OK", "Abbrechen",
                              ui::ModalResult::Cancel, false, true, true, 4},
                    ModusFall{3, false, true, "Produktauswahl", "Adresse übernehmen", "Abbrechen",
                              ui::ModalResult::OK, true, false, true, 0},
                    ModusFall{5, true, false, "Bestellte Produkte", "OK", "Abbrechen",
                              ui::ModalResult::Cancel, false, true, true, 4}),
    [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

TEST_F(KartenFenster, PositionMarkerPageLoadsItsAddressWheneverItIsShown) {
    TKVA_Form_Main f(3, nullptr, "http://shop");
    f.setKonfigURL("http://shop/QZKorvana/geocoding.xhtml?adresse=x");
    EXPECT_EQ(f.form().control("wbKonfig").text, "http://shop/QZKorvana/geocoding.xhtml?adresse=x");
    // Emptying the text makes a fresh load visible. It stays empty on page 0 and is filled again
    // on page 1, so the window has to keep the address itself and can't read it back from the
    // browser.
    f.form().control("wbKonfig").text.clear();
    f.form().select("PageControl1", 0);
    EXPECT_EQ(f.form().control("wbKonfig").text, "");
    f.form().select("PageControl1", 1);
    EXPECT_EQ(f.form().control("wbKonfig").text, "http://shop/QZKorvana/geocoding.xhtml?adresse=x");
}

struct OrdnungsFall {
    const char* name;
    std::vector<std::string> vorher, nachher;
};

class KartenFensterOrdnung : public KartenFenster,
                             public testing::WithParamInterface<OrdnungsFall> {};

TEST_P(KartenFensterOrdnung, LinesUpTheProducts) {
    dienstleistungWSListe liste;
    for (std::size_t i = 0; i < GetParam().vorher.size(); ++i) {
        liste.push_back(produkt(std::to_string(20 + i), GetParam().vorher[i]));
    }
    TKVA_Form_Main f(1, &sitzung, "http://shop");
    f.setProdukte(liste);
    EXPECT_EQ(namen(f.fKartenprodukte()), GetParam().nachher);
    std::vector<std::string> zeilen;
    for (const auto& row : grid(f).rows) {
        zeilen.push_back(row.cells[1]);
    }
    EXPECT_EQ(zeilen, GetParam().nachher);
}

const std::string kBrw = "Bodenrichtwertkarte";
const std::string kBrwE = "Bodenrichtwertkarte (eingeschränkte Nutzungsbedingungen)";
const std::string kLage = "Lagepläne (inkl. Liegenschaftskarte)";

// The order comes from exchanging two places, not from inserting. In the first case the restricted
// map at index 4 changes places with index 2, the one right after the plain map, which sends
// Übersichtskarte to the end and leaves ZelvoReport at 3. In the last case the cadastral plan at
// index 2 changes places with index 0, so Stadtplan ends up last. If the restricted map already
// stands before the plain one, nothing moves.
INSTANTIATE_TEST_SUITE_P(
    Cases, KartenFensterOrdnung,
    testing::Values(OrdnungsFall{"RestrictedAfterPlain",
                                 {"Stadtplan", kBrw, "Übersichtskarte", "ZelvoReport", kBrwE},
                                 {"Stadtplan", kBrw, kBrwE, "ZelvoReport", "Übersichtskarte"}},
                    OrdnungsFall{"RestrictedBeforePlainStays",
                                 {kBrwE, "Stadtplan", kBrw},
                                 {kBrwE, "Stadtplan", kBrw}},
                    OrdnungsFall{"CadastralFirst",
                                 {"Stadtplan", "Übersichtskarte", kLage},
                                 {kLage, "Übersichtskarte", "Stadtplan"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KartenFenster, RowsShowPaddedPricesAndDescriptionsWithoutTags) {
    // None of these names triggers the reordering, so row i of the grid stays product i of the
    // list.
    const dienstleistungWSListe liste = {
        produkt("25", "Stadtplan", "12.5"), produkt("26", "Übersichtskarte", "7.25"),
        produkt("27", kBrw, "30"), produkt("28", "X", "4."), produkt("29", "Ohne Preis")};
    // produkt() fills in a price, so it is taken away afterwards. The list is const, but the
    // products behind its shared pointers are not.
    liste[4]->preis.reset();
    TKVA_Form_Main f(1, &sitzung, "http://shop");
    f.setProdukte(liste);
    const auto& z = f.zeilen();
    ASSERT_EQ(z.size(), 5u);
    // A product the shop sent without a price is bought without one.
    EXPECT_FALSE(liste[4]->preis.has_value());
    EXPECT_EQ(z[4].Preis, " EUR");
    // One zero is added when a point is followed by fewer than two digits: "12.5" becomes "12.50"
    // and "4." becomes "4.0". Prices with two digits, like "7.25", or with no point, like "30",
    // stay as they are. The padded text also shows up in the test's own product, because the
    // window shares the objects.
    EXPECT_EQ(z[0].Preis, "12.50 EUR");
    EXPECT_EQ(*liste[0]->preis, "12.50"); // what the purchase sends
    EXPECT_EQ(z[1].Preis, "7.25 EUR");
    EXPECT_EQ(z[2].Preis, "30 EUR");
    EXPECT_EQ(z[3].Preis, "4.0 EUR");
    EXPECT_EQ(z[0].InfoText, "Stadtplan als PDF");
    EXPECT_EQ(z[0].KonfigURL, "http://shop/QZKorvana/konfig/25");
    EXPECT_TRUE(z[0].Checked);
    EXPECT_EQ(grid(f).rows[0].cells[3], "12.50 EUR");
    EXPECT_EQ(grid(f).rows[0].cellImages[2], 0); // the info icon
    EXPECT_TRUE(grid(f).rows[0].checked);
    // A click on the info column shows the description in a balloon tip.
    f.form().clickCell("VirtualStringTree1", 1, 2);
    EXPECT_EQ(meldungen(), std::vector<std::string>{"balloon: Übersichtskarte als PDF"});
}

TEST(Withouttags, RemovesEveryTagAndKeepsTheText) {
    // A tag runs from an opening angle bracket to the next closing one. An opening bracket with no
    // closing one after it is ordinary text, so the third pair stays as it is, and the fourth
    // loses the y with its brackets but keeps the bracket and w at the end.
    const std::vector<std::pair<std::string, std::string>> faelle = {
        {"<b>Stadt</b>plan mit <i>Legende</i>", "Stadtplan mit Legende"},
        {"Karte<br/>", "Karte"},
        {"a < b", "a < b"},
        {"x<y>z<w", "xz<w"},
        {"", ""}};
    for (const auto& [zeile, erwartet] : faelle) {
        EXPECT_EQ(TKVA_Form_Main::withouttags(zeile), erwartet) << zeile;
    }
}

TEST_F(KartenFenster, ConfigurationTabsAreCreatedPerProductAndFollowTheCheckBoxes) {
    TKVA_Form_Main f(1, &sitzung, "http://shop");
    f.setProdukte({produkt("25", "Stadtplan"), produkt("27", kBrw)});
    // These pointers are used up to the end of the test. That works because unticking hides a tab
    // and leaves the control in the form.
    auto seiten = konfigSeiten(f);
    ASSERT_EQ(seiten.size(), 2u);
    EXPECT_EQ(seiten[0]->text, "Stadtplan");
    EXPECT_TRUE(seiten[0]->name.starts_with("tsNewPage_"));
    // Controls are found by name and the browser by its tab's name, so equal tab names would mix
    // up two products.
    EXPECT_NE(seiten[0]->name, seiten[1]->name);
    EXPECT_TRUE(browserAuf(f, *seiten[0]).name.starts_with("WB_"));
    EXPECT_TRUE(browserAuf(f, *seiten[0]).fillsParent); // the whole tab, whatever its size
    // The first page is active and loaded; the other loads when it is shown.
    EXPECT_EQ(f.form().control("pcKonfig").itemIndex, 0);
    EXPECT_EQ(browserAuf(f, *seiten[0]).text, "http://shop/QZKorvana/konfig/25");
    EXPECT_EQ(browserAuf(f, *seiten[1]).text, "");
    f.form().select("pcKonfig", 1);
    EXPECT_EQ(browserAuf(f, *seiten[1]).text, "http://shop/QZKorvana/konfig/27");
    // Unticking hides the product's tab, ticking shows it again as the active page.
    f.form().tick("VirtualStringTree1", {0}, false);
    EXPECT_FALSE(seiten[0]->visible);
    EXPECT_FALSE(f.zeilen()[0].Checked);
    EXPECT_EQ(namen(f.getCheckedProducts()), std::vector<std::string>{kBrw});
    f.form().tick("VirtualStringTree1", {0}, true);
    EXPECT_TRUE(seiten[0]->visible);
    EXPECT_EQ(f.form().control("pcKonfig").itemIndex, 0);
    EXPECT_EQ(konfigSeiten(f).size(), 2u); // no second tab for the same product
    // A click on the name makes the product's page active.
    f.form().clickCell("VirtualStringTree1", 1, 1);
    EXPECT_EQ(f.form().control("pcKonfig").itemIndex, 1);
}

TEST_F(KartenFenster, DuplicateQuestionCancelledBuysNothing) {
    sitzung.schonGekauft = "27";
    TKVA_Form_Main f(1, &sitzung, "http://shop");
    f.setProdukte({produkt("25", "Stadtplan"), produkt("27", kBrw), produkt("26", "X")});
    // The answer has to be in place before the click, because the question is put and answered
    // while click() runs. Checking the buttons in the callback makes sure the box really offers a
    // way back.
    ui.setMessageUser([](const ui::MessageBox& box) {
        EXPECT_EQ(box.buttons, ui::MessageButtons::OKCancel);
        return ui::ModalResult::Cancel;
    });
    f.form().click("Button_OK1");
    EXPECT_EQ(sitzung.gefragt, (std::vector<std::string>{"25", "27"})); // stops at the first
    EXPECT_TRUE(sitzung.gekauft.empty());
    EXPECT_EQ(meldungen(),
              std::vector<std::string>{
                  "message: Sie haben zu dieser Objektadresse mindestens ein Produkt aus ihrem "
                  "Warenkorb mit den gleichen Angaben gekauft.\r\nMöchten sie den Kauf trotzdem "
                  "fortsetzen?\r\nDurch den erneuten Kauf enstehen für Sie zusätzliche Kosten!"});
    EXPECT_TRUE(f.form().control("Button_OK1").enabled);
}

TEST_F(KartenFenster, PurchaseShowsTheDeliveryStatesAndOffersTheDownload) {
    sitzung.schonGekauft = "27";
    sitzung.status = {{"Stadtplan", shop::status::DATEN_VORHANDEN},
                      {kBrw, shop::status::OFFLINE_RECHERCHE}};
    TKVA_Form_Main f(1, &sitzung, "http://shop");
    f.setProdukte({produkt("25", "Stadtplan"), produkt("27", kBrw), produkt("26", "X")});
    f.form().tick("VirtualStringTree1", {2}, false);
    ui.setMessageUser([](const ui::MessageBox&) { return ui::ModalResult::OK; });
    f.form().click("Button_OK1");
    EXPECT_EQ(sitzung.gekauft, (std::vector<std::string>{"Stadtplan", kBrw}));
    EXPECT_EQ(sitzung.gespeichert, 2u);
    EXPECT_EQ(f.gekaufteProdukte().size(), 2u);
    EXPECT_EQ(f.zeilen()[0].Status, "Sofort lieferbar");
    EXPECT_EQ(f.zeilen()[1].Status, "Lieferbar in 1-2 Werktagen");
    EXPECT_EQ(f.zeilen()[2].Status, "");
    EXPECT_EQ(grid(f).rows[1].cells[4], "Lieferbar in 1-2 Werktagen");
    // One product ready for delivery is enough: the second still needs one or two working days and
    // the download is offered all the same.
    EXPECT_TRUE(f.form().control("btnStartDownload").enabled);
    EXPECT_TRUE(f.form().control("Button_OK1").enabled);
    const auto texte = meldungen();
    // Two messages in this order: the duplicate question, raised by id 27 and answered with OK,
    // then the balloon. The purchase window is not among them because meldungen() leaves that kind
    // out; the loop below looks for it in the raw records.
    ASSERT_EQ(texte.size(), 2u);
    EXPECT_EQ(texte[1],
              "balloon: Der Download der verfügbaren Produkte kann jetzt angestoßen werden.");
    bool kaufFenster = false;
    for (const auto& r : ui.records()) {
        kaufFenster |= r.kind == "window" && r.text == "Kaufe ausgewählte Produkte ...";
    }
    EXPECT_TRUE(kaufFenster);
}

// Rows stand for products, not names: two services of the same name have a tab each, are each
// bought once and each show their own delivery state.
TEST_F(KartenFenster, ProductsOfTheSameNameAreEachBoughtOnce) {
    // The session answers by name, so both products would report the same state. The difference
    // between the rows at the end can therefore come from nothing but which of the two was bought.
    sitzung.status = {{"Stadtplan", shop::status::DATEN_VORHANDEN}};
    TKVA_Form_Main f(1, &sitzung, "http://shop");
    f.setProdukte({produkt("25", "Stadtplan"), produkt("29", "Stadtplan")});
    EXPECT_EQ(konfigSeiten(f).size(), 2u);
    f.form().tick("VirtualStringTree1", {1}, false);
    EXPECT_FALSE(konfigSeiten(f)[1]->visible);
    EXPECT_TRUE(konfigSeiten(f)[0]->visible);
    f.form().tick("VirtualStringTree1", {1}, true);
    std::vector<std::string> ids;
    for (const auto& d : f.getCheckedProducts()) {
        ids.push_back(d->idservice.value_or(""));
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"25", "29"}));
    // Now row 0 is left out. A lookup by name would find it first and write the state there; the
    // expectations want row 0 empty and row 1 filled.
    f.form().tick("VirtualStringTree1", {0}, false);
    f.form().click("Button_OK1");
    EXPECT_EQ(sitzung.gekauft, std::vector<std::string>{"Stadtplan"});
    EXPECT_EQ(f.zeilen()[0].Status, "");
    EXPECT_EQ(f.zeilen()[1].Status, "Sofort lieferbar");
}

TEST_F(KartenFenster, NothingDeliverableKeepsTheDownloadOff) {
    sitzung.status = {{"Stadtplan", shop::status::FEHLER}};
    TKVA_Form_Main f(1, &sitzung, "http://shop");
    f.setProdukte({produkt("25", "Stadtplan")});
    f.form().click("Button_OK1");
    EXPECT_EQ(f.zeilen()[0].Status, "Bitte an den Support wenden!");
    EXPECT_FALSE(f.form().control("btnStartDownload").enabled);
    EXPECT_TRUE(meldungen().empty());
}

// The window buys, records the purchase and then asks for the delivery state, in that order. The
// error strikes at the last step, so one product is recorded and listed as bought, while the
// error's text is shown and the download stays off.
TEST_F(KartenFenster, FailedStatusQueryIsShownAndTheOrderButtonComesBack) {
    sitzung.statusFehler = true;
    TKVA_Form_Main f(1, &sitzung, "http://shop");
    f.setProdukte({produkt("25", "Stadtplan")});
    f.form().click("Button_OK1");
    // The purchase was recorded before the status query failed: the next download check
    // completes it.
    EXPECT_EQ(sitzung.gespeichert, 1u);
    EXPECT_EQ(f.gekaufteProdukte().size(), 1u);
    EXPECT_EQ(meldungen(), std::vector<std::string>{
                               "message: Die Verbindung zum Korvanaportal wurde unterbrochen."});
    EXPECT_TRUE(f.form().control("Button_OK1").enabled);
    EXPECT_FALSE(f.form().control("btnStartDownload").enabled);
}

// The validation timer reads what the land-register page reported through its browser. The
// shop cannot be reached here: the browser shows its error page, a document all the same.
class Grundbuchvalidierung : public KartenFenster {
protected:
    // Runs the steps while the window is shown, with the validation under way.
    void waehrendDerValidierung(const std::function<void()>& schritte) {
        fenster_.setProdukte({produkt("28", "Grundbuchauszug")});
        browser_ = browserAuf(fenster_, *konfigSeiten(fenster_)[0]).name;
        // ShowModal() hands the form to this callback, so the steps run while the window counts as
        // shown. Setting button and timer by hand puts it into the middle of a validation without
        // placing an order. close() comes last and ends the modal run.
        ui.setFormUser([&](ui::Form& form) {
            form.control("Button_OK1").enabled = false;
            form.timer("timerCheckGrundbuchValidation").enabled = true;
            schritte();
            form.close(ui::ModalResult::Cancel);
        });
        fenster_.ShowModal();
    }
    bool timerLaeuft() { return fenster_.form().timer("timerCheckGrundbuchValidation").enabled; }
    void tick() { fenster_.form().fireTimer("timerCheckGrundbuchValidation"); }

    // The window takes a pointer to sitzung and needs the backend; both are set up by the base
    // class, so they are ready before it is built and sitzung outlives it.
    TKVA_Form_Main fenster_{1, &sitzung, "http://127.0.0.1:1"};
    std::string browser_;
};

TEST_F(Grundbuchvalidierung, ErrorMessageEnablesTheOrderButtonWithoutBuying) {
    waehrendDerValidierung([&] {
        EXPECT_EQ(fenster_.form().timer("timerCheckGrundbuchValidation").intervalMs, 5000);
        tick();
        EXPECT_TRUE(timerLaeuft()); // no message yet
        // The page's results arrive through the script error handler, and the text tells a failed
        // validation, a successful one and an ordinary script error apart.
        fenster_.scriptFehler(browser_, "VALIDIERUNGSFEHLER: Grundbuchblatt fehlt");
        fenster_.scriptFehler(browser_, "irgendein Skriptfehler"); // flags are never reset
        tick();
        EXPECT_FALSE(timerLaeuft());
        EXPECT_TRUE(fenster_.form().control("Button_OK1").enabled);
    });
    EXPECT_TRUE(sitzung.gekauft.empty());
    EXPECT_EQ(fenster_.fZaehlerTimerDurchlauf(), 2);
}

TEST_F(Grundbuchvalidierung, SuccessfulValidationBuysWithoutValidatingAgain) {
    waehrendDerValidierung([&] {
        fenster_.scriptFehler(browser_, "Validierung OK");
        tick();
        EXPECT_FALSE(timerLaeuft());
    });
    // The purchase happened inside the tick, with no click on the order button: success starts it
    // directly.
    EXPECT_EQ(sitzung.gekauft, std::vector<std::string>{"Grundbuchauszug"});
}

TEST_F(Grundbuchvalidierung, APageThatNeverReportsGivesUpAfterThreeRuns) {
    waehrendDerValidierung([&] {
        // Three runs without a message leave the timer on and the fourth stops it. The fourth is
        // not counted, so the counter ends at 3. At 5000 ms per run the user waits about 20
        // seconds before the order button comes back.
        for (int i = 0; i < 3; ++i) {
            tick();
            EXPECT_TRUE(timerLaeuft());
        }
        tick();
        EXPECT_FALSE(timerLaeuft());
        // The user may correct the entries and order again.
        EXPECT_TRUE(fenster_.form().control("Button_OK1").enabled);
    });
    EXPECT_EQ(fenster_.fZaehlerTimerDurchlauf(), 3);
    EXPECT_TRUE(sitzung.gekauft.empty());
}

TEST_F(Grundbuchvalidierung, WithoutADocumentTheTimerWaits) {
    fenster_.setProdukte({produkt("28", "Grundbuchauszug")});
    fenster_.form().timer("timerCheckGrundbuchValidation").enabled = true;
    // The success message is there before the tick, so the missing document is the one thing left
    // that can hold the purchase back.
    fenster_.scriptFehler(browserAuf(fenster_, *konfigSeiten(fenster_)[0]).name, "Validierung OK");
    tick(); // the window is not shown: no document yet
    EXPECT_TRUE(timerLaeuft());
    EXPECT_TRUE(sitzung.gekauft.empty());
}

TEST_F(KartenFenster, BoughtProductListsGiveTheCheckedRowsAsRecords) {
    TKVA_Form_Main f(5, &sitzung, "http://shop");
    EXPECT_FALSE(f.addDownloadsToGrid());
    // The fields go in by position. In the second record "2" becomes AZ-2 and "27" becomes Produkt
    // 27 through the session, the date is copied as it is, and T10 and Z12 come back as
    // transaction code and access-log id of the checked row.
    f.setDownloads(
        {{"", "2", "T10", "Z11", "25", "03.02.2026"}, {"", "2", "T10", "Z12", "27", "03.02.2026"}});
    EXPECT_TRUE(f.addDownloadsToGrid());
    EXPECT_EQ(grid(f).rows[1].cells,
              (std::vector<std::string>{"", "Produkt 27", "AZ-2", "03.02.2026"}));
    EXPECT_TRUE(grid(f).rows[1].checked);
    f.form().tick("VirtualStringTree1", {0}, false);
    const auto gewaehlt = f.getCheckedProducts();
    ASSERT_EQ(gewaehlt.size(), 1u);
    EXPECT_EQ(gewaehlt[0]->transaktionsCode, "T10");
    EXPECT_EQ(gewaehlt[0]->idZugriffsLog, "Z12");
    EXPECT_EQ(gewaehlt[0]->name_, "Produkt 27");
    EXPECT_TRUE(konfigSeiten(f).empty()); // no configuration tabs outside mode 1
}

} // namespace
} // namespace kva::dialogs
