#include "ui/win32/ui_backend_win32.h"

#include <windows.h>
#undef MessageBox

#include <cstddef>
#include <vector>

#include "common/error.h"
#include "ui/win32/dib_info.h"
#include "ui/win32/ui_activation_context.h"
#include "ui/win32/ui_default.h"
#include "ui/win32/ui_form_window.h"
#include "ui/win32/ui_message_box.h"
#include "ui/win32/ui_modal_support.h"
#include "ui/win32/ui_web_browser.h"
#include "ui/win32/ui_window_classes.h"
#include "ui/win32/ui_window_placement.h"

namespace kva::platform::win32 {

namespace {

HWND toWindow(std::uintptr_t handle) {
    return reinterpret_cast<HWND>(handle);
}

std::uintptr_t toHandle(HWND window) {
    return reinterpret_cast<std::uintptr_t>(window);
}

// Draws the progress animation's frames into a control's window through a device context taken
// for each frame, from the animation thread; a window that is gone yields no context. Frames
// come in the layout's units (pixels at 96 dpi) and are stretched to the screen's dpi.
class GdiSurface : public ui::AnimationSurface {
public:
    GdiSurface(HWND window, int dpi) : window_(window), dpi_(dpi) {}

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
        const BITMAPINFO info = topDownRgbInfo(width, height);
        const int left = scaled(x);
        const int top = scaled(y);
        StretchDIBits(dc, left, top, scaled(x + width) - left, scaled(y + height) - top, 0, 0,
                      width, height, pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
        ReleaseDC(window_, dc);
        return true;
    }

    void invalidate() override {
        RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    }

private:
    int scaled(int value) const { return MulDiv(value, dpi_, 96); }

    HWND window_;
    int dpi_;
};

} // namespace

Win32Backend::Win32Backend() = default;

Win32Backend::~Win32Backend() = default;

FormWindow* Win32Backend::find(const ui::Form& form) const {
    const auto found = windows_.find(&form);
    return found == windows_.end() ? nullptr : found->second.get();
}

ui::ModalResult Win32Backend::showModal(ui::Form& form) {
    if (find(form)) {
        throw KvaError("Das Fenster \"" + form.caption + "\" ist schon geöffnet.");
    }
    const LibraryActivation controls;
    auto& window = windows_[&form];
    window = std::make_unique<FormWindow>(form, true);
    struct Closing {
        Win32Backend& backend;
        const ui::Form& form;
        ~Closing() { backend.windows_.erase(&form); }
    } closing{*this, form};
    return window->runModal();
}

ui::ModalResult Win32Backend::messageBox(const ui::MessageBox& box) {
    const LibraryActivation controls;
    // What the handlers changed shows before the box appears over it.
    for (auto& [form, window] : windows_) {
        window->sync();
    }
    return showMessageBox(box);
}

void Win32Backend::show(ui::Form& form) {
    const LibraryActivation controls;
    FormWindow* window = find(form);
    if (!window) {
        auto created = std::make_unique<FormWindow>(form, false);
        window = created.get();
        windows_[&form] = std::move(created);
    }
    window->show();
}

void Win32Backend::hide(ui::Form& form) {
    if (FormWindow* window = find(form)) {
        window->hide();
    }
}

void Win32Backend::destroy(ui::Form& form) {
    windows_.erase(&form);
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
    setBusyCursor(busy);
}

std::shared_ptr<ui::AnimationSurface> Win32Backend::surface(ui::Form& form,
                                                            const std::string& control) {
    const HWND window = toWindow(windowOf(form, control));
    if (!window) {
        throw KvaError("Das Element \"" + control + "\" ist nicht angezeigt.");
    }
    return std::make_shared<GdiSurface>(window, systemDpi());
}

void Win32Backend::showBalloon(ui::Form& form, const std::string& control, const std::string& title,
                               const std::string& text) {
    FormWindow* window = find(form);
    if (!window) {
        throw KvaError("Das Fenster \"" + form.caption + "\" ist nicht angezeigt.");
    }
    const LibraryActivation controls;
    window->showBalloon(control, title, text);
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

void Win32Backend::endCall() {
    windows_.clear();
    setBusyCursor(false);
    unregisterWindowClasses();
    releaseLibraryActivationContext();
}

std::shared_ptr<ui::Browser> Win32Backend::browser(ui::Form& form, const std::string& control) {
    FormWindow* window = find(form);
    if (!window) {
        ui::requireBrowserControl(form, control);
        throw KvaError("Das Fenster \"" + form.caption + "\" ist nicht angezeigt.");
    }
    const LibraryActivation controls;
    return window->browser(control);
}

int Win32Backend::workAreaHeight(const ui::Form& form) {
    HWND nearby = toWindow(windowOf(form));
    if (!nearby) {
        nearby = ownerForNewWindow();
    }
    MONITORINFO info{};
    info.cbSize = sizeof info;
    const HMONITOR monitor = nearby ? MonitorFromWindow(nearby, MONITOR_DEFAULTTONEAREST)
                                    : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    if (!GetMonitorInfoW(monitor, &info)) {
        return kScreenlessWorkAreaHeight;
    }
    // In the form's own units (pixels at 96 dpi), as the form's layout is given in them.
    return MulDiv(info.rcWork.bottom - info.rcWork.top, 96, systemDpi());
}

std::uintptr_t Win32Backend::windowOf(const ui::Form& form) const {
    const FormWindow* window = find(form);
    return window ? toHandle(window->handle()) : 0;
}

std::uintptr_t Win32Backend::windowOf(const ui::Form& form, const std::string& control) const {
    const FormWindow* window = find(form);
    return window ? toHandle(window->childWindow(control)) : 0;
}

std::uintptr_t Win32Backend::balloonOf(const ui::Form& form) const {
    const FormWindow* window = find(form);
    return window ? toHandle(window->balloonWindow()) : 0;
}

} // namespace kva::platform::win32

namespace kva::platform {

std::unique_ptr<ui::UiBackend> createDefaultUiBackend() {
    return std::make_unique<win32::Win32Backend>();
}

} // namespace kva::platform
