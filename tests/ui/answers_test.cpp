/*
 * Checks that scripted answers can stand in for a user on the headless backend. A script is parsed
 * from text and given to the backend, and showModal and showMessage then take their answers from
 * it. Errors are expected at three stages: a malformed line when parsing, an unusable argument
 * when the line is played, and an absent file when loading.
 */
#include <gtest/gtest.h>

#include "common/error.h"
#include "ui/headless/answer_script.h"
#include "ui/headless/headless_backend.h"

namespace kva::ui {
namespace {

using headless::AnswerScript;

// Provides one control for each kind of script line. The lines address controls by these names, so
// renaming one here breaks the scripts below.
Form purchaseForm() {
    Form form;
    form.name = "TForm_Kauf";
    form.add(ControlKind::Edit, "Bemerkung", 0, 0, 10, 10);
    form.add(ControlKind::CheckBox, "Ueberschreiben", 0, 0, 10, 10);
    Control& list = form.add(ControlKind::DropDownList, "Art", 0, 0, 10, 10);
    list.items = {"a", "b", "c"};
    Control& grid = form.add(ControlKind::Grid, "Produkte", 0, 0, 10, 10);
    GridRow row{{"Karte"}, true};
    row.children.push_back(GridRow{{"Teil"}, true});
    grid.rows = {row};
    form.add(ControlKind::Button, "OK", 0, 0, 10, 10).modalResult = ModalResult::OK;
    form.timer("Pruefen").enabled = true;
    return form;
}

TEST(Answers, PlayTheLinesOfAFormUntilOneClosesIt) {
    auto& ui = headless::install();
    // Only one blank separates the control name from the text, so the second one belongs to the
    // value, as does the trailing blank; the carriage return does not. The message line is passed
    // over by the form and waits for showMessage.
    ui.setAnswers(AnswerScript::parse("# Kommentar\r\n"
                                      "\n"
                                      "TForm_Kauf text Bemerkung  zwei  Leerzeichen \r\n"
                                      "message yes\n"
                                      "TForm_Kauf click Ueberschreiben\n"
                                      "TForm_Kauf select Art 2\n"
                                      "TForm_Kauf tick Produkte 0.0\n"
                                      "TForm_Kauf timer Pruefen\n"
                                      "TForm_Kauf click OK\n"
                                      "TForm_Kauf close Cancel\n"));
    Form form = purchaseForm();
    int timerRuns = 0;
    form.timer("Pruefen").onTimer = [&] { ++timerRuns; };
    EXPECT_EQ(ui.showModal(form), ModalResult::OK);
    EXPECT_EQ(form.control("Bemerkung").text, " zwei  Leerzeichen ");
    EXPECT_TRUE(form.control("Ueberschreiben").checked);
    // The index in the script counts from zero, so 2 selects the third item.
    EXPECT_EQ(form.control("Art").text, "c");
    // The path 0.0 means the first child of the first row.
    EXPECT_TRUE(form.control("Produkte").rows[0].children[0].checked);
    EXPECT_EQ(timerRuns, 1);
    // The rest waits for the next showing of the same form.
    EXPECT_EQ(ui.showModal(form), ModalResult::Cancel);
    EXPECT_EQ(showMessage(MessageKind::Question, "Kauf", "Kaufen?", MessageButtons::YesNo),
              ModalResult::Yes);
    // Answers used up: the unasked answers.
    EXPECT_EQ(showMessage(MessageKind::Question, "Kauf", "Nochmal?", MessageButtons::YesNo),
              ModalResult::No);
}

TEST(Answers, MalformedLinesAreRejectedWithTheirLineNumber) {
    for (const char* content :
         {"TForm_Kauf", "TForm_Kauf wink OK", "message Vielleicht", "TForm_Kauf select Art"}) {
        try {
            // The comment line in front still counts, which puts the bad line at number 2.
            AnswerScript::parse(std::string("# eins\n") + content);
            FAIL() << content;
        } catch (const KvaError& e) {
            EXPECT_NE(std::string(e.what()).find("Zeile 2"), std::string::npos) << e.what();
        }
    }
}

TEST(Answers, ABadArgumentSurfacesWhenPlayed) {
    auto& ui = headless::install();
    // Both lines are well formed, so parsing accepts them. Only the shown form reveals that zwei
    // is no index and that Fehlt names no control.
    ui.setAnswers(AnswerScript::parse("TForm_Kauf select Art zwei\nTForm_Kauf click Fehlt\n"));
    Form form = purchaseForm();
    EXPECT_THROW(ui.showModal(form), KvaError);
    EXPECT_THROW(ui.showModal(form), KvaError);
}

TEST(Answers, AMissingFileIsAnError) {
    EXPECT_THROW(AnswerScript::load("/nonexistent/korvana/answers.txt"), KvaError);
}

} // namespace
} // namespace kva::ui
