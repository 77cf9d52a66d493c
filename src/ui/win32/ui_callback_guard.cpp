#include "ui/win32/ui_callback_guard.h"

#include "logging/nxLogging.h"
#include "platform/win32/wide_text.h"

namespace kva::platform::win32 {

void reportCallbackError(HWND window, const char* message) noexcept {
    try {
        log::error(message);
        MessageBoxW(IsWindow(window) ? window : nullptr, widen(message).c_str(), L"Fehler",
                    MB_OK | MB_ICONERROR | (IsWindow(window) ? 0 : MB_TASKMODAL));
    } catch (...) {
        MessageBoxW(nullptr, L"Unbekannter Fehler.", L"Fehler", MB_OK | MB_ICONERROR);
    }
}

} // namespace kva::platform::win32
