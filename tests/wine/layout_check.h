#pragma once
// What a person sees of a shown window, measured through Win32: every text of its controls fits
// the control in the control's own font, no two sibling controls overlap unless one holds the
// other, and the window lies within the work area of its monitor.
#include <windows.h>
// The form toolkit has a type of that name.
#undef MessageBox

#include <functional>
#include <string>
#include <vector>

namespace kva::wine {

// The name a fault gives a control window (the form's control name).
using ControlNamer = std::function<std::string(HWND)>;

// One sentence per fault, naming the window, the control and the measured numbers.
std::vector<std::string> layoutFaults(HWND window, const ControlNamer& nameOf);

} // namespace kva::wine
