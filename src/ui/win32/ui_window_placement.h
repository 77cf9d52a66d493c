#pragma once
// Which window owns a new window or message box of the library, and where a window goes: the
// innermost open window of the library, else the host window when it is a real window, else
// none. Windows are centred as their layout says and kept inside the work area of their monitor.
#include <windows.h>

namespace kva::platform::win32 {

// The library's open windows of this thread, innermost last.
void registerOpenWindow(HWND window);
void unregisterOpenWindow(HWND window);
// The innermost visible open window of the library; nullptr when none.
HWND innermostOpenWindow();
// The owner of a new window or message box (nullptr: none, and a box is then task-modal).
HWND ownerForNewWindow();

// Moves the window so that it is centred over the owner (or on the screen when centredOnScreen,
// when there is no owner, or when the owner is minimised) and lies inside the work area of the
// monitor it ends up on.
void placeWindow(HWND window, HWND owner, bool centredOnScreen);
// The screen's dots per inch (96 at 100 %); the library's layouts are given at 96.
int systemDpi();

// The work area of the monitor nearest to the rectangle (screen coordinates).
RECT workAreaAt(const RECT& rect);
// Moves the window as little as needed to lie inside the work area of its monitor.
void keepInsideWorkArea(HWND window);

} // namespace kva::platform::win32
