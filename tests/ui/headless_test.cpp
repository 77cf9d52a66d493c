/*
 * Checks the headless backend, in which callbacks stand in for the person at the screen. A test
 * sets a form user or a message user, opens a form or a message box, and then reads the returned
 * answer and the list of records of what was shown. The callback runs inside the call that shows
 * the dialog, so everything it captures must be ready before that call. Without a callback the
 * backend answers by itself, and it must do so without agreeing to anything.
 */
#include <gtest/gtest.h>

#include "common/error.h"
#include "ui/backend.h"
#include "ui/headless/headless_backend.h"

namespace kva::ui {
namespace {

using headless::HeadlessBackend;

Form askForm() {
    Form form;
    form.name = "TForm_Frage";
    form.caption = "Frage";
    form.add(ControlKind::Edit, "Edit1", 0, 0, 10, 10);
    form.add(ControlKind::Button, "OK", 0, 0, 10, 10, "OK").modalResult = ModalResult::OK;
    return form;
}

class Headless : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so install() runs before each test
    // body; callbacks are set through this reference.
    HeadlessBackend& ui = headless::install();
};

TEST_F(Headless, IsTheDefaultBackend) {
    // Null drops the chosen backend, after which a headless one has to be active again rather than
    // none.
    setBackend(nullptr);
    EXPECT_NE(headless::active(), nullptr);
}

TEST_F(Headless, TheScriptedUserActsOnTheShownForm) {
    Form form = askForm();
    bool shownFirst = false;
    form.onShow = [&] { shownFirst = true; };
    // Runs while showModal is still on the stack: onShow has been called and the form counts as
    // shown. Once showModal returns, it no longer does.
    ui.setFormUser([&](Form& f) {
        EXPECT_TRUE(shownFirst);
        EXPECT_TRUE(ui.isShown(f));
        f.setText("Edit1", "42");
        f.click("OK");
    });
    EXPECT_EQ(ui.showModal(form), ModalResult::OK);
    EXPECT_EQ(form.control("Edit1").text, "42");
    EXPECT_FALSE(ui.isShown(form));
}

TEST_F(Headless, UnaskedAnswersStartNothing) {
    // The declining answer for each set of buttons. Where both No and Cancel are offered, Cancel
    // is taken; a box with OK alone leaves no other choice.
    const struct {
        MessageButtons buttons;
        ModalResult answer;
    } cases[] = {
        {MessageButtons::OK, ModalResult::OK},
        {MessageButtons::YesNo, ModalResult::No},
        {MessageButtons::OKCancel, ModalResult::Cancel},
        {MessageButtons::YesNoCancel, ModalResult::Cancel},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(showMessage(MessageKind::Question, "Kauf", "Kaufen?", c.buttons), c.answer);
    }
    Form form = askForm();
    EXPECT_EQ(ui.showModal(form), ModalResult::Cancel);
}

TEST_F(Headless, AFormThatRefusesToCloseIsCancelledAnyway) {
    Form form = askForm();
    // No form user is set and the query refuses each result, yet showModal has to return: the
    // refusal is overridden and the form ends as cancelled.
    form.onCloseQuery = [](ModalResult) { return false; };
    EXPECT_EQ(ui.showModal(form), ModalResult::Cancel);
}

TEST_F(Headless, RecordsWhatWasShownInOrder) {
    Form form = askForm();
    // The message opens while the form is still up. Records are ordered by when something was
    // shown, not by when it was answered, so the form comes before "Innen" although it is answered
    // later.
    ui.setFormUser([](Form& f) {
        showMessage(MessageKind::Error, "Fehler", "Innen");
        f.close(ModalResult::OK);
    });
    ui.setMessageUser([](const MessageBox&) { return ModalResult::OK; });
    showMessage(MessageKind::Information, "Hinweis", "Vorher");
    ui.showModal(form);
    const auto records = headless::shownRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].kind, "message");
    EXPECT_EQ(records[0].text, "Vorher");
    EXPECT_EQ(records[0].messageKind, "Information");
    EXPECT_EQ(records[1].kind, "form");
    EXPECT_EQ(records[1].caption, "Frage");
    // For a modal form the record's text is the form's name; for a message it is the message
    // itself.
    EXPECT_EQ(records[1].text, "TForm_Frage");
    EXPECT_EQ(records[1].answer, "OK");
    EXPECT_EQ(records[2].text, "Innen");
    EXPECT_EQ(records[2].messageKind, "Error");
}

TEST_F(Headless, AnAnswerTheBoxDoesNotOfferIsAnError) {
    // The box below is opened without naming its buttons, and Yes is not among the default ones.
    // The scripted answer must raise instead of reaching the caller as a result no person could
    // have given.
    ui.setMessageUser([](const MessageBox&) { return ModalResult::Yes; });
    EXPECT_THROW(showMessage(MessageKind::Information, "x", "y"), KvaError);
}

TEST_F(Headless, SurfacesStopAcceptingFramesWhenTheFormIsDestroyed) {
    Form form = askForm();
    ui.show(form);
    const auto surface = ui.surface(form, "Edit1");
    EXPECT_TRUE(surface->drawFrame(0, 0, 1, 1, {0}));
    ui.destroy(form);
    // The caller's pointer keeps the surface object alive after the form is destroyed; a false
    // result tells a drawing thread that its target is gone.
    EXPECT_FALSE(surface->drawFrame(0, 0, 1, 1, {0}));
    EXPECT_THROW(ui.surface(form, "Missing"), KvaError);
}

} // namespace
} // namespace kva::ui
