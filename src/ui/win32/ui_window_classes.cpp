#include "ui/win32/ui_window_classes.h"

#include <commctrl.h>

namespace kva::platform::win32 {

const wchar_t* const kFormClass = L"KorvanaForm";
const wchar_t* const kPanelClass = L"KorvanaPanel";

namespace {

bool registerClass(const wchar_t* name, WNDPROC procedure, int background) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = thisModule();
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(background + 1));
    windowClass.lpszClassName = name;
    return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

} // namespace

HINSTANCE thisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&thisModule), &module);
    return module;
}

void ensureWindowClasses(WNDPROC formProc, WNDPROC panelProc) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(thisModule(), kFormClass, &existing) &&
        GetClassInfoExW(thisModule(), kPanelClass, &existing)) {
        return;
    }
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES |
                     ICC_BAR_CLASSES | ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);
    registerClass(kFormClass, formProc, COLOR_BTNFACE);
    registerClass(kPanelClass, panelProc, COLOR_BTNFACE);
}

void unregisterWindowClasses() {
    UnregisterClassW(kFormClass, thisModule());
    UnregisterClassW(kPanelClass, thisModule());
}

} // namespace kva::platform::win32
