#pragma once
// A visible top-level window that plays the host program's main window.
#include <windows.h>
// The form toolkit has a type of that name.
#undef MessageBox

namespace kva::wine {

class HostWindow {
public:
    HostWindow();
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    HWND handle() const { return window_; }

private:
    HWND window_ = nullptr;
};

} // namespace kva::wine
