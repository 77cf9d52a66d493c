/*
 * Shows a real window, with default message handling only, for as long as the object lives.
 */
#include "host_window.h"

namespace kva::wine {

HostWindow::HostWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"KorvanaTestHost";
    // The class stays registered, so for a second HostWindow this fails harmlessly and the
    // existing class serves.
    RegisterClassW(&windowClass);
    window_ = CreateWindowExW(0, L"KorvanaTestHost", L"Testprogramm", WS_OVERLAPPEDWINDOW, 100, 80,
                              800, 600, nullptr, nullptr, windowClass.hInstance, nullptr);
    ShowWindow(window_, SW_SHOW);
}

HostWindow::~HostWindow() {
    // Windows lets only the creating thread destroy a window.
    DestroyWindow(window_);
}

} // namespace kva::wine
