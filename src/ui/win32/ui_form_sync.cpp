// Bringing the windows of a form in step with its data: frame, timers and every control.
#include <algorithm>

#include "common/error.h"
#include "platform/win32/wide_text.h"
#include "ui/win32/ui_form_window.h"
#include "ui/win32/ui_window_classes.h"
#include "ui/win32/ui_window_names.h"
#include "ui/win32/ui_window_placement.h"

namespace kva::platform::win32 {

namespace {

using ui::ControlKind;

struct ChildClass {
    const wchar_t* name;
    DWORD style;
    DWORD extendedStyle;
};

DWORD alignStyle(ui::TextAlign align) {
    switch (align) {
    case ui::TextAlign::Centre:
        return SS_CENTER;
    case ui::TextAlign::Right:
        return SS_RIGHT;
    case ui::TextAlign::Left:
        break;
    }
    return SS_LEFT;
}

ChildClass childClassOf(const ui::Control& c) {
    const DWORD edit = c.readOnly ? ES_READONLY : 0;
    switch (c.kind) {
    case ControlKind::Label:
    case ControlKind::LinkLabel:
        return {L"STATIC", SS_NOTIFY | SS_NOPREFIX | alignStyle(c.align), 0};
    case ControlKind::Button:
        return {L"BUTTON",
                static_cast<DWORD>(WS_TABSTOP | (c.isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON)),
                0};
    case ControlKind::Edit:
        return {L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL | edit, WS_EX_CLIENTEDGE};
    case ControlKind::ComboBox:
        return {WC_COMBOBOXW, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0};
    case ControlKind::DropDownList:
        return {WC_COMBOBOXW, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0};
    case ControlKind::CheckBox:
        return {L"BUTTON", WS_TABSTOP | BS_CHECKBOX, 0};
    case ControlKind::RadioButton:
        return {L"BUTTON", WS_TABSTOP | BS_RADIOBUTTON, 0};
    case ControlKind::Memo:
        return {L"EDIT",
                WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | edit | (c.readOnly ? 0 : WS_VSCROLL),
                WS_EX_CLIENTEDGE};
    case ControlKind::PageControl:
        return {WC_TABCONTROLW, WS_TABSTOP | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
    case ControlKind::Grid:
        return {WC_LISTVIEWW, WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                WS_EX_CLIENTEDGE};
    case ControlKind::Panel:
    case ControlKind::TabSheet:
    case ControlKind::Browser:
    case ControlKind::Image:
        break;
    }
    return {kPanelClass, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
}

// Memo texts use "\r\n" in the window and "\n" in the form data.
std::wstring windowTextOf(const ui::Control& c) {
    std::wstring text = widen(c.text);
    if (c.kind != ControlKind::Memo) {
        return text;
    }
    std::wstring lines;
    for (const wchar_t ch : text) {
        if (ch == L'\n') {
            lines += L'\r';
        }
        lines += ch;
    }
    return lines;
}

bool sameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

ui::Control* FormWindow::controlById(int id) const {
    const auto found = byId_.find(id);
    return found == byId_.end() ? nullptr : found->second;
}

ui::Control* FormWindow::controlOfWindow(HWND window) const {
    for (const HWND candidate : {window, GetParent(window)}) {
        ui::Control* c = controlById(GetDlgCtrlID(candidate));
        if (c && children_.at(c).window == candidate) {
            return c;
        }
    }
    return nullptr;
}

FormWindow::Child* FormWindow::childOf(const ui::Control& control) {
    const auto found = children_.find(&control);
    return found == children_.end() ? nullptr : &found->second;
}

const ui::Control* FormWindow::parentOf(const ui::Control& control) const {
    if (control.parent.empty()) {
        return nullptr;
    }
    for (const auto& c : form_.controls) {
        if (c->name == control.parent) {
            return c.get();
        }
    }
    throw KvaError("Das Fenster \"" + form_.name + "\" hat kein Element \"" + control.parent +
                   "\".");
}

void FormWindow::sync() {
    syncing_ = true;
    try {
        syncFrame();
        for (const auto& control : form_.controls) {
            syncControl(*control, ensureChild(*control, 0));
        }
        syncTimers();
        if (form_.focused != focused_) {
            focused_ = form_.focused;
            if (const HWND focus = childWindow(focused_)) {
                SetFocus(focus);
            }
        }
    } catch (...) {
        syncing_ = false;
        throw;
    }
    syncing_ = false;
}

// A window larger than the work area of its monitor gets the largest client area that fits, in
// whole form units, and the form lines its controls up for it.
void FormWindow::fitIntoWorkArea() {
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)));
    RECT outer;
    GetWindowRect(window_, &outer);
    const RECT area = workAreaAt(outer);
    const int widest =
        static_cast<int>(area.right - area.left - (frame.right - frame.left)) * 96 / dpi_;
    const int highest =
        static_cast<int>(area.bottom - area.top - (frame.bottom - frame.top)) * 96 / dpi_;
    if (form_.clientWidth <= widest && form_.clientHeight <= highest) {
        return;
    }
    form_.clientWidth = std::min(form_.clientWidth, widest);
    form_.clientHeight = std::min(form_.clientHeight, highest);
    if (form_.onResize) {
        form_.onResize();
    }
}

void FormWindow::syncFrame() {
    if (form_.caption != caption_) {
        caption_ = form_.caption;
        SetWindowTextW(window_, widen(caption_).c_str());
    }
    if (form_.clientWidth != clientWidth_ || form_.clientHeight != clientHeight_) {
        fitIntoWorkArea();
        clientWidth_ = form_.clientWidth;
        clientHeight_ = form_.clientHeight;
        RECT outer{0, 0, scaled(clientWidth_), scaled(clientHeight_)};
        AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)));
        SetWindowPos(window_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (placed_) {
            keepInsideWorkArea(window_);
        }
    }
    if (form_.stayOnTop != stayOnTop_) {
        stayOnTop_ = form_.stayOnTop;
        SetWindowPos(window_, stayOnTop_ ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void FormWindow::syncTimers() {
    for (std::size_t index = 0; index < form_.timers.size(); ++index) {
        const ui::Timer& timer = form_.timers[index];
        const auto running = runningTimers_.find(index);
        const bool wanted = timer.enabled && timer.onTimer && timer.intervalMs > 0;
        if (!wanted && running != runningTimers_.end()) {
            KillTimer(window_, index + 1);
            runningTimers_.erase(running);
        }
        if (wanted && (running == runningTimers_.end() || running->second != timer.intervalMs)) {
            SetTimer(window_, index + 1, static_cast<UINT>(timer.intervalMs), nullptr);
            runningTimers_[index] = timer.intervalMs;
        }
    }
}

FormWindow::Child& FormWindow::ensureChild(ui::Control& control, int depth) {
    if (Child* existing = childOf(control)) {
        return *existing;
    }
    // A parent cycle in a faulty layout must not recurse for ever.
    if (depth > static_cast<int>(form_.controls.size())) {
        throw KvaError("Das Element \"" + control.name + "\" liegt in sich selbst.");
    }
    if (const ui::Control* parent = parentOf(control)) {
        ensureChild(*const_cast<ui::Control*>(parent), depth + 1);
    }
    Child child;
    child.id = nextId_++;
    createChild(control, child);
    byId_[child.id] = &control;
    return children_.emplace(&control, std::move(child)).first->second;
}

void FormWindow::createChild(ui::Control& control, Child& child) {
    const ui::Control* parent = parentOf(control);
    const HWND parentWindow = parent ? childOf(*parent)->window : window_;
    const ChildClass windowClass = childClassOf(control);
    child.window = CreateWindowExW(
        windowClass.extendedStyle, windowClass.name, L"",
        WS_CHILD | WS_CLIPSIBLINGS | windowClass.style, 0, 0, 0, 0, parentWindow,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(child.id)), thisModule(), nullptr);
    if (!child.window) {
        throw KvaError("Das Element \"" + control.name +
                       "\" konnte nicht angelegt werden: " + errorText(GetLastError()));
    }
    nameWindow(child.window, control.name);
    const HFONT font = control.kind == ControlKind::LinkLabel ? linkFont_ : font_;
    SendMessageW(child.window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    child.readOnly = control.readOnly;
    if (control.kind == ControlKind::Grid) {
        ListView_SetExtendedListViewStyle(
            child.window, LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES);
    }
}

bool FormWindow::shownNow(const ui::Control& control) const {
    if (!control.visible) {
        return false;
    }
    if (control.kind != ControlKind::TabSheet) {
        return true;
    }
    // A sheet shows when it is the active page of its page control.
    const ui::Control* pages = parentOf(control);
    if (!pages) {
        return true;
    }
    int page = 0;
    for (const auto& c : form_.controls) {
        if (c.get() == &control) {
            return page == pages->itemIndex;
        }
        if (c->kind == ControlKind::TabSheet && c->parent == control.parent) {
            ++page;
        }
    }
    return false;
}

RECT FormWindow::placeOf(const ui::Control& control) const {
    const ui::Control* parent = parentOf(control);
    if (control.kind == ControlKind::TabSheet && parent &&
        parent->kind == ControlKind::PageControl) {
        const HWND pages = children_.at(parent).window;
        RECT area;
        GetClientRect(pages, &area);
        TabCtrl_AdjustRect(pages, FALSE, &area);
        return area;
    }
    if (control.fillsParent) {
        RECT area{};
        GetClientRect(parent ? children_.at(parent).window : window_, &area);
        return area;
    }
    // Each edge is scaled on its own, so that controls that meet at 96 dpi meet at every dpi
    // and a control inside its parent stays inside it.
    return RECT{scaled(control.left), scaled(control.top), scaled(control.left + control.width),
                scaled(control.top + control.height)};
}

// A label grows downwards until its word-wrapped text fits, as labels size themselves to their
// text; the form data gets the new height.
void FormWindow::fitLabelHeight(ui::Control& label, const Child& child) {
    if (label.kind != ControlKind::Label || label.text.empty() || label.width <= 0) {
        return;
    }
    const HDC dc = GetDC(child.window);
    const HGDIOBJ previous = SelectObject(dc, font_);
    RECT needed{0, 0, scaled(label.width), 0};
    DrawTextW(dc, widen(label.text).c_str(), -1, &needed,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
    SelectObject(dc, previous);
    ReleaseDC(child.window, dc);
    // Measured against the label's edges as placeOf scales them.
    const auto shown = [&] { return scaled(label.top + label.height) - scaled(label.top); };
    if (needed.bottom <= shown()) {
        return;
    }
    label.height = (static_cast<int>(needed.bottom) * 96 + dpi_ - 1) / dpi_;
    while (shown() < needed.bottom) {
        ++label.height;
    }
}

void FormWindow::syncControl(ui::Control& control, Child& child) {
    fitLabelHeight(control, child);
    const RECT rect = placeOf(control);
    if (!sameRect(rect, child.rect)) {
        child.rect = rect;
        const bool combo =
            control.kind == ControlKind::ComboBox || control.kind == ControlKind::DropDownList;
        // A combo box's window includes its list; the selection field gets the control's
        // height through the item height.
        const int height = combo ? (rect.bottom - rect.top) * 10 : rect.bottom - rect.top;
        MoveWindow(child.window, rect.left, rect.top, rect.right - rect.left, height, TRUE);
        if (combo) {
            SendMessageW(child.window, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
                         std::max(1L, rect.bottom - rect.top - 6));
        }
    }
    syncTexts(control, child);
    if (control.kind == ControlKind::PageControl) {
        syncPages(control, child);
    }
    if (control.kind == ControlKind::Grid) {
        syncGrid(control, child);
    }
    if ((control.kind == ControlKind::CheckBox || control.kind == ControlKind::RadioButton) &&
        control.checked != child.checked) {
        child.checked = control.checked;
        SendMessageW(child.window, BM_SETCHECK, control.checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    if ((control.kind == ControlKind::Edit || control.kind == ControlKind::Memo) &&
        control.readOnly != child.readOnly) {
        child.readOnly = control.readOnly;
        SendMessageW(child.window, EM_SETREADONLY, control.readOnly ? TRUE : FALSE, 0);
    }
    if (control.enabled != child.enabled) {
        child.enabled = control.enabled;
        EnableWindow(child.window, control.enabled ? TRUE : FALSE);
    }
    const bool visible = shownNow(control);
    if (visible != child.visible) {
        child.visible = visible;
        ShowWindow(child.window, visible ? SW_SHOWNA : SW_HIDE);
    }
}

void FormWindow::syncTexts(const ui::Control& control, Child& child) {
    const bool hasItems =
        control.kind == ControlKind::ComboBox || control.kind == ControlKind::DropDownList;
    if (hasItems && control.items != child.items) {
        child.items = control.items;
        SendMessageW(child.window, CB_RESETCONTENT, 0, 0);
        for (const std::string& item : control.items) {
            SendMessageW(child.window, CB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(widen(item).c_str()));
        }
        child.itemIndex = -2;
        child.text.clear();
    }
    if (hasItems && control.itemIndex != child.itemIndex) {
        child.itemIndex = control.itemIndex;
        SendMessageW(child.window, CB_SETCURSEL, static_cast<WPARAM>(control.itemIndex), 0);
        child.text =
            control.itemIndex >= 0 && control.itemIndex < static_cast<int>(control.items.size())
                ? control.items[static_cast<std::size_t>(control.itemIndex)]
                : std::string();
    }
    const bool drawnText = control.kind == ControlKind::Panel ||
                           control.kind == ControlKind::TabSheet ||
                           control.kind == ControlKind::Browser;
    if (control.kind == ControlKind::Grid || control.kind == ControlKind::PageControl ||
        control.kind == ControlKind::DropDownList || control.text == child.text) {
        return;
    }
    child.text = control.text;
    if (drawnText) {
        InvalidateRect(child.window, nullptr, TRUE);
        return;
    }
    SetWindowTextW(child.window, windowTextOf(control).c_str());
}

std::vector<int> FormWindow::visiblePages(const ui::Control& pages) const {
    std::vector<int> shown;
    int page = 0;
    for (const auto& c : form_.controls) {
        if (c->kind == ControlKind::TabSheet && c->parent == pages.name) {
            if (c->visible) {
                shown.push_back(page);
            }
            ++page;
        }
    }
    return shown;
}

void FormWindow::syncPages(const ui::Control& pages, Child& child) {
    // A hidden sheet has no tab; the tabs stand for the visible sheets in their order.
    std::vector<std::string> captions;
    for (const auto& c : form_.controls) {
        if (c->kind == ControlKind::TabSheet && c->parent == pages.name && c->visible) {
            captions.push_back(c->text);
        }
    }
    if (captions != child.items) {
        child.items = captions;
        TabCtrl_DeleteAllItems(child.window);
        for (std::size_t index = 0; index < captions.size(); ++index) {
            std::wstring caption = widen(captions[index]);
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = caption.data();
            TabCtrl_InsertItem(child.window, static_cast<int>(index), &item);
        }
        child.itemIndex = -2;
        // The sheets' area depends on the tabs.
        for (auto& [c, sheet] : children_) {
            if (c->parent == pages.name) {
                sheet.rect = RECT{-1, -1, -1, -1};
            }
        }
    }
    if (pages.itemIndex != child.itemIndex) {
        child.itemIndex = pages.itemIndex;
        const std::vector<int> shown = visiblePages(pages);
        const auto tab = std::find(shown.begin(), shown.end(), pages.itemIndex);
        TabCtrl_SetCurSel(child.window, tab == shown.end() ? -1 : tab - shown.begin());
    }
}

} // namespace kva::platform::win32
