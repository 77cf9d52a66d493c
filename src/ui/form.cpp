/*
 * Finds a form's controls and timers by name and turns user actions into state changes and handler
 * calls. An action on a control raises KvaError for an unknown name and updates the state before
 * running the handlers, so these see the new values. A button with a modal result goes on to
 * close, where onCloseQuery can refuse. Of the actions on controls, click alone ignores disabled
 * or hidden ones.
 */
#include "ui/form.h"

#include <algorithm>

#include "common/error.h"

namespace kva::ui {

namespace {

template <typename Controls> auto* findIn(Controls& controls, const std::string& controlName) {
    const auto found = std::find_if(controls.begin(), controls.end(),
                                    [&](const auto& c) { return c->name == controlName; });
    return found == controls.end() ? nullptr : found->get();
}

// Being noreturn lets both control overloads end with this call without returning a reference.
[[noreturn]] void noSuchControl(const std::string& form, const std::string& controlName) {
    throw KvaError("Das Fenster \"" + form + "\" hat kein Element \"" + controlName + "\".");
}

} // namespace

// Names must be unique because every lookup takes the first match. The parent name is not checked
// here, so a container may be added after its children. The returned reference survives later
// additions, since the vector holds pointers and the controls themselves do not move.
Control& Form::add(ControlKind kind, const std::string& controlName, int left, int top, int width,
                   int height, const std::string& text, const std::string& parentName) {
    if (find(controlName)) {
        throw KvaError("Das Fenster \"" + name + "\" hat schon ein Element \"" + controlName +
                       "\".");
    }
    auto control = std::make_unique<Control>();
    control->name = controlName;
    control->kind = kind;
    control->left = left;
    control->top = top;
    control->width = width;
    control->height = height;
    control->text = text;
    control->parent = parentName;
    controls.push_back(std::move(control));
    return *controls.back();
}

Control& Form::control(const std::string& controlName) {
    if (Control* c = find(controlName)) {
        return *c;
    }
    noSuchControl(name, controlName);
}

const Control& Form::control(const std::string& controlName) const {
    if (const Control* c = findIn(controls, controlName)) {
        return *c;
    }
    noSuchControl(name, controlName);
}

Control* Form::find(const std::string& controlName) {
    return findIn(controls, controlName);
}

// Adding a timer can reallocate the vector, so a reference returned earlier must not be used after
// a call that may add one.
Timer& Form::timer(const std::string& timerName) {
    const auto found = std::find_if(timers.begin(), timers.end(),
                                    [&](const Timer& t) { return t.name == timerName; });
    if (found != timers.end()) {
        return *found;
    }
    timers.push_back(Timer{timerName});
    return timers.back();
}

bool Form::isShowing(const Control& c) const {
    const Control* current = &c;
    // A bounded walk, so that a parent cycle in a faulty layout cannot hang the caller.
    for (std::size_t depth = 0; current && depth <= controls.size(); ++depth) {
        if (!current->visible) {
            return false;
        }
        if (current->parent.empty()) {
            return true;
        }
        current = findIn(controls, current->parent);
    }
    // Null here means a parent name that matches no control, which counts as showing. A cycle
    // leaves a non-null pointer and counts as hidden: with two controls naming each other, the
    // loop visits three times and then gives up.
    return current == nullptr;
}

// A refusal by onCloseQuery leaves modalResult untouched, so a modal run goes on. The result is
// stored before onClose runs, so that handler can read it.
bool Form::close(ModalResult result) {
    if (onCloseQuery && !onCloseQuery(result)) {
        return false;
    }
    modalResult = result;
    if (onClose) {
        onClose();
    }
    return true;
}

void Form::click(const std::string& controlName) {
    Control& c = control(controlName);
    if (!c.enabled || !isShowing(c)) {
        return;
    }
    if (c.kind == ControlKind::CheckBox) {
        c.checked = !c.checked;
    }
    if (c.kind == ControlKind::RadioButton) {
        // Exclusion needs both the same group and the same parent, so equal group names in two
        // panels do not affect each other. The clicked button is cleared as well and set again
        // after the loop.
        for (auto& other : controls) {
            if (other->kind == ControlKind::RadioButton && other->group == c.group &&
                other->parent == c.parent) {
                other->checked = false;
            }
        }
        c.checked = true;
    }
    // The handler may close the form itself or change the button's result.
    if (c.onClick) {
        c.onClick();
    }
    // The result is read after the handler has run, so a handler that sets it to None keeps the
    // form open.
    if (c.kind == ControlKind::Button && c.modalResult != ModalResult::None) {
        close(c.modalResult);
    }
}

void Form::setText(const std::string& controlName, const std::string& value) {
    Control& c = control(controlName);
    c.text = value;
    if (c.onChange) {
        c.onChange();
    }
}

void Form::select(const std::string& controlName, int index) {
    Control& c = control(controlName);
    const bool hasItems = c.kind == ControlKind::ComboBox || c.kind == ControlKind::DropDownList;
    // Only combos, lists and grids have a count to check against; for other kinds -1 switches the
    // check off. With three items, -1 to 2 are accepted, -1 clears the selection, and 3 raises the
    // error before anything changes.
    const int count = hasItems                      ? static_cast<int>(c.items.size())
                      : c.kind == ControlKind::Grid ? static_cast<int>(c.rows.size())
                                                    : -1;
    if (count >= 0 && (index < -1 || index >= count)) {
        throw KvaError("Der Eintrag " + std::to_string(index) + " von \"" + controlName +
                       "\" existiert nicht.");
    }
    c.itemIndex = index;
    if (hasItems) {
        c.text = index >= 0 ? c.items[static_cast<std::size_t>(index)] : std::string();
    }
    if (c.onChange) {
        c.onChange();
    }
}

} // namespace kva::ui

