#pragma once
// Message boxes owned by the innermost open window of the library (else the host window, else
// none and task-modal), centred over their owner inside its monitor's work area.
#include "ui/backend.h"

namespace kva::platform::win32 {

ui::ModalResult showMessageBox(const ui::MessageBox& box);

} // namespace kva::platform::win32
