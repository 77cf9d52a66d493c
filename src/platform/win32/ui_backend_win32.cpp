#include "platform/win32/ui_backend_win32.h"

#include <windows.h>
#undef MessageBox

#include <cstddef>
#include <vector>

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

// Draws the progress animation's frames into a control's window through a device context taken
// for each frame, from the animation thread; a window that is gone yields no context.
class GdiSurface : public ui::AnimationSurface {
public:
    explicit GdiSurface(HWND window) : window_(window) {}

    bool drawFrame(int x, int y, int width, int height,
                   const std::vector<std::uint32_t>& pixels) override {
        if (width <= 0 || height <= 0 ||
            pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
            return false;
        }
        // The whole window, bevel included: the paint rectangle is inside the bevel.
        const HDC dc = GetWindowDC(window_);
        if (!dc) {
            return false;
        }
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height; // rows from the top
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32; // 0x00RRGGBB per pixel
        info.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                          static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
        ReleaseDC(window_, dc);
        return true;
    }

    void invalidate() override {
        // RDW_FRAME has the non-client area repainted too, since drawFrame can draw over the whole
        // window.
        RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    }

private:
    HWND window_;
};

HWND createChild(const ui::Control& control, HWND parent) {
    const bool panel = control.kind == ui::ControlKind::Panel;
    const DWORD style = WS_CHILD | (control.visible ? WS_VISIBLE : 0) | (panel ? 0 : SS_CENTER);
    const HWND child =
        CreateWindowExW(panel ? WS_EX_STATICEDGE : 0, L"STATIC",
                        panel ? L"" : widen(control.text).c_str(), style, control.left, control.top,
                        control.width, control.height, parent, nullptr, thisModule(), nullptr);
    if (!child) {
        throw KvaError("Das Element \"" + control.name + "\" konnte nicht angelegt werden.");
    }
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                 FALSE);
    return child;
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
        for (const auto& control : form.controls) {
            if (control->kind != ui::ControlKind::Label &&
                control->kind != ui::ControlKind::Panel) {
                throw NotBuiltError(kRendererStep);
            }
        }
        window = createFormWindow(form);
        windows_[&form] = reinterpret_cast<std::uintptr_t>(window);
        createControls(form, reinterpret_cast<std::uintptr_t>(window));
    }
    // The form's show handler runs at every showing and may change the texts.
    if (form.onShow) {
        form.onShow();
    }
    showTexts(form);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
}

void Win32Backend::createControls(const ui::Form& form, std::uintptr_t window) {
    auto& children = controls_[&form];
    for (const auto& control : form.controls) {
        const auto parent = control->parent.empty() ? window : children[control->parent];
        children[control->name] =
            reinterpret_cast<std::uintptr_t>(createChild(*control, toWindow(parent)));
    }
}

void Win32Backend::showTexts(const ui::Form& form) const {
    for (const auto& control : form.controls) {
        if (control->kind == ui::ControlKind::Label) {
            SetWindowTextW(toWindow(windowOf(form, control->name)), widen(control->text).c_str());
        }
    }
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
    controls_.erase(&form);
}

void Win32Backend::processMessages() {
    MSG message;
    // Takes what is queued for this thread and returns once the queue is empty; window procedures
    // run inside this call.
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

std::shared_ptr<ui::AnimationSurface> Win32Backend::surface(ui::Form& form,
                                                            const std::string& control) {
    const HWND window = toWindow(windowOf(form, control));
    if (!window) {
        throw KvaError("Das Element \"" + control + "\" ist nicht angezeigt.");
    }
    return std::make_shared<GdiSurface>(window);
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
    // The old bottom edge becomes the new top: a window reaching from 100 to 300 moves to 300.
    // SWP_NOSIZE makes the zero sizes ignored.
    SetWindowPos(window, nullptr, rect.left, rect.bottom, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::uintptr_t Win32Backend::windowOf(const ui::Form& form) const {
    const auto found = windows_.find(&form);
    return found == windows_.end() ? 0 : found->second;
}

std::uintptr_t Win32Backend::windowOf(const ui::Form& form, const std::string& control) const {
    const auto found = controls_.find(&form);
    if (found == controls_.end()) {
        return 0;
    }
    const auto child = found->second.find(control);
    return child == found->second.end() ? 0 : child->second;
}

} // namespace kva::platform::win32

namespace kva::platform {

std::unique_ptr<ui::UiBackend> createDefaultUiBackend() {
    return std::make_unique<win32::Win32Backend>();
}

} // namespace kva::platform
