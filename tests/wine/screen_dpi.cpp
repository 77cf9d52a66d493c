/*
 * Asks the screen device for its vertical dpi and scales 96 dpi lengths by it, rounding: at 120
 * dpi, 23 becomes 29.
 */
#include "screen_dpi.h"

#include <windows.h>

namespace kva::wine {

int systemDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

int scaled(int value) {
    return MulDiv(value, systemDpi(), 96);
}

} // namespace kva::wine
