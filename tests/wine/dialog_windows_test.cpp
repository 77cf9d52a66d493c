// Every window of the system that the dialogs build, shown as a real window over a host window:
// caption, client size, stay-on-top and centring as their layouts give them, every control read
// back through Win32 (text, place, size, visibility), a screenshot of each, and the button
// pressed that ends it. A new window is one entry of kDialogs.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "dialog_clicker.h"
#include "dialogs/BW_TF.h"
#include "dialogs/FehlendeDaten.h"
#include "dialogs/KVA_Form_Download.h"
#include "dialogs/KVA_Form_Main.h"
#include "dialogs/Meldung_Vergleichsmiete.h"
#include "dialogs/OBS.h"
#include "dialogs/agb.h"
#include "host_window.h"
#include "layout_check.h"
#include "loop_script.h"
#include "screen_dpi.h"
#include "screenshot.h"
#include "ui/progress_window.h"
#include "ui/win32/ui_backend_win32.h"
#include "ui/win32/ui_default.h"

namespace kva::wine {
namespace {

using ui::ControlKind;
using ui::ModalResult;

// A dialog of the system, opened with the data its layout is shown with.
struct Opened {
    // Owns the dialog whatever its class: a shared_ptr<void> made from a typed one still runs the
    // right destructor. The form pointer below points into this object and is valid only as long
    // as it lives.
    std::shared_ptr<void> dialog;
    ui::Form* form = nullptr;
    std::function<ModalResult()> showModal; // empty: a non-modal window
    // Set, like close, only for a window without a modal loop. The test calls the pair when the
    // case names no button to press, and showModal otherwise.
    std::function<void()> show;
    std::function<void()> close;
};

// Fits any dialog that has form() and a ShowModal() whose result converts to ModalResult. The
// lambda shares ownership, so the dialog also lives as long as the function does.
template <typename Dialog> Opened modal(std::shared_ptr<Dialog> dialog) {
    Opened opened{dialog, &dialog->form(), [dialog] { return ModalResult(dialog->ShowModal()); }};
    return opened;
}

// The two numbers decide which rows the dialog shows: the cases below expect two rows for (0, 10),
// one for (2, 10) and six with the hint for (35, 35). A filled-in anbauart lets the OK case end at
// once.
Opened missingData(int art, int dl, const char* anbauart = "") {
    auto dialog = std::make_shared<dialogs::TForm_AuswahlFehlenderDaten>();
    dialog->Art = art;
    dialog->DL = dl;
    dialog->NHKModell = "M_2010";
    dialog->control("CB_Anbauart").text = anbauart;
    return modal(dialog);
}

Opened landValue() {
    auto dialog = std::make_shared<dialogs::TFormBW_TF>(std::vector<dialogs::Teilflaeche>{
        {"Vorderland", 245.5, 11}, {"Hinterland", 1180.0, 12}, {"Gartenland", std::nullopt, 13}});
    // This ShowModal returns the chosen land value and not a button result, so it is translated:
    // Abbrechen becomes Cancel and every other kind of choice OK.
    return {dialog, &dialog->form(), [dialog] {
                return dialog->ShowModal().art == dialogs::BodenwertWahl::Art::Abbrechen
                           ? ModalResult::Cancel
                           : ModalResult::OK;
            }};
}

Opened progress() {
    auto dialog = std::make_shared<ui::TForm_Progress>();
    dialog->s_Text = "Marktdaten werden ermittelt...";
    return {dialog,
            &dialog->form(),
            {},
            [dialog] {
                dialog->Show();
                dialog->Form_Aktivieren();
            },
            [dialog] { dialog->Close(); }};
}

Opened terms() {
    return modal(std::make_shared<dialogs::TFormAGB>("https://shop.example/Nutzungsbedingungen.pdf",
                                                     "https://shop.example/Datenschutz.pdf"));
}

Opened comparableRent() {
    auto dialog = std::make_shared<dialogs::TForm_MeldungVergleichsmiete>();
    dialog->ZeileAnhaengen("Wollen Sie mit dem Abruf der Vergleichsmiete für 9.90 € fortfahren?\r\n"
                           "Hinweis: Die abgerufenen Marktdaten beziehen sich nicht auf "
                           "zurückliegende Wertermittlungsstichtage.");
    return modal(dialog);
}

Opened downloads() {
    auto dialog = std::make_shared<dialogs::TKVA_Form_Download>();
    dialog->addToVST("17", "AZ 2026/114", "Liegenschaftskarte", "C:\\Gutachten\\114", "24.12.2026");
    dialog->addToVST("18", "AZ 2026/114", "Grundbuchauszug", "", "24.12.2026");
    // The update names its entry by the id "17", so the window is shown with one entry that was
    // updated and one, "18", that was only added.
    dialog->updateNode("17", "", "", "", "", 1);
    return modal(dialog);
}

// The session the map window asks for the names of bought products.
class NamingSession : public dialogs::KartenSitzung {
public:
    bool CheckDoppelbestellungen(const std::string&) override { return false; }
    bool kaufeKartenprodukte(shop::dienstleistungWSListe&) override { return false; }
    std::shared_ptr<shop::kartenWS> lieferstatus(const shop::dienstleistungWS&) override {
        return nullptr;
    }
    void insertGekaufteProdukte(const shop::dienstleistungWSListe&) override {}
    // Tells two products apart: "301" is the Liegenschaftskarte, and any other id, such as the
    // "302" used below, the Bodenrichtwertkarte.
    std::string getProduktName(const std::string& serviceID) override {
        return serviceID == "301" ? "Liegenschaftskarte" : "Bodenrichtwertkarte";
    }
    std::string getAktenzeichen(const std::string&) override { return "AZ 2026/114"; }
};

// The map window with its session, which lives as long as the window.
Opened withSession(std::shared_ptr<dialogs::TKVA_Form_Main> dialog,
                   std::shared_ptr<NamingSession> session) {
    Opened opened = modal(dialog);
    // The dialog was given the session as a raw pointer, and modal() keeps only the dialog. The
    // owner is therefore replaced by a pair that holds both; otherwise the session would be gone
    // when the builder returns, before the window is shown.
    opened.dialog =
        std::make_shared<std::pair<std::shared_ptr<void>, std::shared_ptr<void>>>(dialog, session);
    return opened;
}

// The bought products listed in a selection mode (receipts, re-download).
Opened boughtProducts(int mode) {
    auto session = std::make_shared<NamingSession>();
    auto dialog =
        std::make_shared<dialogs::TKVA_Form_Main>(mode, session.get(), "https://shop.example");
    // The rows are handed over first, since addDownloadsToGrid takes no data of its own and fills
    // the grid from what the dialog already holds.
    dialog->setDownloads({{"1", "114", "T-1", "Z-1", "301", "2026-12-01"},
                          {"2", "114", "T-2", "Z-2", "302", "2026-12-02"}});
    dialog->addDownloadsToGrid();
    return withSession(dialog, session);
}

std::shared_ptr<shop::dienstleistungWS> offered(const char* id, const char* name,
                                                const char* price) {
    auto product = std::make_shared<shop::dienstleistungWS>();
    product->idservice = id;
    product->name_ = name;
    product->preis = price;
    product->beschreibung = std::string("<b>") + name + "</b> des Objekts";
    product->configUrl = std::string("/konfig/") + id;
    return product;
}

// The products offered for the object, each with its configuration tab.
Opened offeredProducts() {
    auto session = std::make_shared<NamingSession>();
    // With the # at its end, a path such as /konfig/301 appended to this address is only a
    // fragment of the blank page, so no page has to be fetched for the tabs.
    auto dialog = std::make_shared<dialogs::TKVA_Form_Main>(1, session.get(), "about:blank#");
    dialog->setProdukte({offered("301", "Liegenschaftskarte", "12.5"),
                         offered("302", "Bodenrichtwertkarte", "8.90")});
    return withSession(dialog, session);
}

Opened positionMarker() {
    auto dialog = std::make_shared<dialogs::TKVA_Form_Main>(3, nullptr, "https://shop.example");
    dialog->setKonfigURL("about:blank");
    return modal(dialog);
}

Opened onlineValuation() {
    auto dialog = std::make_shared<dialogs::TForm_OBS>();
    dialog->email = "demo@korvana.example";
    dialog->postleitzahl = "04109";
    dialog->ort = "Leipzig";
    dialog->strasse = "Markt";
    dialog->hausnummer = "1";
    dialog->objektart = "ETW";
    return modal(dialog);
}

// What the layout gives for one control: place and width (96 dpi), and its text.
struct Fact {
    const char* control;
    // Also the start from which a width is rounded. Where it is -1 the left edge of the form's own
    // control is used for that.
    int left;
    int top; // -1 (here and in left and width): placed by the dialog, not compared
    int width;
    const char* text; // nullptr: not compared
};

struct DialogCase {
    const char* name;
    // A function and not a finished dialog, because the table is built before any test runs while
    // a dialog is to be built after SetUp has installed the backend. Lambdas fit here only if they
    // capture nothing.
    Opened (*open)();
    const char* caption;
    int clientWidth;
    // In 96 dpi units like the width. With 0 the expected height is read from the form once it is
    // shown, which checks the window against the dialog's own figure.
    int clientHeight;
    // Has to be true for a case with a refusal, whose last step expects the dialog on top again
    // after the message has gone.
    bool stayOnTop;
    // If false, the window is expected centred over the host window and owned by it. The owner is
    // not compared for those centred on the screen.
    bool centredOnScreen;
    bool movedDownByOwnHeight; // makes room for the dialog that follows it
    std::vector<Fact> facts;
    const char* press; // the button that ends it; nullptr for a window its flow closes
    ModalResult result;
    // A press the dialog refuses with this message (over the dialog), and the button that then
    // ends it.
    const char* refusal = nullptr;
    // Needed whenever refusal is set: the refused press leaves the dialog open, and only this
    // button ends it with the expected result.
    const char* thenPress = nullptr;
};

// The rows of the missing-data dialog start below its explanation; the red hint below the
// fittings row takes room of its own.
constexpr int kFirstRow = 96;
// Counted once in the height of a dialog that shows the hint: six rows give 96 + 6 * 30 + 17 + 85
// = 378, while two rows without it give 96 + 2 * 30 + 85 = 241, with the buttons 40 above the
// bottom at 201.
constexpr int kHintRoom = 17;

// The first field of an entry becomes part of the test's name and of its screenshot's name, so it
// has to be unique and made of letters, digits and underscores only, as GoogleTest demands.
const DialogCase kDialogs[] = {
    {"missing_data_sachwertfaktor",
     [] { return missingData(0, 10); },
     "Auswahl fehlender Daten",
     430,
     kFirstRow + 2 * 30 + 85,
     true,
     false,
     false,
     {{"CB_Objektart", 115, kFirstRow, 290, nullptr},
      {"CB_Anbauart", 115, kFirstRow + 30, 290, nullptr},
      {"Label_Objektart", 8, kFirstRow, 105, "Objektart:"},
      {"OKBtn", 262, kFirstRow + 2 * 30 + 85 - 40, 75, "&OK"},
      {"CancelBtn", 345, kFirstRow + 2 * 30 + 85 - 40, 75, "&Abbrechen"}},
     "CancelBtn",
     ModalResult::Cancel},
    {"missing_data_vergleichspreis",
     [] { return missingData(35, 35); },
     "Auswahl fehlender Daten",
     430,
     kFirstRow + 6 * 30 + kHintRoom + 85,
     true,
     false,
     false,
     {{"CB_Ausstattung", 115, kFirstRow, 290, nullptr},
      {"LabelHinweis", 115, kFirstRow + 21, 200, "Kann nicht mehr geändert werden!"},
      {"cbb_Geschosslage", 115, -1, 50, nullptr},
      {"cbb_Modernisierung", 115, -1, 215, nullptr}},
     "CancelBtn",
     ModalResult::Cancel},
    {"missing_data_anbauart_ok",
     [] { return missingData(2, 10, "freistehend"); },
     "Auswahl fehlender Daten",
     430,
     kFirstRow + 30 + 85,
     true,
     false,
     false,
     {{"CB_Anbauart", 115, kFirstRow, 290, "freistehend"}},
     "OKBtn",
     ModalResult::OK},
    {"land_value",
     landValue,
     "Bodenwert auswählen",
     300,
     310,
     true,
     false,
     false,
     {{"RB_Teilflaeche", 8, 8, 280, "Bodenwert einer Teilfläche verwenden"},
      {"RB_FreieEingabe", 8, 190, 280, "Freie Eingabe als Bodenwert verwenden"},
      {"Label_Einheit", 114, 215, 40, "€/m²"},
      {"Grid_Teilflaechen", 8, 30, 280, nullptr}},
     "OKBtn",
     ModalResult::OK},
    {"land_value_cancel",
     landValue,
     "Bodenwert auswählen",
     300,
     310,
     true,
     false,
     false,
     {},
     "CancelBtn",
     ModalResult::Cancel},
    {"terms",
     terms,
     "Nutzungsbedingungen / Datenschutzrichtlinien",
     432,
     108,
     true,
     true,
     false,
     {{"Label1", 8, 8, 170, "Nach Ihrer letzten Anerkennung der"},
      {"Link_Nutzungsbedingungen", 179, 8, 108, "Nutzungsbedingungen"},
      {"Label2", 289, 8, 19, "und"},
      {"Link_Datenschutzrichtlinien", 310, 8, 112, "Datenschutzrichtlinien"},
      {"Label3", 8, 26, 410, nullptr}},
     "BitBtn_Nein",
     ModalResult::No},
    {"comparable_rent",
     comparableRent,
     "Vergleichsmiete",
     526,
     138,
     true,
     false,
     false,
     {{"Memo_Text", 0, 0, 521, nullptr},
      {"CheckBox_Ueberschreiben", 8, 76, -1, "Vergleichsmiete überschreiben"},
      {"Button_Ja", -1, -1, -1, "&Ja"}},
     "Button_Ja",
     ModalResult::OK},
    {"downloads",
     downloads,
     "Downloads",
     650,
     235,
     false,
     false,
     false,
     {{"Button_OK1", -1, -1, -1, "&OK"}},
     "Button_OK1",
     ModalResult::OK},
    {"receipts",
     [] { return boughtProducts(2); },
     "Tolvern-Korvanaportal",
     548,
     0,
     false,
     false,
     false,
     {{"PageControl1", 0, 0, 548, nullptr}},
     "Button_OK1",
     ModalResult::Cancel},
    {"map_products",
     offeredProducts,
     "Tolvern-Korvanaportal",
     548,
     0,
     false,
     false,
     false,
     {{"PageControl1", 0, 0, 548, nullptr}, {"Button_OK1", -1, -1, -1, "Bestellen"}},
     "Button_Cancel1",
     ModalResult::Cancel},
    {"map_redownload",
     [] { return boughtProducts(5); },
     "Tolvern-Korvanaportal",
     548,
     0,
     false,
     false,
     false,
     {{"PageControl1", 0, 0, 548, nullptr}},
     "Button_OK1",
     ModalResult::Cancel},
    {"position_marker",
     positionMarker,
     "Tolvern-Korvanaportal",
     548,
     0,
     false,
     false,
     false,
     {{"wbKonfig", 0, 0, 540, nullptr}},
     "Button_Cancel1",
     ModalResult::Cancel},
    {"missing_data_refuses_an_empty_object_type",
     [] { return missingData(3, 12); },
     "Auswahl fehlender Daten",
     430,
     kFirstRow + 30 + 85,
     true,
     false,
     false,
     {},
     "OKBtn",
     ModalResult::Cancel,
     "Bitte wählen Sie eine Objektart aus!",
     "CancelBtn"},
    {"online_valuation",
     onlineValuation,
     "Tolvern Online-Bewertungs-Service",
     1019,
     723,
     false,
     false,
     false,
     {{"WebBrowser1", 0, 0, -1, nullptr}, {"OKBtn", -1, 8, 75, "&OK"}},
     "CancelBtn",
     ModalResult::Cancel},
    {"progress",
     progress,
     "Bitte warten!",
     322,
     68,
     true,
     true,
     true,
     {{"Label1", 8, 8, 305, "Marktdaten werden ermittelt..."}, {"Panel1", 8, 32, 305, nullptr}},
     nullptr,
     ModalResult::None},
};

// GoogleTest finds this by the type's namespace and prints the case by name. Without it a failure
// would show the bytes of the struct.
void PrintTo(const DialogCase& c, std::ostream* out) {
    *out << c.name;
}

// The kinds whose window text has to equal the text in the form data. Others are checked by
// different means, such as a grid by its rows and columns or a tab sheet by its place.
bool showsText(ControlKind kind) {
    return kind == ControlKind::Label || kind == ControlKind::LinkLabel ||
           kind == ControlKind::Button || kind == ControlKind::CheckBox ||
           kind == ControlKind::RadioButton || kind == ControlKind::Edit ||
           kind == ControlKind::ComboBox;
}

RECT placeInParent(HWND child) {
    RECT rect;
    GetWindowRect(child, &rect);
    // Turns screen coordinates into those of the parent's client area, in which the layout is
    // given. The 2 stands for the two corners, as a RECT is passed as an array of two points.
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

BOOL CALLBACK collectText(HWND child, LPARAM context) {
    reinterpret_cast<std::vector<std::string>*>(context)->push_back(windowText(child));
    return TRUE;
}

// A length at 96 dpi from a start, scaled as the renderer scales both edges.
int scaledSpan(int start, int length) {
    // Scaling the length alone can be a pixel off. At 120 dpi, rounded to the nearest pixel, a
    // start of 115 and a length of 290 give 506 - 144 = 362, while 290 by itself is 362.5 and
    // would round up to 363.
    return scaled(start + length) - scaled(start);
}

// Whether every tab sheet the control lies on is the active page of its page control.
bool onActivePages(const ui::Form& form, const ui::Control& control) {
    // Climbs from the control through its parents by name until one has no parent. The control
    // itself is looked at as well, and one inactive sheet on the way is enough for false.
    for (const ui::Control* c = &control; !c->parent.empty();) {
        const ui::Control& parent = form.control(c->parent);
        if (c->kind == ControlKind::TabSheet) {
            int page = 0;
            for (const auto& other : form.controls) {
                if (other.get() == c) {
                    break;
                }
                // Counts the sheets of the same page control that come earlier in the form, which
                // gives the page number. For the second sheet this is 1, so it is active only if
                // the page control's itemIndex is 1.
                page += other->kind == ControlKind::TabSheet && other->parent == c->parent;
            }
            if (page != parent.itemIndex) {
                return false;
            }
        }
        c = &parent;
    }
    return true;
}

bool gridShowsImages(const ui::Control& grid) {
    for (const ui::GridRow& row : grid.rows) {
        for (const int image : row.cellImages) {
            // A negative number means a cell without an image. One cell with an image is enough to
            // require an image list of the grid.
            if (image >= 0) {
                return true;
            }
        }
    }
    return false;
}

// The colour a person sees inside a control, away from its border and text.
COLORREF colourInside(HWND child) {
    RECT client;
    GetClientRect(child, &client);
    const HDC dc = GetDC(child);
    // Three pixels from the right edge at half height, a spot that left-aligned text reaches only
    // if it fills the field.
    const COLORREF colour = GetPixel(dc, client.right - 3, client.bottom / 2);
    ReleaseDC(child, dc);
    return colour;
}

POINT centreOf(const RECT& r) {
    // Whole-number division drops half a pixel, which is one reason why the checks of centring
    // allow a difference of 2.
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

std::string screenshotName(const char* name) {
    return std::string("dialog_") + name;
}

class DialogWindows : public ::testing::TestWithParam<DialogCase> {
protected:
    void SetUp() override {
        // Comes before any dialog is opened, so that each test starts with a backend of its own.
        // The inspection casts this backend to Win32Backend without a check, so the default has to
        // be that class.
        ui::setBackend(platform::createDefaultUiBackend());
        ui::setHostWindow(reinterpret_cast<std::uintptr_t>(host_.handle()));
    }
    void TearDown() override {
        ui::backend().endCall();
        ui::setHostWindow(0);
    }

    // Compares the shown window with the layout and with the form data, control by control.
    void inspect(const DialogCase& c, const ui::Form& form) {
        auto& backend = static_cast<platform::win32::Win32Backend&>(ui::backend());
        const HWND window = reinterpret_cast<HWND>(backend.windowOf(form));
        // A failed ASSERT leaves only this function and not the test. The step that called it
        // still goes on to press the button, so a modal dialog ends even when its inspection was
        // cut short.
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_EQ(windowText(window), c.caption);
        RECT client;
        GetClientRect(window, &client);
        // The layout's client size, unless the screen is smaller (a large window at a high
        // dpi): then the window fills the screen in that direction.
        RECT outer;
        GetWindowRect(window, &outer);
        const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
        const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
        const int wantedWidth = scaled(c.clientWidth);
        // 0: the dialog sizes itself to the screen.
        const int wantedHeight = scaled(c.clientHeight ? c.clientHeight : form.clientHeight);
        // A window narrower than the screen has to match exactly. One that fills the screen may
        // have lost some of its client area, so there the layout's size is only the upper limit.
        if (outer.right - outer.left < screenWidth) {
            EXPECT_EQ(client.right, wantedWidth);
        } else {
            EXPECT_LE(client.right, wantedWidth);
        }
        if (outer.bottom - outer.top < screenHeight) {
            EXPECT_EQ(client.bottom, wantedHeight);
        } else {
            EXPECT_LE(client.bottom, wantedHeight);
        }
        EXPECT_EQ((GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, c.stayOnTop);
        RECT rect, area;
        GetWindowRect(window, &rect);
        if (c.centredOnScreen) {
            SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        } else {
            GetWindowRect(host_.handle(), &area);
            EXPECT_EQ(GetWindow(window, GW_OWNER), host_.handle());
        }
        // Centred, then moved as little as needed to lie inside the work area.
        RECT work;
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        const int width = rect.right - rect.left;
        const int height = rect.bottom - rect.top;
        // The progress window lies one window height below the centre. That height is taken off
        // again below, so that the same formula for the top edge serves every case.
        const int shift = c.movedDownByOwnHeight ? height : 0;
        // The inner max keeps the upper limit from falling below the lower one, for which
        // std::clamp is undefined. With a work area from 0 to 1024 and a width of 1100 it would be
        // -76; it becomes 0, and the window is expected at the left edge.
        const int left = std::clamp<int>(centreOf(area).x - width / 2, work.left,
                                         std::max<int>(work.left, work.right - width));
        const int top = std::clamp<int>(centreOf(area).y - height / 2, work.top,
                                        std::max<int>(work.top, work.bottom - height));
        EXPECT_NEAR(rect.left, left, 2);
        EXPECT_NEAR(rect.top - shift, top, 2);
        for (const Fact& fact : c.facts) {
            SCOPED_TRACE(fact.control);
            const HWND child = reinterpret_cast<HWND>(backend.windowOf(form, fact.control));
            ASSERT_NE(child, nullptr);
            const RECT place = placeInParent(child);
            if (fact.left >= 0) {
                EXPECT_EQ(place.left, scaled(fact.left));
            }
            if (fact.top >= 0) {
                EXPECT_EQ(place.top, scaled(fact.top));
            }
            if (fact.width >= 0) {
                // A width is rounded between its two edges and so needs a start even if the case
                // leaves the left edge open, like the OKBtn of online_valuation with -1 and a
                // width of 75.
                const int left = fact.left >= 0 ? fact.left : form.control(fact.control).left;
                EXPECT_EQ(place.right - place.left, scaledSpan(left, fact.width));
            }
            if (fact.text) {
                EXPECT_EQ(windowText(child), fact.text);
            }
        }
        // The second pass takes the form data as the measure and covers every control, also those
        // that the facts of the case leave out or give only in part.
        for (const auto& control : form.controls) {
            SCOPED_TRACE(control->name);
            const HWND child = reinterpret_cast<HWND>(backend.windowOf(form, control->name));
            ASSERT_NE(child, nullptr);
            // Ids from 1000 up stay clear of the standard button ids such as IDOK and IDCANCEL.
            EXPECT_GE(GetDlgCtrlID(child), 1000);
            const RECT place = placeInParent(child);
            if (control->kind == ControlKind::TabSheet) {
                // A sheet fills its page control's display area; it shows when it is active.
                RECT pages;
                GetClientRect(GetParent(child), &pages);
                EXPECT_GE(place.left, 0);
                EXPECT_LE(place.right, pages.right);
                EXPECT_LE(place.bottom, pages.bottom);
                continue;
            }
            // Windows calls a child visible only if its parents are visible too, so a control on a
            // hidden page counts as hidden. The expected value therefore joins the form's own
            // answer with the state of the tab sheets.
            EXPECT_EQ(IsWindowVisible(child) != FALSE,
                      form.isShowing(*control) && onActivePages(form, *control));
            if (control->fillsParent) {
                // A client area starts at (0, 0), and the control's place is in the same
                // coordinates, so the two rectangles can be compared directly.
                RECT area;
                GetClientRect(GetParent(child), &area);
                EXPECT_TRUE(EqualRect(&place, &area))
                    << "at (" << place.left << ", " << place.top << ")-(" << place.right << ", "
                    << place.bottom << "), its parent's area is " << area.right << " x "
                    << area.bottom;
            } else {
                EXPECT_EQ(place.left, scaled(control->left));
                EXPECT_EQ(place.top, scaled(control->top));
                EXPECT_EQ(place.right - place.left, scaledSpan(control->left, control->width));
                const int height = scaledSpan(control->top, control->height);
                if (control->kind == ControlKind::ComboBox ||
                    control->kind == ControlKind::DropDownList) {
                    // Windows sets the height of a closed combo box from its font, so it may
                    // differ slightly from the layout's figure.
                    EXPECT_NEAR(place.bottom - place.top, height, 2);
                } else {
                    EXPECT_EQ(place.bottom - place.top, height);
                }
            }
            if (control->kind == ControlKind::Edit && !control->enabled) {
                EXPECT_EQ(colourInside(child), GetSysColor(COLOR_BTNFACE))
                    << "a disabled field is drawn like one that takes input";
            }
            if (showsText(control->kind)) {
                EXPECT_EQ(windowText(child), control->text);
            }
            if (control->kind == ControlKind::Grid) {
                EXPECT_EQ(ListView_GetItemCount(child), static_cast<int>(control->rows.size()));
                for (std::size_t i = 0; i < control->columns.size(); ++i) {
                    EXPECT_EQ(ListView_GetColumnWidth(child, static_cast<int>(i)),
                              scaled(control->columns[i].width));
                }
                // The images its cells name are there to be drawn.
                if (gridShowsImages(*control)) {
                    const HIMAGELIST images = ListView_GetImageList(child, LVSIL_SMALL);
                    // Ends the inspection if there is no list, as the count below needs one.
                    ASSERT_NE(images, nullptr);
                    EXPECT_EQ(ImageList_GetImageCount(images),
                              static_cast<int>(control->images.size()));
                }
            }
        }
        // Finds the control behind a window handle so that a layout fault can be reported by name.
        // A window that is no control of the form gets an empty name.
        const ControlNamer nameOf = [&](HWND child) {
            for (const auto& control : form.controls) {
                if (reinterpret_cast<HWND>(backend.windowOf(form, control->name)) == child) {
                    return control->name;
                }
            }
            return std::string();
        };
        for (const std::string& fault : layoutFaults(window, nameOf)) {
            ADD_FAILURE() << fault;
        }
        // Taken while the window is still up, before the caller presses the button or closes it. A
        // picture of one colour means that nothing was drawn.
        const Screenshot shot = saveScreenshot(window, screenshotName(c.name));
        EXPECT_FALSE(shot.path.empty());
        EXPECT_FALSE(shot.oneColour) << shot.path << " shows a single colour";
    }

    HostWindow host_;
};

TEST_P(DialogWindows, ShowAsTheirLayoutSaysAndEndWithTheirButtons) {
    const DialogCase& c = GetParam();
    // Lets a run insist on a certain screen resolution, so that a scaled run cannot pass at 96 dpi
    // unnoticed. If the variable is not set, any resolution is accepted; a text that is no number
    // reads as 0 and fails.
    if (const char* expected = std::getenv("KVA_EXPECT_DPI")) {
        ASSERT_EQ(systemDpi(), std::atoi(expected));
    }
    Opened opened = c.open();
    auto& backend = static_cast<platform::win32::Win32Backend&>(ui::backend());
    if (!c.press) {
        opened.show();
        // There is no modal loop to handle messages for this window, so what is waiting is handled
        // here before the window is inspected.
        backend.processMessages();
        Sleep(100); // a few frames of an animation
        inspect(c, *opened.form);
        opened.close();
        EXPECT_FALSE(IsWindowVisible(reinterpret_cast<HWND>(backend.windowOf(*opened.form))));
        return;
    }
    // Shows at the end that the first step really ran. A dialog that closed by itself with the
    // expected result would otherwise pass without having been looked at.
    bool inspected = false;
    // Asks for the handle at each use, because the window does not exist until showModal has
    // created it.
    const auto window = [&] { return reinterpret_cast<HWND>(backend.windowOf(*opened.form)); };
    std::vector<std::function<bool()>> steps = {[&] {
        inspect(c, *opened.form);
        inspected = true;
        press(reinterpret_cast<HWND>(backend.windowOf(*opened.form, c.press)));
        return true;
    }};
    if (c.refusal) {
        steps.push_back([&] {
            const HWND box = findMessageBox();
            if (!box) {
                // The box may not be up yet when this step is first run. False leaves the step
                // unfinished, to be tried again, where a failed check would end the matter too
                // early.
                return false;
            }
            std::vector<std::string> texts;
            // Gathers the texts of all child windows of the box, its buttons included, so the
            // message is searched for among them and has to match one text as a whole.
            EnumChildWindows(box, collectText, reinterpret_cast<LPARAM>(&texts));
            EXPECT_NE(std::find(texts.begin(), texts.end(), c.refusal), texts.end());
            EXPECT_EQ(GetWindow(box, GW_OWNER), window());
            // While the box shows, the dialog does not stay above it.
            EXPECT_FALSE(GetWindowLongW(window(), GWL_EXSTYLE) & WS_EX_TOPMOST);
            RECT boxRect, dialogRect;
            GetWindowRect(box, &boxRect);
            GetWindowRect(window(), &dialogRect);
            EXPECT_NEAR(centreOf(boxRect).x, centreOf(dialogRect).x, 2);
            EXPECT_NEAR(centreOf(boxRect).y, centreOf(dialogRect).y, 2);
            saveScreenshot(box, screenshotName(c.name) + "_message");
            // Acts as a press of OK. It is posted so that this step returns before the box handles
            // it and closes.
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            return true;
        });
        steps.push_back([&] {
            // The refusal must not have ended the dialog, and once the box is gone the dialog has
            // to be above other windows again.
            EXPECT_TRUE(IsWindowVisible(window()));
            EXPECT_TRUE(GetWindowLongW(window(), GWL_EXSTYLE) & WS_EX_TOPMOST);
            press(reinterpret_cast<HWND>(backend.windowOf(*opened.form, c.thenPress)));
            return true;
        });
    }
    // Set up before showModal, which blocks this thread until the dialog ends, so the steps can
    // only run from inside it. They refer to the locals above, which therefore have to outlive the
    // script.
    LoopScript script(std::move(steps));
    EXPECT_EQ(opened.showModal(), c.result);
    EXPECT_TRUE(inspected);
    // A modal dialog disables its owner while it is shown. If that were not undone, the host would
    // take no more input.
    EXPECT_TRUE(IsWindowEnabled(host_.handle()));
    // A handle of 0 shows that the backend no longer has a window for the form after the modal
    // call.
    EXPECT_EQ(backend.windowOf(*opened.form), 0u);
}

INSTANTIATE_TEST_SUITE_P(Windows, DialogWindows, ::testing::ValuesIn(kDialogs),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kva::wine
