#include "ui/win32/ui_modal_support.h"

namespace kva::platform::win32 {

namespace {

struct Collection {
    HWND modal;
    std::vector<HWND>* windows;
};

BOOL CALLBACK collectEnabled(HWND window, LPARAM context) noexcept {
    const auto& collection = *reinterpret_cast<Collection*>(context);
    if (window == collection.modal || !IsWindowEnabled(window)) {
        return TRUE;
    }
    // No exception may cross the enumeration; without memory the rest stays enabled.
    try {
        collection.windows->push_back(window);
    } catch (...) {
        return FALSE;
    }
    return TRUE;
}

thread_local HHOOK busyHook = nullptr;

LRESULT CALLBACK keepHourglass(int code, WPARAM wParam, LPARAM lParam) {
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == WM_SETCURSOR) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    }
    return CallNextHookEx(busyHook, code, wParam, lParam);
}

} // namespace

OtherWindowsDisabled::OtherWindowsDisabled(HWND modal) {
    Collection collection{modal, &disabled_};
    EnumThreadWindows(GetCurrentThreadId(), collectEnabled, reinterpret_cast<LPARAM>(&collection));
    for (const HWND window : disabled_) {
        EnableWindow(window, FALSE);
    }
}

OtherWindowsDisabled::~OtherWindowsDisabled() {
    for (const HWND window : disabled_) {
        if (IsWindow(window)) {
            EnableWindow(window, TRUE);
        }
    }
}

void setBusyCursor(bool busy) {
    if (busy && !busyHook) {
        busyHook =
            SetWindowsHookExW(WH_CALLWNDPROCRET, keepHourglass, nullptr, GetCurrentThreadId());
    }
    if (!busy && busyHook) {
        UnhookWindowsHookEx(busyHook);
        busyHook = nullptr;
    }
    SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

bool busyCursor() {
    return busyHook != nullptr;
}

} // namespace kva::platform::win32
