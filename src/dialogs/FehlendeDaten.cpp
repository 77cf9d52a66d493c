#include "dialogs/FehlendeDaten.h"

#include <vector>

#include "common/locale.h"
#include "ui/backend.h"

namespace kva::dialogs {
namespace {

constexpr int kEingabeLinks = 115;
// The explanation needs five lines in the dialog's font (its three lines wrap), so the top panel
// is that high and the rows start below it.
constexpr int kPanelHoehe = 83;
constexpr int kErsteZeile = 96;
constexpr int kZeilenAbstand = 30;
// The red hint below the fittings row keeps the next row clear of it.
constexpr int kHinweisRaum = 17;
constexpr std::uint32_t kGelb = 0x00FFFF; // 0xBBGGRR
constexpr std::uint32_t kRot = 0x0000FF;
const char* const kEinheitenLabel = "Anzahl der Wohn- u. Gewerbeeinheiten:";

// A row of the dialog: its label and its input, in the order the rows are lined up.
struct Zeile {
    const char* name;
    const char* label;
    const char* eingabe;
};

// This table ties the short row names used by zeigeZeile and modusAnwenden to the controls. Its
// order is the order on screen, and a row without an entry here would be neither switched by a
// mode nor moved by ausrichten.
const std::vector<Zeile>& zeilen() {
    static const std::vector<Zeile> liste = {
        {"Objektart", "Label_Objektart", "CB_Objektart"},
        {"Anbauart", "Label_Anbauart", "CB_Anbauart"},
        {"Ausstattung", "Label_Ausstattung", "CB_Ausstattung"},
        {"WE", "Label_WE", "Edit_WE"},
        {"GAnt", "Label_GAnt", "Edit_GAnt"},
        {"Geschosslage", "Label_Geschosslage", "cbb_Geschosslage"},
        {"Modernisierung", "Label_Modernisierung", "cbb_Modernisierung"},
        {"Aufzug", "Label_Aufzug", "chkAufzug"},
        {"Garten", "Label_Garten", "chkSondernutzungsrechtgarten"},
    };
    return liste;
}

bool istEiner(int wert, std::initializer_list<int> werte) {
    for (const int w : werte) {
        if (w == wert) {
            return true;
        }
    }
    return false;
}

// The text a combo box or list shows: its text, or the selected item when only that is set.
std::string angezeigterText(const ui::Control& c) {
    // Text that is present wins over the selection. With empty text, index 1 of
    // {"Einfamilienhaus", "Zweifamilienhaus"} gives "Zweifamilienhaus"; an index outside the list
    // gives the empty text, which pruefen takes as unanswered.
    if (!c.text.empty() || c.itemIndex < 0 || c.itemIndex >= static_cast<int>(c.items.size())) {
        return c.text;
    }
    return c.items[static_cast<std::size_t>(c.itemIndex)];
}

bool istZahl(const std::string& text) {
    return Locale::current().parseDouble(text).has_value();
}

} // namespace

TForm_AuswahlFehlenderDaten::TForm_AuswahlFehlenderDaten() {
    build();
}

void TForm_AuswahlFehlenderDaten::build() {
    using ui::ControlKind;
    form_.name = "TForm_AuswahlFehlenderDaten";
    form_.caption = "Auswahl fehlender Daten";
    form_.stayOnTop = true;
    form_.clientWidth = 430;
    form_.clientHeight = 400;
    ui::Control& panel = form_.add(ControlKind::Panel, "Panel_Oben", 0, 0, 430, kPanelHoehe);
    panel.color = kGelb;
    ui::Control& memo = form_.add(ControlKind::Memo, "Memo_Erklaerung", 4, 4, 422, kPanelHoehe - 8,
                                  "", "Panel_Oben");
    memo.readOnly = true;
    memo.color = kGelb;

    const auto zeile = [&](const char* label, const char* text, ControlKind kind,
                           const char* eingabe, int breite) -> ui::Control& {
        form_.add(ControlKind::Label, label, 8, kErsteZeile, 105, 13, text);
        return form_.add(kind, eingabe, kEingabeLinks, kErsteZeile, breite, 21);
    };
    zeile("Label_Objektart", "Objektart:", ControlKind::ComboBox, "CB_Objektart", 290).items = {
        "Einfamilienhaus", "Zweifamilienhaus"};
    zeile("Label_Anbauart", "Anbauart:", ControlKind::ComboBox, "CB_Anbauart", 290).items = {
        "freistehend"};
    zeile("Label_Ausstattung", "Ausstattung:", ControlKind::ComboBox, "CB_Ausstattung", 290)
        .items = {"einfach", "mittel", "gehoben", "stark gehoben"};
    form_
        .add(ControlKind::Label, "LabelHinweis", kEingabeLinks, kErsteZeile + 21, 200, 13,
             "Kann nicht mehr geändert werden!")
        .textColor = kRot;
    zeile("Label_WE", kEinheitenLabel, ControlKind::Edit, "Edit_WE", 50);
    zeile("Label_GAnt", "Gewerbeanteil:", ControlKind::Edit, "Edit_GAnt", 50);
    form_.add(ControlKind::Label, "Label_Prozent", kEingabeLinks + 55, kErsteZeile, 12, 13, "%");
    zeile("Label_Geschosslage", "Geschosslage:", ControlKind::DropDownList, "cbb_Geschosslage", 50)
        .items = {"UG", "EG", "1.G", "2.G", "3.G", "4.G", "5.G", "6.G", "7.G", "8.G"};
    zeile("Label_Modernisierung", "Modernisierung:", ControlKind::DropDownList,
          "cbb_Modernisierung", 215)
        .items = {"nicht modernisiert", "leicht modernisiert", "mittlerer grad",
                  "überwiegend modernisiert", "umfassend modernisiert"};
    zeile("Label_Aufzug", "Aufzug:", ControlKind::CheckBox, "chkAufzug", 17);
    zeile("Label_Garten", "Sondernutzungs-\nrecht Garten:", ControlKind::CheckBox,
          "chkSondernutzungsrechtgarten", 17);
    for (const char* name : {"Geschosslage", "Modernisierung", "Aufzug", "Garten"}) {
        zeigeZeile(name, false);
    }

    ui::Control& ok = form_.add(ControlKind::Button, "OKBtn", 262, 360, 75, 25, "&OK");
    ok.modalResult = ui::ModalResult::OK;
    ok.isDefault = true;
    ui::Control& cancel =
        form_.add(ControlKind::Button, "CancelBtn", 345, 360, 75, 25, "&Abbrechen");
    cancel.modalResult = ui::ModalResult::Cancel;
    cancel.isCancel = true;

    form_.control("CB_Objektart").onChange = [this] {
        if (DL != 16) {
            return;
        }
        control("Label_WE").text =
            control("CB_Objektart").itemIndex == 1 ? "Anzahl der Wohneinheiten:" : kEinheitenLabel;
        if (DialogAnzeige) {
            gewerbeanteilAnwenden();
        }
    };
    form_.onShow = [this] { vorbereiten(); };
    form_.onCloseQuery = [this](ui::ModalResult result) {
        return result != ui::ModalResult::OK || pruefen();
    };
}

// Switches the label and input of one row together with its extra control: the red notice goes
// with "Ausstattung", the percent sign with "GAnt". It does not close the gap a hidden row leaves,
// so ausrichten has to run after the last change. An unknown name changes nothing.
void TForm_AuswahlFehlenderDaten::zeigeZeile(const std::string& zeile, bool sichtbar) {
    for (const Zeile& z : zeilen()) {
        if (zeile == z.name) {
            control(z.label).visible = sichtbar;
            control(z.eingabe).visible = sichtbar;
        }
    }
    if (zeile == "Ausstattung") {
        control("LabelHinweis").visible = sichtbar;
    }
    if (zeile == "GAnt") {
        control("Label_Prozent").visible = sichtbar;
    }
}

std::string TForm_AuswahlFehlenderDaten::Eingabe(const std::string& name) const {
    return angezeigterText(form_.control(name));
}

void TForm_AuswahlFehlenderDaten::setzeEingabe(const std::string& name, const std::string& text) {
    control(name).text = text;
}

bool TForm_AuswahlFehlenderDaten::gewerbeanteilGefragt() const {
    if (DL != 16) {
        return false;
    }
    // Mode 10 is the mixed-use object whose type and units the classification knows.
    return Art == 10 || Eingabe("CB_Objektart").find("Gemischt") != std::string::npos;
}

void TForm_AuswahlFehlenderDaten::gewerbeanteilAnwenden() {
    const bool gefragt = gewerbeanteilGefragt();
    // The input's visibility serves as the record of the current state, so a change between two
    // types that need no share moves nothing.
    if (gefragt == control("Edit_GAnt").visible) {
        return;
    }
    zeigeZeile("GAnt", gefragt);
    ausrichten();
}

ui::ModalResult TForm_AuswahlFehlenderDaten::ShowModal() {
    // Backends run onShow when the form appears; preparing here as well keeps a backend that
    // does not call it correct (preparation runs once).
    vorbereiten();
    return ui::backend().showModal(form_);
}

void TForm_AuswahlFehlenderDaten::vorbereiten() {
    if (DialogAnzeige) {
        return;
    }
    // Set before the work starts, so that the onShow call following ShowModal's own call returns
    // at once and does not replace lists and labels a second time.
    DialogAnzeige = true;
    // The mode has to come first: the modes it knows set the visibility of every row, and would
    // hide a commercial share row switched on earlier.
    modusAnwenden();
    // The modes hide the commercial share; a mixed-use object for service 16 needs it.
    if (gewerbeanteilGefragt()) {
        zeigeZeile("GAnt", true);
    }
    // Positions depend on which rows are visible, so this follows the last visibility change.
    ausrichten();
    // The service comes after the mode because its lists take precedence: with mode 20 and service
    // 16, the three object types of the service replace the seven of the mode.
    dienstleistungAnwenden();
}

// Collects the names of the rows a mode needs, then switches the whole table accordingly. Mode 6,
// for example, leaves "Objektart" and "WE" visible and hides the other seven rows.
void TForm_AuswahlFehlenderDaten::modusAnwenden() {
    std::vector<std::string> gezeigt;
    switch (Art) {
    case 0:
    case 4:
        gezeigt = {"Objektart", "Anbauart"};
        break;
    case 2:
        gezeigt = {"Anbauart"};
        break;
    case 3:
    case 8:
    case 20:
        gezeigt = {"Objektart"};
        break;
    case 5:
        gezeigt = {"Ausstattung"};
        break;
    case 6:
    case 7:
    case 12:
        gezeigt = {"Objektart", "WE"};
        break;
    case 9:
    case 11:
        gezeigt = {"WE"};
        break;
    // The empty list hides every row; for service 16 vorbereiten then shows the commercial share
    // alone.
    case 10:
        break;
    case 35:
        gezeigt = {"Ausstattung", "Geschosslage", "Modernisierung", "Aufzug", "Garten"};
        // Adding "WE" at the end does not put it last on screen, as ausrichten follows the table
        // and places it above the floor.
        if (!WESonstADVorhanden) {
            gezeigt.push_back("WE");
        }
        break;
    default:
        return; // the rows visible by default stay
    }
    for (const Zeile& z : zeilen()) {
        bool sichtbar = false;
        for (const std::string& g : gezeigt) {
            sichtbar = sichtbar || g == z.name;
        }
        zeigeZeile(z.name, sichtbar);
    }
    if ((istEiner(Art, {6, 7, 9, 11, 12}) && MFH) || Art == 35) {
        control("Label_WE").text = "Anzahl der Wohneinheiten";
    }
    if (Art == 20) {
        control("CB_Objektart").items = {
            "Einfamilienwohnhaus",  "Einfamilienwohnhaus mit Einliegerwohnung",
            "Zweifamilienwohnhaus", "Dreifamilienwohnhaus",
            "Eigentumswohnung",     "Mehrfamilienwohnhaus",
            "unbebautes Grundstück"};
    }
}

void TForm_AuswahlFehlenderDaten::ausrichten() {
    int top = kErsteZeile;
    for (const Zeile& z : zeilen()) {
        ui::Control& eingabe = control(z.eingabe);
        if (!eingabe.visible) {
            continue;
        }
        eingabe.top = top;
        control(z.label).top = top;
        if (std::string(z.name) == "Ausstattung") {
            control("LabelHinweis").top = top + 21;
            top += kHinweisRaum;
        }
        if (std::string(z.name) == "GAnt") {
            control("Label_Prozent").top = top;
        }
        top += kZeilenAbstand;
    }
    form_.clientHeight = top + 85;
    // The button panel sits at the bottom of the window.
    for (const char* button : {"OKBtn", "CancelBtn"}) {
        control(button).top = form_.clientHeight - 40;
    }
}

void TForm_AuswahlFehlenderDaten::dienstleistungAnwenden() {
    // Holds the article without its first letter, followed by the noun, because the text uses it
    // twice: "er Sachwertfaktor" gives "Der Sachwertfaktor" at the start of the sentence and "der
    // Sachwertfaktor" further on.
    std::string w;
    if (DL == 10) {
        w = "er Sachwertfaktor";
        // Only the model "M_2010" offers the attached house types; any other value leaves
        // "freistehend" as the sole choice.
        control("CB_Anbauart").items =
            NHKModell == "M_2010" ? std::vector<std::string>{"freistehend", "Doppelhaushälfte",
                                                             "Reihenendhaus", "Reihenmittelhaus"}
                                  : std::vector<std::string>{"freistehend"};
    } else if (DL == 12) {
        w = "ie Vergleichsmiete";
    } else if (DL == 16) {
        w = "er Liegenschaftszinssatz";
        control("CB_Objektart").items = {"Eigentumswohnung", "Mehrfamilienwohnhaus",
                                         "Gemischt genutztes Objekt"};
    } else if (DL == 35) {
        w = "er Vergleichspreis";
    } else if (DL >= 100 && DL <= 102) {
        w = "er OBS";
    }
    control("Memo_Erklaerung").text =
        "D" + w +
        " kann noch nicht aus dem Korvana abgerufen werden, da die hierfür erforderlichen Daten "
        "nicht vollständig zur Verfügung stehen.\nNachfolgend können Sie die Daten "
        "vervollständigen. Anschließend wird nach der Bestätigung mit \"OK\" d" +
        w + " vollautomatisch abgerufen!\n ";
}

// The focus is set after the message, so that the user returns to the input it was about.
void TForm_AuswahlFehlenderDaten::meldung(const std::string& text, const std::string& fokus) {
    ui::showMessage(ui::MessageKind::Information, form_.caption, text);
    form_.focused = fokus;
}

bool TForm_AuswahlFehlenderDaten::pruefen() {
    // Message boxes must appear above the dialog.
    form_.stayOnTop = false;
    const auto leer = [this](const char* name) { return angezeigterText(control(name)).empty(); };
    bool fehler = false;
    const auto regel = [&](const char* text, const char* fokus) {
        meldung(text, fokus);
        fehler = true;
    };
    const char* objektart = "Bitte wählen Sie eine Objektart aus!";
    const char* anbauart = "Bitte wählen Sie eine Anbauart aus!";
    if (istEiner(Art, {0, 4})) {
        if (leer("CB_Objektart")) {
            regel(objektart, "CB_Objektart");
        } else if (leer("CB_Anbauart")) {
            regel(anbauart, "CB_Anbauart");
        }
    }
    if (Art == 2 && leer("CB_Anbauart")) {
        regel(anbauart, "CB_Anbauart");
    }
    if (istEiner(Art, {3, 20}) && leer("CB_Objektart")) {
        regel(objektart, "CB_Objektart");
    }
    if (istEiner(Art, {5, 35}) && leer("CB_Ausstattung")) {
        regel("Bitte wählen Sie eine Ausstattung aus!", "CB_Ausstattung");
    }
    if (Art == 35 && leer("cbb_Modernisierung")) {
        regel("Bitte wählen Sie eine Modernisierung aus!", "cbb_Modernisierung");
    }
    if (Art == 35 && leer("cbb_Geschosslage")) {
        regel("Bitte wählen Sie eine Geschosslage aus!", "cbb_Geschosslage");
    }
    // The number of units goes into a range check as a number: every mode that shows its row
    // (but the condominium price, which sends it as given) requires one.
    if (istEiner(Art, {6, 7, 8}) && leer("CB_Objektart")) {
        regel(objektart, "CB_Objektart");
    } else if (istEiner(Art, {6, 7, 9, 11, 12}) && !istZahl(Eingabe("Edit_WE"))) {
        regel("Bitte geben Sie die Anzahl der Einheiten ein!", "Edit_WE");
    }
    if (control("Edit_GAnt").visible && gewerbeanteilGefragt() && !istZahl(Eingabe("Edit_GAnt"))) {
        regel("Bitte geben Sie den Gewerbeanteil in Prozent ein!", "Edit_GAnt");
    }
    form_.stayOnTop = true;
    return !fehler;
}

} // namespace kva::dialogs
