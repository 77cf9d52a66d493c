#include "ui/win32/ui_form_window.h"

#include "common/error.h"
#include "platform/win32/wide_text.h"
#include "ui/win32/ui_callback_guard.h"
#include "ui/win32/ui_modal_support.h"
#include "ui/win32/ui_web_browser.h"
#include "ui/win32/ui_window_classes.h"
#include "ui/win32/ui_window_names.h"
#include "ui/win32/ui_window_placement.h"

namespace kva::platform::win32 {

namespace {

constexpr UINT_PTR kBalloonTimer = 0x4B00;
constexpr UINT kBalloonMilliseconds = 10000;
constexpr UINT_PTR kBalloonTool = 1;
// A panel (an image, a container) tells the form that the mouse moves over it.
constexpr UINT kPanelMouseMove = WM_APP + 1;

DWORD frameStyle(const ui::Form& form, bool modal) {
    if (form.sizeable) {
        return WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
    }
    // The flow closes a non-modal window; the user cannot.
    return WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN | (modal ? WS_SYSMENU : WS_BORDER);
}

DWORD frameExtendedStyle(const ui::Form& form) {
    return WS_EX_CONTROLPARENT | (form.sizeable ? WS_EX_TOOLWINDOW : WS_EX_DLGMODALFRAME) |
           (form.stayOnTop ? WS_EX_TOPMOST : 0);
}

// The window's text with line ends as the form data has them ("\n").
std::string textOf(HWND window) {
    std::wstring buffer(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    GetWindowTextW(window, buffer.data(), static_cast<int>(buffer.size()));
    std::string text = narrow(buffer.c_str());
    std::erase(text, '\r');
    return text;
}

HFONT createFont(const ui::FontSpec& wanted, int dpi, bool underline) {
    LOGFONTW font{};
    font.lfHeight = -MulDiv(wanted.pointSize, dpi, 72);
    font.lfWeight = FW_NORMAL;
    font.lfUnderline = underline ? TRUE : FALSE;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    const std::wstring name = widen(wanted.name);
    lstrcpynW(font.lfFaceName, name.c_str(), LF_FACESIZE);
    return CreateFontIndirectW(&font);
}

} // namespace

FormWindow::FormWindow(ui::Form& form, bool modal)
    : form_(form), modal_(modal), owner_(ownerForNewWindow()), dpi_(systemDpi()) {
    ensureWindowClasses(&FormWindow::formProc, &FormWindow::panelProc);
    font_ = createFont(form.font, dpi_, false);
    linkFont_ = createFont(form.font, dpi_, true);
    stayOnTop_ = form.stayOnTop;
    window_ = CreateWindowExW(frameExtendedStyle(form), kFormClass, widen(form.caption).c_str(),
                              frameStyle(form, modal), 0, 0, 100, 100, owner_, nullptr,
                              thisModule(), this);
    if (!window_) {
        DeleteObject(font_);
        DeleteObject(linkFont_);
        throw KvaError("Das Fenster \"" + form.caption +
                       "\" konnte nicht angelegt werden: " + errorText(GetLastError()));
    }
    caption_ = form.caption;
    nameWindow(window_, form.name);
    registerOpenWindow(window_);
    sync();
}

FormWindow::~FormWindow() {
    releaseBrowsers();
    unregisterOpenWindow(window_);
    for (const auto& [index, interval] : runningTimers_) {
        KillTimer(window_, index + 1);
    }
    // The window procedure no longer reaches this object.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    if (balloon_) {
        DestroyWindow(balloon_);
    }
    unnameWindow(window_);
    for (const auto& [control, child] : children_) {
        unnameWindow(child.window);
    }
    DestroyWindow(window_);
    for (auto& [control, child] : children_) {
        if (child.images) {
            ImageList_Destroy(child.images);
        }
    }
    for (const auto& [colour, brush] : brushes_) {
        DeleteObject(brush);
    }
    DeleteObject(font_);
    DeleteObject(linkFont_);
}

HWND FormWindow::childWindow(const std::string& control) const {
    for (const auto& [c, child] : children_) {
        if (c->name == control) {
            return child.window;
        }
    }
    return nullptr;
}

void FormWindow::show() {
    // The show handler runs at every showing and may change the form.
    if (form_.onShow) {
        form_.onShow();
    }
    sync();
    if (!placed_) {
        placeWindow(window_, owner_, form_.centredOnScreen);
        placed_ = true;
    }
    ShowWindow(window_, modal_ ? SW_SHOW : SW_SHOWNOACTIVATE);
    UpdateWindow(window_);
}

void FormWindow::hide() {
    ShowWindow(window_, SW_HIDE);
}

ui::ModalResult FormWindow::runModal() {
    form_.modalResult = ui::ModalResult::None;
    show();
    {
        const OtherWindowsDisabled others(window_);
        SetForegroundWindow(window_);
        if (const HWND focus = childWindow(form_.focused)) {
            SetFocus(focus);
        } else if (const HWND first = GetNextDlgTabItem(window_, nullptr, FALSE)) {
            SetFocus(first);
        }
        MSG message;
        while (form_.modalResult == ui::ModalResult::None && IsWindow(window_)) {
            const BOOL got = GetMessageW(&message, nullptr, 0, 0);
            if (got == 0) {
                // The host's own loop must still see the request to end.
                PostQuitMessage(static_cast<int>(message.wParam));
                form_.modalResult = ui::ModalResult::Cancel;
                break;
            }
            if (got < 0) {
                form_.modalResult = ui::ModalResult::Cancel;
                break;
            }
            if (!IsDialogMessageW(window_, &message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
        // The other windows are enabled again before this one goes, so that the owner gets the
        // activation back.
    }
    hide();
    releaseBrowsers();
    return form_.modalResult == ui::ModalResult::None ? ui::ModalResult::Cancel : form_.modalResult;
}

void FormWindow::noteFocus() {
    const HWND focus = GetFocus();
    if (const ui::Control* c = focus ? controlOfWindow(focus) : nullptr) {
        form_.focused = c->name;
        focused_ = c->name;
    }
}

void FormWindow::afterEvent() {
    sync();
    if (modal_ && form_.modalResult != ui::ModalResult::None) {
        // Wakes the modal loop also when the event came from a nested loop.
        PostMessageW(window_, WM_NULL, 0, 0);
    }
}

std::shared_ptr<Win32Browser> FormWindow::browser(const std::string& control) {
    ui::requireBrowserControl(form_, control);
    const auto found = browsers_.find(control);
    if (found != browsers_.end()) {
        return found->second;
    }
    sync(); // a control added while the form is shown gets its window first
    auto created = std::make_shared<Win32Browser>(childWindow(control));
    browsers_[control] = created;
    return created;
}

void FormWindow::releaseBrowsers() {
    // A dialog may still hold a browser; it is closed for it, and OLE goes back as it was.
    for (auto& [name, browser] : browsers_) {
        browser->release();
    }
    browsers_.clear();
}

void FormWindow::showBalloon(const std::string& control, const std::string& title,
                             const std::string& text) {
    const HWND target = childWindow(control);
    if (!target) {
        throw KvaError("Das Element \"" + control + "\" ist nicht angezeigt.");
    }
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = window_;
    tool.uId = kBalloonTool;
    if (!balloon_) {
        balloon_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                   WS_POPUP | TTS_NOPREFIX | TTS_BALLOON | TTS_ALWAYSTIP,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                   window_, nullptr, thisModule(), nullptr);
        if (!balloon_) {
            throw KvaError("Der Hinweis konnte nicht angezeigt werden: " +
                           errorText(GetLastError()));
        }
        tool.lpszText = const_cast<wchar_t*>(L"");
        SendMessageW(balloon_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    std::wstring wideText = widen(text);
    std::wstring wideTitle = widen(title);
    tool.lpszText = wideText.data();
    SendMessageW(balloon_, TTM_SETMAXTIPWIDTH, 0, scaled(form_.balloonMaxWidth));
    SendMessageW(balloon_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(balloon_, TTM_SETTITLEW, TTI_INFO, reinterpret_cast<LPARAM>(wideTitle.c_str()));
    RECT rect;
    GetWindowRect(target, &rect);
    // Right-up: the tip points at the control's upper right corner.
    SendMessageW(balloon_, TTM_TRACKPOSITION, 0, MAKELPARAM(rect.right, rect.top));
    SendMessageW(balloon_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    SetTimer(window_, kBalloonTimer, kBalloonMilliseconds, nullptr);
}

LRESULT CALLBACK FormWindow::formProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self || self->window_ != window) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return guarded(window, 0, [&] { return self->onMessage(message, wParam, lParam); });
}

LRESULT CALLBACK FormWindow::panelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
        // The form handles the events and colours of every control, wherever it sits.
        return SendMessageW(GetAncestor(window, GA_ROOT), message, wParam, lParam);
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEMOVE:
        return SendMessageW(GetAncestor(window, GA_ROOT), kPanelMouseMove,
                            reinterpret_cast<WPARAM>(window), 0);
    case WM_PAINT: {
        auto* self = reinterpret_cast<FormWindow*>(
            GetWindowLongPtrW(GetAncestor(window, GA_ROOT), GWLP_USERDATA));
        if (!self) {
            break;
        }
        return guarded(window, 0, [&] {
            self->paintPanel(window);
            return LRESULT{0};
        });
    }
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT FormWindow::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        onCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_NOTIFY:
        return onNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return onControlColour(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam),
                               false);
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        return onControlColour(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam), true);
    case WM_TIMER:
        if (wParam == kBalloonTimer) {
            KillTimer(window_, kBalloonTimer);
            SendMessageW(balloon_, TTM_TRACKACTIVATE, FALSE, 0);
        } else if (wParam >= 1 && wParam <= form_.timers.size()) {
            noteFocus();
            form_.fireTimer(form_.timers[wParam - 1].name);
            afterEvent();
        }
        return 0;
    case WM_CLOSE:
        // Closing a modal window counts as cancel; a non-modal one is closed by its flow.
        if (modal_ && form_.modalResult == ui::ModalResult::None) {
            form_.close(ui::ModalResult::Cancel);
            afterEvent();
        }
        return 0;
    case kPanelMouseMove: {
        ui::Control* c = controlOfWindow(reinterpret_cast<HWND>(wParam));
        if (c && c->onMouseMove) {
            c->onMouseMove();
            afterEvent();
        }
        return 0;
    }
    case DM_GETDEFID:
        if (const int id = defaultButtonId()) {
            return MAKELRESULT(id, DC_HASDEFID);
        }
        return 0;
    case WM_SETCURSOR: {
        const ui::Control* c = controlOfWindow(reinterpret_cast<HWND>(wParam));
        if (c && c->kind == ui::ControlKind::LinkLabel && !busyCursor()) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    }
    default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

int FormWindow::defaultButtonId() const {
    for (const auto& [control, child] : children_) {
        if (control->kind == ui::ControlKind::Button && control->isDefault && control->enabled &&
            form_.isShowing(*control)) {
            return child.id;
        }
    }
    return 0;
}

void FormWindow::pressCancel() {
    for (const auto& control : form_.controls) {
        if (control->kind == ui::ControlKind::Button && control->isCancel && control->enabled &&
            form_.isShowing(*control)) {
            form_.click(control->name);
            return;
        }
    }
}

void FormWindow::onCommand(int id, int code, HWND from) {
    // A form that is closing takes no more input (a second click of a double click).
    if (syncing_ || form_.modalResult != ui::ModalResult::None) {
        return;
    }
    if (id == IDCANCEL && !from) {
        pressCancel(); // Escape
        afterEvent();
        return;
    }
    ui::Control* c = from ? controlOfWindow(from) : nullptr;
    Child* child = c ? childOf(*c) : nullptr;
    if (!c || !child || child->id != id) {
        return;
    }
    noteFocus();
    using ui::ControlKind;
    switch (c->kind) {
    case ControlKind::Button:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
        if (code == BN_CLICKED) {
            form_.click(c->name);
        }
        break;
    case ControlKind::Label:
    case ControlKind::LinkLabel:
        if (code == STN_CLICKED) {
            form_.click(c->name);
        }
        break;
    case ControlKind::Edit:
    case ControlKind::Memo:
        if (code == EN_CHANGE) {
            child->text = textOf(from);
            form_.setText(c->name, child->text);
        }
        break;
    case ControlKind::ComboBox:
    case ControlKind::DropDownList:
        if (code == CBN_SELCHANGE) {
            const int index = static_cast<int>(SendMessageW(from, CB_GETCURSEL, 0, 0));
            child->itemIndex = index;
            child->text = index >= 0 && index < static_cast<int>(c->items.size())
                              ? c->items[static_cast<std::size_t>(index)]
                              : std::string();
            form_.select(c->name, index);
        } else if (code == CBN_EDITCHANGE) {
            child->text = textOf(from);
            form_.setText(c->name, child->text);
        }
        break;
    default:
        return;
    }
    afterEvent();
}

LRESULT FormWindow::onNotify(const NMHDR& header) {
    // The header of a grid: a fixed column cannot be resized.
    if (header.code == HDN_BEGINTRACKW || header.code == HDN_BEGINTRACKA) {
        const ui::Control* grid = controlOfWindow(GetParent(header.hwndFrom));
        const int column = reinterpret_cast<const NMHEADERW&>(header).iItem;
        return grid && grid->kind == ui::ControlKind::Grid && column >= 0 &&
               static_cast<std::size_t>(column) < grid->columns.size() &&
               grid->columns[static_cast<std::size_t>(column)].fixed;
    }
    ui::Control* c = controlById(static_cast<int>(header.idFrom));
    Child* child = c ? childOf(*c) : nullptr;
    if (!c || !child || child->window != header.hwndFrom) {
        return 0;
    }
    noteFocus();
    if (c->kind == ui::ControlKind::Grid) {
        return onGridNotify(*c, *child, header);
    }
    if (c->kind == ui::ControlKind::PageControl && header.code == TCN_SELCHANGE && !syncing_) {
        const int tab = static_cast<int>(SendMessageW(child->window, TCM_GETCURSEL, 0, 0));
        const std::vector<int> shown = visiblePages(*c);
        if (tab < 0 || static_cast<std::size_t>(tab) >= shown.size()) {
            return 0;
        }
        const int page = shown[static_cast<std::size_t>(tab)];
        child->itemIndex = page;
        form_.select(c->name, page);
        afterEvent();
    }
    return 0;
}

} // namespace kva::platform::win32
