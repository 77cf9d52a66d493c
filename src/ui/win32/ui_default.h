#pragma once
// The form backend a library build installs when it is loaded (Windows: real Win32 windows).
#include <memory>

#include "ui/backend.h"

namespace kva::platform {

std::unique_ptr<ui::UiBackend> createDefaultUiBackend();

} // namespace kva::platform
