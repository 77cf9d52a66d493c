#include "platform/win32/ui_backend_win32.h"

#include <windows.h>
#undef MessageBox

#include "common/error.h"
#include "platform/ui_default.h"
#include "platform/win32/ui_message_box.h"
#include "platform/win32/wide_text.h"

namespace kva::platform::win32 {

namespace {

const wchar_t* const kFormClass = L"KorvanaForm";
const char* const kRendererStep = "Win32-Fensterdarstellung";

LRESULT CALLBACK formProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The flow that opened the window closes it; the user cannot.
    if (message == WM_CLOSE) {
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HINSTANCE thisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&formProc), &module);
    return module;
}

void registerFormClass() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = formProc;
    windowClass.hInstance = thisModule();
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kFormClass;
    // A second registration fails harmlessly with "class already exists".
    RegisterClassExW(&windowClass);
}

// Top-left corner that centres a window of that outer size over the area.
HWND toWindow(std::uintptr_t handle) {
    return reinterpret_cast<HWND>(handle);
}

POINT centredIn(const RECT& area, int width, int height) {
    return POINT{area.left + (area.right - area.left - width) / 2,
                 area.top + (area.bottom - area.top - height) / 2};
}

HWND createFormWindow(const ui::Form& form) {
    registerFormClass();
    const DWORD style = WS_POPUP | WS_CAPTION | WS_BORDER;
    const DWORD extendedStyle = WS_EX_DLGMODALFRAME | (form.stayOnTop ? WS_EX_TOPMOST : 0);
    RECT outer{0, 0, form.clientWidth, form.clientHeight};
    AdjustWindowRectEx(&outer, style, FALSE, extendedStyle);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    const HWND owner = reinterpret_cast<HWND>(ui::hostWindow());
    RECT area{};
    if (form.centredOnScreen || !owner || !GetWindowRect(owner, &area)) {
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    }
    const POINT corner = centredIn(area, width, height);
    const HWND window =
        CreateWindowExW(extendedStyle, kFormClass, widen(form.caption).c_str(), style, corner.x,
                        corner.y, width, height, owner, nullptr, thisModule(), nullptr);
    if (!window) {
        throw KvaError("Das Fenster \"" + form.caption + "\" konnte nicht angelegt werden.");
    }
    return window;
}

} // namespace

Win32Backend::~Win32Backend() {
    for (const auto& [form, window] : windows_) {
        DestroyWindow(toWindow(window));
    }
}

ui::ModalResult Win32Backend::showModal(ui::Form&) {
    throw NotBuiltError(kRendererStep);
}

ui::ModalResult Win32Backend::messageBox(const ui::MessageBox& box) {
    return showMessageBox(box);
}

void Win32Backend::show(ui::Form& form) {
    HWND window = toWindow(windowOf(form));
    if (!window) {
        window = createFormWindow(form);
        windows_[&form] = reinterpret_cast<std::uintptr_t>(window);
        if (form.onShow) {
            form.onShow();
        }
    }
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
}

void Win32Backend::hide(ui::Form& form) {
    if (const HWND window = toWindow(windowOf(form))) {
        ShowWindow(window, SW_HIDE);
    }
}

void Win32Backend::destroy(ui::Form& form) {
    const auto found = windows_.find(&form);
    if (found == windows_.end()) {
        return;
    }
    DestroyWindow(toWindow(found->second));
    windows_.erase(found);
}

void Win32Backend::processMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // The host's own loop must still see the request to end.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void Win32Backend::setCursorBusy(ui::Form&, bool busy) {
    SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

std::shared_ptr<ui::AnimationSurface> Win32Backend::surface(ui::Form&, const std::string&) {
    throw NotBuiltError(kRendererStep);
}

void Win32Backend::showBalloon(ui::Form&, const std::string&, const std::string&,
                               const std::string&) {
    throw NotBuiltError(kRendererStep);
}

void Win32Backend::moveDownByOwnHeight(ui::Form& form) {
    const HWND window = toWindow(windowOf(form));
    RECT rect;
    if (!window || !GetWindowRect(window, &rect)) {
        return;
    }
    SetWindowPos(window, nullptr, rect.left, rect.bottom, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::uintptr_t Win32Backend::windowOf(const ui::Form& form) const {
    const auto found = windows_.find(&form);
    return found == windows_.end() ? 0 : found->second;
}

} // namespace kva::platform::win32

namespace kva::platform {

std::unique_ptr<ui::UiBackend> createDefaultUiBackend() {
    return std::make_unique<win32::Win32Backend>();
}

} // namespace kva::platform
