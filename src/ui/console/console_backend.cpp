/*
 * Runs forms as a text dialogue: showModal prints the form, reads a number and passes the chosen
 * control to act, which asks for a value and applies it through the form, until the form has a
 * modal result. Input for forms and message boxes is read through ask, whose empty optional means
 * that the input has ended; the loops must handle that or they would spin. Browsers are kept per
 * form and control and dropped when the form closes or is destroyed.
 */
#include "ui/console/console_backend.h"

#include <istream>
#include <ostream>

#include "common/locale.h"
#include "common/text.h"
#include "ui/console/console_browser.h"
#include "ui/console/console_render.h"
#include "ui/ui_names.h"

namespace kva::ui::console {

namespace {

// Draws nothing: the console shows no animation.
class SilentSurface : public AnimationSurface {
public:
    // Returns true because false would tell the animation that the surface no longer exists.
    bool drawFrame(int, int, int, int, const std::vector<std::uint32_t>&) override { return true; }
    void invalidate() override {}
};

std::string buttonName(ModalResult result) {
    switch (result) {
    case ModalResult::OK:
        return "OK";
    case ModalResult::Cancel:
        return "Abbrechen";
    case ModalResult::Yes:
        return "Ja";
    case ModalResult::No:
        return "Nein";
    default:
        return modalResultName(result);
    }
}

// Turns "0.1" into {0, 1}. One part that is not a number voids the whole path, and the empty
// result means that no row was named.
std::vector<int> parseRowPath(const std::string& line) {
    std::vector<int> path;
    for (const std::string& part : text::split(text::trim(line), '.')) {
        const auto index = parseInt32(part);
        if (!index) {
            return {};
        }
        path.push_back(*index);
    }
    return path;
}

} // namespace

ConsoleBackend::ConsoleBackend(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

std::optional<std::string> ConsoleBackend::ask(const std::string& prompt) {
    out_ << prompt << std::flush;
    std::string line;
    if (!std::getline(in_, line)) {
        out_ << "\n";
        // Differs from an empty line, which is a valid answer and comes back as an empty string.
        return std::nullopt;
    }
    // getline removes only the LF, so a line ending in CRLF still carries its CR.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

ModalResult ConsoleBackend::messageBox(const MessageBox& box) {
    out_ << "--- " << messageKindName(box.kind) << ": " << box.caption << " ---\n"
         << box.text << "\n";
    const std::vector<ModalResult> buttons = buttonsOf(box.buttons);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        out_ << "  " << i + 1 << ") " << buttonName(buttons[i]) << "\n";
    }
    for (;;) {
        const auto line = ask("Auswahl: ");
        if (!line) {
            // Asking again would fail forever once the input has ended, so a default answer is
            // taken.
            return unaskedAnswer(box.buttons);
        }
        const auto choice = parseInt32(*line);
        if (choice && *choice >= 1 && *choice <= static_cast<int>(buttons.size())) {
            return buttons[static_cast<std::size_t>(*choice - 1)];
        }
        out_ << "Bitte eine der Zahlen eingeben.\n";
    }
}

// Changes go through the form by control name rather than into the control directly. When the
// input ends at a prompt, the control stays as it was.
void ConsoleBackend::act(Form& form, Control& control) {
    switch (control.kind) {
    case ControlKind::Edit:
    case ControlKind::Memo: {
        if (const auto value = ask("Neuer Text für " + control.name + ": ")) {
            form.setText(control.name, *value);
        }
        return;
    }
    case ControlKind::ComboBox: {
        // An editable combo box: a listed entry by its number, or any text.
        for (std::size_t i = 0; i < control.items.size(); ++i) {
            out_ << "    " << i + 1 << ") " << control.items[i] << "\n";
        }
        const auto value = ask(control.items.empty() ? "Neuer Text für " + control.name + ": "
                                                     : "Eintrag (Nummer) oder Text: ");
        if (!value) {
            return;
        }
        const auto index = parseInt32(*value);
        // With three entries, "3" selects index 2, while "4" is out of range and becomes the text
        // itself.
        if (index && *index >= 1 && *index <= static_cast<int>(control.items.size())) {
            form.select(control.name, *index - 1);
            return;
        }
        form.setText(control.name, *value);
        return;
    }
    case ControlKind::DropDownList:
    case ControlKind::PageControl: {
        for (std::size_t i = 0; i < control.items.size(); ++i) {
            out_ << "    " << i + 1 << ") " << control.items[i] << "\n";
        }
        const auto line = ask("Eintrag: ");
        const auto index = line ? parseInt32(*line) : std::nullopt;
        // The number of items limits only the drop-down list; for a PageControl just the lower
        // bound is checked here.
        if (index && *index >= 1 &&
            (control.kind == ControlKind::PageControl ||
             *index <= static_cast<int>(control.items.size()))) {
            form.select(control.name, *index - 1);
        }
        return;
    }
    case ControlKind::Grid: {
        const auto line = ask("Zeile (z. B. 0 oder 0.1), ein * davor setzt oder löscht das "
                              "Häkchen: ");
        if (!line || line->empty()) {
            return;
        }
        // "*0.1" toggles the tick of a nested row. Without the star only a single number has an
        // effect, so a plain "0.1" does nothing.
        const bool toggle = line->front() == '*';
        const std::vector<int> path = parseRowPath(toggle ? line->substr(1) : *line);
        if (path.empty()) {
            return;
        }
        if (toggle) {
            const GridRow* row = nullptr;
            const std::vector<GridRow>* level = &control.rows;
            // Descends one level per index: for {0, 1} it takes rows[0], then the second of its
            // children. A missing row ends the action without a change. The path is not empty
            // here, so row is set after the loop.
            for (int index : path) {
                row = index >= 0 && static_cast<std::size_t>(index) < level->size()
                          ? &(*level)[static_cast<std::size_t>(index)]
                          : nullptr;
                if (!row) {
                    return;
                }
                level = &row->children;
            }
            if (row->checkable) {
                form.tick(control.name, path, !row->checked);
            }
            return;
        }
        if (path.size() == 1 && path[0] < static_cast<int>(control.rows.size())) {
            // Selects before clicking, so that whatever the click starts finds the new row
            // selected.
            form.select(control.name, path[0]);
            form.click(control.name);
        }
        return;
    }
    default:
        form.click(control.name);
        return;
    }
}

ModalResult ConsoleBackend::showModal(Form& form) {
    // A result left from an earlier showing would end the loop at once. The reset comes before
    // onShow, which may itself set a result; the form is then never printed.
    form.modalResult = ModalResult::None;
    if (form.onShow) {
        form.onShow();
    }
    while (form.modalResult == ModalResult::None) {
        out_ << renderForm(form);
        // Collected anew on each pass, because the previous action may have changed which controls
        // can be used.
        const std::vector<Control*> numbered = actionableControls(form);
        const auto line = ask("Nummer (leer: Abbrechen): ");
        if (!line || text::trim(*line).empty()) {
            // The form may refuse to close. After an empty line it is then simply printed again;
            // only ended input forces the result.
            if (!form.close(ModalResult::Cancel) && !line) {
                // The input has ended: nobody is left who could close it otherwise.
                form.modalResult = ModalResult::Cancel;
            }
            continue;
        }
        const auto choice = parseInt32(*line);
        if (!choice || *choice < 1 || *choice > static_cast<int>(numbered.size())) {
            out_ << "Bitte eine der Zahlen eingeben.\n";
            continue;
        }
        act(form, *numbered[static_cast<std::size_t>(*choice - 1)]);
    }
    releaseBrowsers(form);
    return form.modalResult;
}

void ConsoleBackend::show(Form& form) {
    if (form.onShow) {
        form.onShow();
    }
    // Prints the caption and the visible, non-empty labels once on a single line and returns
    // without waiting for input.
    out_ << "*** " << form.caption;
    for (const auto& c : form.controls) {
        if (c->kind == ControlKind::Label && form.isShowing(*c) && !c->text.empty()) {
            out_ << " " << c->text;
        }
    }
    out_ << "\n" << std::flush;
}

void ConsoleBackend::hide(Form&) {}

void ConsoleBackend::destroy(Form& form) {
    releaseBrowsers(form);
}

void ConsoleBackend::releaseBrowsers(const Form& form) {
    // The keys hold the form's address, so its entries must go before another form can occupy the
    // same address.
    std::erase_if(browsers_, [&](const auto& entry) { return entry.first.first == &form; });
}

std::shared_ptr<Browser> ConsoleBackend::browser(Form& form, const std::string& control) {
    // Checked before the lookup, because operator[] inserts an empty slot that a wrong control
    // name would leave behind.
    requireBrowserControl(form, control);
    auto& slot = browsers_[{&form, control}];
    // Only the first request creates a browser; later ones for the same control share it and its
    // state.
    if (!slot) {
        slot = std::make_shared<ConsoleBrowser>(in_, out_);
    }
    return slot;
}

void ConsoleBackend::processMessages() {}

void ConsoleBackend::setCursorBusy(Form&, bool) {}

std::shared_ptr<AnimationSurface> ConsoleBackend::surface(Form&, const std::string&) {
    return std::make_shared<SilentSurface>();
}

void ConsoleBackend::showBalloon(Form&, const std::string&, const std::string& title,
                                 const std::string& text) {
    out_ << "(Hinweis) " << title << ": " << text << "\n";
}

} // namespace kva::ui::console