namespace kva::ui {

// Walks one level down per index: {0, 2} means the third child of the first row. Both handlers run
// even when the row already had the requested state.
void Form::tick(const std::string& gridName, const std::vector<int>& rowPath, bool checked) {
    Control& grid = control(gridName);
    std::vector<GridRow>* level = &grid.rows;
    GridRow* row = nullptr;
    for (int index : rowPath) {
        if (index < 0 || static_cast<std::size_t>(index) >= level->size()) {
            // An earlier index may already have set row to a parent, which must not be ticked in
            // place of the missing child. An empty path also ends with a null row.
            row = nullptr;
            break;
        }
        row = &(*level)[static_cast<std::size_t>(index)];
        level = &row->children;
    }
    if (!row || !row->checkable) {
        throw KvaError("Die Zeile von \"" + gridName +
                       "\" gibt es nicht oder sie hat kein Häkchen.");
    }
    row->checked = checked;
    if (grid.onCheck) {
        grid.onCheck(rowPath);
    }
    if (grid.onChange) {
        grid.onChange();
    }
}

void Form::clickCell(const std::string& gridName, int row, int column) {
    Control& grid = control(gridName);
    // The column is checked against the grid's columns, not against the cells of the row, which
    // may be fewer.
    if (row < 0 || static_cast<std::size_t>(row) >= grid.rows.size() || column < 0 ||
        static_cast<std::size_t>(column) >= grid.columns.size()) {
        throw KvaError("Die Zelle " + std::to_string(row) + "/" + std::to_string(column) +
                       " von \"" + gridName + "\" existiert nicht.");
    }
    grid.itemIndex = row;
    grid.clickedColumn = column;
    if (grid.onClick) {
        grid.onClick();
    }
}

void Form::fireTimer(const std::string& timerName) {
    // An unknown name adds a disabled timer through the lookup, so nothing runs and no error is
    // raised.
    const Timer& t = timer(timerName);
    if (t.enabled && t.onTimer) {
        // A copy: the handler may change or replace the form's timers.
        const auto handler = t.onTimer;
        handler();
    }
}

} // namespace kva::ui
