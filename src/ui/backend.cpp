/*
 * Holds the process-wide UI backend and the host window handle. A mutex guards the backend
 * pointer, and backend() creates the headless one when none is set; the handle is atomic and needs
 * no lock.
 */
#include "ui/backend.h"

#include <atomic>
#include <mutex>

#include "common/error.h"
#include "ui/headless/headless_backend.h"

namespace kva::ui {

namespace {

std::mutex backendMutex;
std::unique_ptr<UiBackend> current;
std::atomic<std::uintptr_t> hostWindowHandle{0};

} // namespace

UiBackend& backend() {
    const std::lock_guard lock(backendMutex);
    if (!current) {
        current = std::make_unique<headless::HeadlessBackend>();
    }
    return *current;
}

std::shared_ptr<Browser> UiBackend::browser(Form& form, const std::string& control) {
    (void)form;
    (void)control;
    throw NotBuiltError("Eingebetteter Browser");
}

void setBackend(std::unique_ptr<UiBackend> backend) {
    const std::lock_guard lock(backendMutex);
    // Destroys the previous backend, so references obtained earlier from backend() must no longer
    // be used. After a null pointer the next backend() call creates the headless default.
    current = std::move(backend);
}

void setHostWindow(std::uintptr_t handle) {
    hostWindowHandle = handle;
}

std::uintptr_t hostWindow() {
    return hostWindowHandle;
}

ModalResult showMessage(MessageKind kind, const std::string& caption, const std::string& text,
                        MessageButtons buttons) {
    return backend().messageBox(MessageBox{kind, caption, text, buttons});
}

} // namespace kva::ui
