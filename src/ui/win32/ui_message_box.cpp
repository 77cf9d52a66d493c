#include "ui/win32/ui_message_box.h"

#include <windows.h>
// The toolkit has a type of that name; the Win32 function is called by its W name.
#undef MessageBox

#include "platform/win32/wide_text.h"
#include "ui/win32/ui_window_placement.h"

namespace kva::platform::win32 {

namespace {

// The box is centred over its owner when it is first activated; the hook lives for one box.
thread_local HHOOK centringHook = nullptr;
thread_local HWND centringOwner = nullptr;

LRESULT CALLBACK centringProc(int code, WPARAM wParam, LPARAM lParam) {
    const HHOOK hook = centringHook;
    if (code == HCBT_ACTIVATE && hook) {
        placeWindow(reinterpret_cast<HWND>(wParam), centringOwner, false);
        UnhookWindowsHookEx(hook);
        centringHook = nullptr;
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

UINT iconOf(ui::MessageKind kind) {
    switch (kind) {
    case ui::MessageKind::Information:
        return MB_ICONINFORMATION;
    case ui::MessageKind::Warning:
        return MB_ICONWARNING;
    case ui::MessageKind::Error:
        return MB_ICONERROR;
    case ui::MessageKind::Question:
        return MB_ICONQUESTION;
    }
    return 0;
}

UINT buttonsOf(ui::MessageButtons buttons) {
    switch (buttons) {
    case ui::MessageButtons::OK:
        return MB_OK;
    case ui::MessageButtons::YesNo:
        return MB_YESNO;
    case ui::MessageButtons::OKCancel:
        return MB_OKCANCEL;
    case ui::MessageButtons::YesNoCancel:
        return MB_YESNOCANCEL;
    }
    return MB_OK;
}

ui::ModalResult resultOf(int pressed) {
    switch (pressed) {
    case IDOK:
        return ui::ModalResult::OK;
    case IDCANCEL:
        return ui::ModalResult::Cancel;
    case IDYES:
        return ui::ModalResult::Yes;
    case IDNO:
        return ui::ModalResult::No;
    default:
        return ui::ModalResult::None;
    }
}

} // namespace

ui::ModalResult showMessageBox(const ui::MessageBox& box) {
    const HWND owner = ownerForNewWindow();
    if (owner) {
        centringOwner = owner;
        centringHook = SetWindowsHookExW(WH_CBT, centringProc, nullptr, GetCurrentThreadId());
    }
    const int pressed =
        MessageBoxW(owner, widen(box.text).c_str(), widen(box.caption).c_str(),
                    buttonsOf(box.buttons) | iconOf(box.kind) | (owner ? 0 : MB_TASKMODAL));
    if (centringHook) {
        UnhookWindowsHookEx(centringHook);
        centringHook = nullptr;
    }
    return resultOf(pressed);
}

} // namespace kva::platform::win32
