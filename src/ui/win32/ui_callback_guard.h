#pragma once
// No C++ exception may cross a window procedure or any other callback of the system: each
// callback runs its work through guarded(), which logs an error and shows it in an error box
// owned by the window.
#include <windows.h>

#include <exception>
#include <string>

namespace kva::platform::win32 {

// Logs the message and shows it in an error box owned by the window; never throws.
void reportCallbackError(HWND window, const char* message) noexcept;

template <typename Work> LRESULT guarded(HWND window, LRESULT failed, Work&& work) noexcept {
    try {
        return work();
    } catch (const std::exception& e) {
        reportCallbackError(window, e.what());
    } catch (...) {
        reportCallbackError(window, "Unbekannter Fehler.");
    }
    return failed;
}

} // namespace kva::platform::win32
