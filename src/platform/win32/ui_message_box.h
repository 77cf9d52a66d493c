#pragma once
// Message boxes owned by the host window and centred over it.
#include "ui/backend.h"

namespace kva::platform::win32 {

ui::ModalResult showMessageBox(const ui::MessageBox& box);

} // namespace kva::platform::win32
