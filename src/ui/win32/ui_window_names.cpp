#include "ui/win32/ui_window_names.h"

#include "platform/win32/wide_text.h"

namespace kva::platform::win32 {

const wchar_t* const kNameProperty = L"KorvanaName";

void nameWindow(HWND window, const std::string& name) {
    if (name.empty()) {
        return;
    }
    const ATOM atom = AddAtomW(widen(name).c_str());
    if (atom != 0) {
        SetPropW(window, kNameProperty, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(atom)));
    }
}

void unnameWindow(HWND window) {
    const auto atom =
        static_cast<ATOM>(reinterpret_cast<UINT_PTR>(RemovePropW(window, kNameProperty)));
    if (atom != 0) {
        DeleteAtom(atom);
    }
}

std::string windowName(HWND window) {
    const auto atom =
        static_cast<ATOM>(reinterpret_cast<UINT_PTR>(GetPropW(window, kNameProperty)));
    if (atom == 0) {
        return {};
    }
    wchar_t name[256] = {};
    const UINT length = GetAtomNameW(atom, name, 256);
    return narrow(std::wstring(name, length));
}

} // namespace kva::platform::win32
