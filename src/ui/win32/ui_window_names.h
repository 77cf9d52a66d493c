#pragma once
// Every form window and control window carries the name of its form or control ("TFormAGB",
// "BitBtn_Ja") as a window property, so that automation (the test stand-in's user) finds them by
// the names the form data gives them. The property holds an atom of the process's atom table.
#include <windows.h>

#include <string>

namespace kva::platform::win32 {

extern const wchar_t* const kNameProperty;

void nameWindow(HWND window, const std::string& name);
// Removes the property; called before the window is destroyed.
void unnameWindow(HWND window);
// The name the window carries, empty for none.
std::string windowName(HWND window);

} // namespace kva::platform::win32
