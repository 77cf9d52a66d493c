#include "ui/win32/ui_window_placement.h"

#include <algorithm>
#include <vector>

#include "ui/backend.h"

namespace kva::platform::win32 {

namespace {

thread_local std::vector<HWND> openWindows;

// The offset that moves [low, high) into [areaLow, areaHigh); the start wins when it is too big.
int shiftInto(LONG low, LONG high, LONG areaLow, LONG areaHigh) {
    if (high > areaHigh) {
        return std::max(areaHigh - high, areaLow - low);
    }
    return low < areaLow ? areaLow - low : 0;
}

} // namespace

RECT workAreaAt(const RECT& rect) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &info)) {
        return info.rcWork;
    }
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

void registerOpenWindow(HWND window) {
    openWindows.push_back(window);
}

void unregisterOpenWindow(HWND window) {
    std::erase(openWindows, window);
}

HWND innermostOpenWindow() {
    for (auto it = openWindows.rbegin(); it != openWindows.rend(); ++it) {
        if (IsWindow(*it) && IsWindowVisible(*it)) {
            return *it;
        }
    }
    return nullptr;
}

HWND ownerForNewWindow() {
    if (const HWND inner = innermostOpenWindow()) {
        return inner;
    }
    const HWND host = reinterpret_cast<HWND>(ui::hostWindow());
    return host && IsWindow(host) ? host : nullptr;
}

void placeWindow(HWND window, HWND owner, bool centredOnScreen) {
    RECT rect;
    if (!GetWindowRect(window, &rect)) {
        return;
    }
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    RECT area{};
    const bool overOwner =
        !centredOnScreen && owner && !IsIconic(owner) && GetWindowRect(owner, &area);
    if (!overOwner) {
        RECT ownerRect{};
        const bool hasOwnerRect = owner && GetWindowRect(owner, &ownerRect);
        area = hasOwnerRect ? workAreaAt(ownerRect) : workAreaAt(rect);
    }
    const int left = area.left + (area.right - area.left - width) / 2;
    const int top = area.top + (area.bottom - area.top - height) / 2;
    SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    keepInsideWorkArea(window);
}

int systemDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) {
        ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? dpi : 96;
}

void keepInsideWorkArea(HWND window) {
    RECT rect;
    if (!GetWindowRect(window, &rect)) {
        return;
    }
    const RECT area = workAreaAt(rect);
    const int dx = shiftInto(rect.left, rect.right, area.left, area.right);
    const int dy = shiftInto(rect.top, rect.bottom, area.top, area.bottom);
    if (dx != 0 || dy != 0) {
        SetWindowPos(window, nullptr, rect.left + dx, rect.top + dy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

} // namespace kva::platform::win32
