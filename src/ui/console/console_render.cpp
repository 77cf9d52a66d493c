/*
 * Turns a form into indented text. actionableControls picks the controls that are showing and can
 * be operated, and renderForm numbers its lines by position in that list, so number n means entry
 * n - 1 as long as the form has not changed in between. Grid rows follow their grid as a tree.
 */
#include "ui/console/console_render.h"

#include <algorithm>

namespace kva::ui::console {

namespace {

bool isActionable(const Control& c) {
    switch (c.kind) {
    case ControlKind::Button:
    case ControlKind::LinkLabel:
    case ControlKind::Edit:
    case ControlKind::ComboBox:
    case ControlKind::DropDownList:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
    case ControlKind::PageControl:
    case ControlKind::Grid:
        return c.enabled;
    case ControlKind::Memo:
        return c.enabled && !c.readOnly;
    default:
        return false;
    }
}

// Recurses depth first with two more blanks of indent per level. The path joins zero-based indexes
// with dots: the second child of the first row gets the prefix "0." and prints as "0.1".
void renderRows(std::string& out, const std::vector<GridRow>& rows, const std::string& indent,
                const std::string& prefix) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const GridRow& row = rows[i];
        const std::string path = prefix + std::to_string(i);
        out += indent + path + " " + (row.checkable ? (row.checked ? "[x] " : "[ ] ") : "");
        for (std::size_t cell = 0; cell < row.cells.size(); ++cell) {
            out += (cell ? " | " : "") + row.cells[cell];
        }
        out += "\n";
        renderRows(out, row.children, indent + "  ", path + ".");
    }
}

std::string describe(const Control& c) {
    switch (c.kind) {
    case ControlKind::Button:
        return "[" + c.text + "]";
    case ControlKind::LinkLabel:
        return "<" + c.text + ">";
    case ControlKind::Edit:
    case ControlKind::ComboBox:
        return c.name + ": \"" + c.text + "\"";
    // An index outside the items, such as -1, or 3 with three items, prints as no selection
    // instead of reading past the vector.
    case ControlKind::DropDownList:
        return c.name + ": " +
               (c.itemIndex >= 0 && c.itemIndex < static_cast<int>(c.items.size())
                    ? c.items[static_cast<std::size_t>(c.itemIndex)]
                    : std::string("(keine Auswahl)"));
    case ControlKind::CheckBox:
        return std::string(c.checked ? "[x] " : "[ ] ") + c.text;
    case ControlKind::RadioButton:
        return std::string(c.checked ? "(o) " : "( ) ") + c.text;
    case ControlKind::PageControl:
        // itemIndex counts from 0, so index 0 prints as "Seite 1".
        return c.name + ": Seite " + std::to_string(c.itemIndex + 1);
    case ControlKind::Browser:
        return "Browser: " + c.text;
    case ControlKind::Panel:
    case ControlKind::TabSheet:
    case ControlKind::Image:
        return c.text;
    default:
        return c.text;
    }
}

} // namespace

// The pointers are not owned: they hold only while the form keeps these controls.
std::vector<Control*> actionableControls(Form& form) {
    std::vector<Control*> out;
    for (auto& c : form.controls) {
        if (form.isShowing(*c) && isActionable(*c)) {
            out.push_back(c.get());
        }
    }
    return out;
}

std::string renderForm(Form& form) {
    std::string out = "=== " + form.caption + " ===\n";
    const std::vector<Control*> numbered = actionableControls(form);
    for (auto& c : form.controls) {
        if (!form.isShowing(*c)) {
            continue;
        }
        // An empty description, such as that of a panel without text, produces no line unless the
        // control has a number.
        const std::string line = describe(*c);
        const auto found = std::find(numbered.begin(), numbered.end(), c.get());
        if (found != numbered.end()) {
            out += "  " + std::to_string(found - numbered.begin() + 1) + ") " + line + "\n";
        } else if (!line.empty()) {
            out += "     " + line + "\n";
        }
        // Rows are printed for a disabled grid too; it only loses its number.
        if (c->kind == ControlKind::Grid) {
            renderRows(out, c->rows, "       ", "");
        }
    }
    return out;
}

} // namespace kva::ui::console
