/*
 * Exercises the form model on its own, with no backend and nothing shown. Most tests build the
 * same sample dialog, act on it through calls such as click, setText, select and tick, and then
 * look at the control's state, the form's modal result and how often a handler ran. Handlers are
 * plain callbacks that count into local variables, so those variables have to outlive the calls
 * that trigger them.
 */
#include <gtest/gtest.h>

#include "common/error.h"
#include "ui/form.h"

namespace kva::ui {
namespace {

// A small dialog: a panel with a radio group and a check box, an edit, a list, a grid, OK/Cancel.
Form sampleForm() {
    Form form;
    form.name = "TForm_Probe";
    form.add(ControlKind::Panel, "Panel1", 0, 0, 200, 100);
    for (const char* name : {"Radio1", "Radio2"}) {
        form.add(ControlKind::RadioButton, name, 0, 0, 50, 20, name, "Panel1").group = "g";
    }
    // Same group name as the two radio buttons above but no parent panel, which lets a test tell
    // exclusion by group and container from exclusion by group alone.
    form.add(ControlKind::RadioButton, "Other", 0, 0, 50, 20).group = "g";
    form.add(ControlKind::CheckBox, "Check", 0, 0, 50, 20, "", "Panel1");
    form.add(ControlKind::Edit, "Edit1", 0, 0, 50, 20);
    Control& list = form.add(ControlKind::DropDownList, "List", 0, 0, 50, 20);
    list.items = {"eins", "zwei"};
    Control& grid = form.add(ControlKind::Grid, "Grid", 0, 0, 50, 20);
    GridRow parent{{"Karte"}, true};
    // The child has to be attached before the next statement, because the row is copied into the
    // grid and later changes to this local would not reach it.
    parent.children.push_back(GridRow{{"Unterkarte"}, true});
    grid.rows = {parent, GridRow{{"ohne Haken"}, false}};
    form.add(ControlKind::Button, "OK", 0, 0, 50, 20, "OK").modalResult = ModalResult::OK;
    form.add(ControlKind::Button, "Abbrechen", 0, 0, 50, 20).modalResult = ModalResult::Cancel;
    return form;
}

TEST(Form, RadioButtonsExcludeOthersOfTheirGroupInTheSameContainer) {
    Form form = sampleForm();
    // Clicked first on purpose: if the container were ignored, either of the next two clicks would
    // clear it.
    form.click("Other");
    form.click("Radio1");
    form.click("Radio2");
    EXPECT_FALSE(form.control("Radio1").checked);
    EXPECT_TRUE(form.control("Radio2").checked);
    EXPECT_TRUE(form.control("Other").checked); // another container
}

TEST(Form, ClicksToggleCheckBoxesAndRunTheHandler) {
    Form form = sampleForm();
    int clicks = 0;
    form.control("Check").onClick = [&] { ++clicks; };
    form.click("Check");
    EXPECT_TRUE(form.control("Check").checked);
    form.click("Check");
    EXPECT_FALSE(form.control("Check").checked);
    EXPECT_EQ(clicks, 2);
}

TEST(Form, HiddenOrDisabledControlsDoNotReact) {
    Form form = sampleForm();
    // Only the panel is hidden; the check box inside keeps its own visible flag. Whether it is
    // showing therefore depends on its container too, and a click on it must neither toggle it nor
    // count as input.
    form.control("Panel1").visible = false;
    form.click("Check");
    EXPECT_FALSE(form.isShowing(form.control("Check")));
    EXPECT_FALSE(form.control("Check").checked);
    form.control("OK").enabled = false;
    form.click("OK");
    EXPECT_EQ(form.modalResult, ModalResult::None);
}

TEST(Form, ButtonsCloseWithTheirResultUnlessCloseQueryRefuses) {
    Form form = sampleForm();
    bool allow = false;
    int closed = 0;
    form.onCloseQuery = [&](ModalResult) { return allow; };
    form.onClose = [&] { ++closed; };
    form.click("OK");
    // The refused close leaves the result at None, so a modal loop waiting for a result would go
    // on.
    EXPECT_EQ(form.modalResult, ModalResult::None);
    allow = true;
    form.click("Abbrechen");
    EXPECT_EQ(form.modalResult, ModalResult::Cancel);
    // One run for two button clicks: onClose is skipped when the query refuses.
    EXPECT_EQ(closed, 1);
}

TEST(Form, SetTextAndSelectRunTheChangeHandler) {
    Form form = sampleForm();
    int changes = 0;
    form.control("Edit1").onChange = [&] { ++changes; };
    form.control("List").onChange = [&] { ++changes; };
    form.setText("Edit1", "Musterstraße 1");
    // The index counts from 0, so 1 is "zwei"; selecting sets the control's text along with its
    // index.
    form.select("List", 1);
    EXPECT_EQ(form.control("Edit1").text, "Musterstraße 1");
    EXPECT_EQ(form.control("List").itemIndex, 1);
    EXPECT_EQ(form.control("List").text, "zwei");
    EXPECT_EQ(changes, 2);
    // Two entries make 0 and 1 the valid positions: 2 is just past the end, and -2 is no position
    // either.
    EXPECT_THROW(form.select("List", 2), KvaError);
    EXPECT_THROW(form.select("List", -2), KvaError);
}

TEST(Form, GridRowsAreTickedByPath) {
    Form form = sampleForm();
    int changes = 0;
    form.control("Grid").onChange = [&] { ++changes; };
    // The path goes from the top row down, counted from 0: first row, then its first child.
    // Ticking the child leaves the parent as it was, and the change handler runs once.
    form.tick("Grid", {0, 0}, true);
    EXPECT_TRUE(form.control("Grid").rows[0].children[0].checked);
    EXPECT_FALSE(form.control("Grid").rows[0].checked);
    EXPECT_EQ(changes, 1);
    EXPECT_THROW(form.tick("Grid", {1}, true), KvaError);    // no check box
    EXPECT_THROW(form.tick("Grid", {0, 5}, true), KvaError); // no such row
}

TEST(Form, UnknownOrDuplicateControlsRaise) {
    Form form = sampleForm();
    // The two lookups differ for an unknown name: control() raises, find() returns null, so only
    // find() suits a control that may be absent.
    EXPECT_THROW(form.control("Nichts"), KvaError);
    EXPECT_EQ(form.find("Nichts"), nullptr);
    // Names are unique across the whole form whatever the kind: a label cannot take the name of an
    // existing edit.
    EXPECT_THROW(form.add(ControlKind::Label, "Edit1", 0, 0, 1, 1), KvaError);
}

TEST(Form, TimersFireOnlyWhenEnabled) {
    Form form;
    int fired = 0;
    // Asking for an unknown timer creates it, disabled; asking again returns the same one. That is
    // why the first firing does nothing and the form ends up with one timer.
    form.timer("Timer1").onTimer = [&] { ++fired; };
    form.fireTimer("Timer1");
    EXPECT_EQ(fired, 0);
    form.timer("Timer1").enabled = true;
    form.fireTimer("Timer1");
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(form.timers.size(), 1u);
}

} // namespace
} // namespace kva::ui
