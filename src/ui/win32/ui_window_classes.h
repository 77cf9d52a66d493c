#pragma once
// The library's window classes: the form frame and the panel (containers, tab sheets, images,
// the browser's place). Registered on first use and unregistered at the end of each call, so
// that nothing of them is left for the library's unload.
#include <windows.h>

namespace kva::platform::win32 {

extern const wchar_t* const kFormClass;
extern const wchar_t* const kPanelClass;

HINSTANCE thisModule();
// Registers both classes (once) with these procedures and initialises the common controls.
void ensureWindowClasses(WNDPROC formProc, WNDPROC panelProc);
// Unregisters the classes; a class whose windows still exist stays registered.
void unregisterWindowClasses();

} // namespace kva::platform::win32
