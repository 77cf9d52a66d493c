// The DLL shows real windows: its form backend is installed while the library is loaded. The
// Linux library keeps the headless backend, which the host stand-in configures.
#ifdef _WIN32
#include "ui/win32/ui_default.h"

namespace {

const bool kBackendInstalled = [] {
    kva::ui::setBackend(kva::platform::createDefaultUiBackend());
    return true;
}();

} // namespace
#endif
