#include "ui/win32/ui_activation_context.h"

#include <vector>

#include "ui/win32/ui_window_classes.h"

namespace kva::platform::win32 {

namespace {

HANDLE context = INVALID_HANDLE_VALUE;
bool looked = false;

// The context of this module's manifest; none (INVALID_HANDLE_VALUE) when the module has none,
// as a test program that links the renderer has not.
HANDLE libraryContext() {
    if (looked) {
        return context;
    }
    looked = true;
    std::vector<wchar_t> path(MAX_PATH * 4);
    if (!GetModuleFileNameW(thisModule(), path.data(), static_cast<DWORD>(path.size()))) {
        return context;
    }
    ACTCTXW description{};
    description.cbSize = sizeof description;
    description.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
    description.lpSource = path.data();
    description.hModule = thisModule();
    description.lpResourceName = MAKEINTRESOURCEW(2);
    context = CreateActCtxW(&description);
    return context;
}

} // namespace

LibraryActivation::LibraryActivation() {
    const HANDLE library = libraryContext();
    active_ = library != INVALID_HANDLE_VALUE && ActivateActCtx(library, &cookie_);
}

LibraryActivation::~LibraryActivation() {
    if (active_) {
        DeactivateActCtx(0, cookie_);
    }
}

void releaseLibraryActivationContext() {
    if (context != INVALID_HANDLE_VALUE) {
        ReleaseActCtx(context);
    }
    context = INVALID_HANDLE_VALUE;
    looked = false;
}

} // namespace kva::platform::win32
