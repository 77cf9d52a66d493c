/*
 * Runs the console backend on string streams, one holding the lines a person would type and one
 * collecting what is printed. The whole dialogue is scripted before the backend is built, so the
 * lines must match the order in which the backend asks. On a form, a line with a number chooses a
 * control; an edit, a combo box or a grid then takes a further line as its value, while a check
 * box or a button acts at once. The outcome is read from the modal result, from the state of the
 * form's controls and from the printed text.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ui/console/console_backend.h"

namespace kva::ui {
namespace {

using console::ConsoleBackend;

// Only controls the person can act on get a number: the label is printed without one and the
// invisible edit is left out, so Name is 1, Merken is 2 and OK is 3. Adding a control before these
// shifts the scripted input.
Form loginForm() {
    Form form;
    form.name = "TForm_Login";
    form.caption = "Anmeldung";
    form.add(ControlKind::Label, "Hinweis", 0, 0, 10, 10, "Bitte anmelden");
    form.add(ControlKind::Edit, "Name", 0, 0, 10, 10);
    form.add(ControlKind::CheckBox, "Merken", 0, 0, 10, 10, "Merken");
    form.add(ControlKind::Edit, "Versteckt", 0, 0, 10, 10).visible = false;
    form.add(ControlKind::Button, "OK", 0, 0, 10, 10, "OK").modalResult = ModalResult::OK;
    return form;
}

TEST(Console, MessageBoxListsTheButtonsAndTakesTheChosenOne) {
    // There are two buttons, so "9" is refused with the hint checked below and the question goes
    // on; "2" then picks No.
    std::istringstream in("9\n2\n");
    std::ostringstream out;
    ConsoleBackend ui(in, out);
    EXPECT_EQ(
        ui.messageBox({MessageKind::Question, "Kauf", "Jetzt kaufen?", MessageButtons::YesNo}),
        ModalResult::No);
    const std::string shown = out.str();
    EXPECT_NE(shown.find("Question: Kauf"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Jetzt kaufen?"), std::string::npos);
    EXPECT_NE(shown.find("1) Ja"), std::string::npos);
    EXPECT_NE(shown.find("2) Nein"), std::string::npos);
    EXPECT_NE(shown.find("Bitte eine der Zahlen"), std::string::npos);
}

TEST(Console, EndOfInputGivesTheUnaskedAnswer) {
    // With nothing to read, the backend has to return instead of asking forever, and with the
    // answer that declines: No for the box, Cancel for the form.
    std::istringstream in("");
    std::ostringstream out;
    ConsoleBackend ui(in, out);
    EXPECT_EQ(ui.messageBox({MessageKind::Question, "Kauf", "?", MessageButtons::YesNo}),
              ModalResult::No);
    Form form = loginForm();
    EXPECT_EQ(ui.showModal(form), ModalResult::Cancel);
}

TEST(Console, FormIsRenderedWithNumbersAndTheUserTypesAndClicks) {
    // "1" chooses Name and the next line becomes its text, "2" ticks Merken, "3" presses OK and
    // ends the dialogue.
    std::istringstream in("1\nanna@example.org\n2\n3\n");
    std::ostringstream out;
    ConsoleBackend ui(in, out);
    Form form = loginForm();
    EXPECT_EQ(ui.showModal(form), ModalResult::OK);
    EXPECT_EQ(form.control("Name").text, "anna@example.org");
    EXPECT_TRUE(form.control("Merken").checked);
    const std::string shown = out.str();
    EXPECT_NE(shown.find("=== Anmeldung ==="), std::string::npos) << shown;
    EXPECT_NE(shown.find("Bitte anmelden"), std::string::npos);
    EXPECT_NE(shown.find("1) Name: \"\""), std::string::npos);
    EXPECT_NE(shown.find("2) [ ] Merken"), std::string::npos);
    EXPECT_NE(shown.find("3) [OK]"), std::string::npos);
    // The same check box was found unticked above: the form is printed again after a change, and
    // the stream keeps both versions.
    EXPECT_NE(shown.find("2) [x] Merken"), std::string::npos);
    EXPECT_EQ(shown.find("Versteckt"), std::string::npos);
}

// An editable combo box lists its entries: a number picks one, anything else is the text.
TEST(Console, ComboBoxTakesAnEntryByNumberOrAnyText) {
    // Read in pairs: "1" opens the combo box, then "2" picks its second entry. After the next "1",
    // "7" matches no entry and is kept as text, as is "frei" after the third. The last "2" is read
    // at form level again and presses OK.
    std::istringstream in("1\n2\n1\n7\n1\nfrei\n2\n");
    std::ostringstream out;
    ConsoleBackend ui(in, out);
    Form form;
    Control& combo = form.add(ControlKind::ComboBox, "Art", 0, 0, 10, 10);
    combo.items = {"einfach", "mittel"};
    std::vector<std::string> texts;
    combo.onChange = [&] { texts.push_back(form.control("Art").text); };
    form.add(ControlKind::Button, "OK", 0, 0, 10, 10, "OK").modalResult = ModalResult::OK;
    EXPECT_EQ(ui.showModal(form), ModalResult::OK);
    EXPECT_EQ(texts, (std::vector<std::string>{"mittel", "7", "frei"}));
    // Entries have numbers of their own, indented below the control, so 2 means "mittel" here and
    // the OK button one level up.
    EXPECT_NE(out.str().find("    2) mittel"), std::string::npos) << out.str();
}

TEST(Console, GridRowsAreTickedWithAStar) {
    // "1" chooses the grid, "*0.1" ticks the second child of the first row, as paths count from 0,
    // and "2" presses OK.
    std::istringstream in("1\n*0.1\n2\n");
    std::ostringstream out;
    ConsoleBackend ui(in, out);
    Form form;
    form.caption = "Produkte";
    Control& grid = form.add(ControlKind::Grid, "Liste", 0, 0, 10, 10);
    // The flag after the cells gives the row a check box; it does not tick it, which is why the
    // row is printed with "[ ]".
    GridRow row{{"Karte", "12,00"}, true};
    row.children = {GridRow{{"A"}, true}, GridRow{{"B"}, true}};
    grid.rows = {row};
    form.add(ControlKind::Button, "OK", 0, 0, 10, 10, "OK").modalResult = ModalResult::OK;
    EXPECT_EQ(ui.showModal(form), ModalResult::OK);
    EXPECT_TRUE(form.control("Liste").rows[0].children[1].checked);
    EXPECT_NE(out.str().find("0 [ ] Karte | 12,00"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("0.1 [x] B"), std::string::npos) << out.str();
}

} // namespace
} // namespace kva::ui
