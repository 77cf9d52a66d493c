#pragma once
// The UiBackend shows forms and message boxes. Implementations: headless (a scripted user, for
// tests), console (a person at a terminal), Win32 (real windows, in src/ui/win32).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/browser.h"
#include "ui/form.h"

namespace kva::ui {

enum class MessageKind { Information, Warning, Error, Question };
enum class MessageButtons { OK, YesNo, OKCancel, YesNoCancel };

struct MessageBox {
    MessageKind kind = MessageKind::Information;
    std::string caption;
    std::string text;
    MessageButtons buttons = MessageButtons::OK;
};

// Where the progress animation draws: a window handle on Windows, a recorder in tests.
class AnimationSurface {
public:
    virtual ~AnimationSurface() = default;
    // One frame: width x height pixels, row-major 0x00RRGGBB, copied to the paint rectangle's
    // top-left corner (x, y). Returns false when the surface no longer exists (frame skipped).
    // Called from the animation thread.
    virtual bool drawFrame(int x, int y, int width, int height,
                           const std::vector<std::uint32_t>& pixels) = 0;
    // Makes the whole surface repaint itself (after the animation stopped).
    virtual void invalidate() = 0;
};

class UiBackend {
public:
    virtual ~UiBackend() = default;
    // Shows the form modally over the host window until it closes; returns its modal result.
    virtual ModalResult showModal(Form& form) = 0;
    virtual ModalResult messageBox(const MessageBox& box) = 0;
    // Non-modal windows (the progress window).
    virtual void show(Form& form) = 0;
    virtual void hide(Form& form) = 0;
    virtual void destroy(Form& form) = 0;
    // Lets pending window messages and due timers run once.
    virtual void processMessages() = 0;
    virtual void setCursorBusy(Form& form, bool busy) = 0;
    // A surface on the named control of a shown form; lives until the form is destroyed.
    virtual std::shared_ptr<AnimationSurface> surface(Form& form, const std::string& control) = 0;
    // A balloon tip at a control.
    virtual void showBalloon(Form& form, const std::string& control, const std::string& title,
                             const std::string& text) = 0;
    // Moves a shown window down by its own outer height (the progress window makes room for
    // the dialog that follows it). Backends that place no real windows ignore it.
    virtual void moveDownByOwnHeight(Form& form) { (void)form; }
    // The end of an exported call: windows left open are closed and what the backend holds of
    // the system is released, so that nothing is left for the library's unload.
    virtual void endCall() {}
    // The browser of the form's Browser control (contract: ui/browser.h). Asked for while the
    // form is shown (from its onShow on); the same browser for the same control until the form
    // closes or is destroyed, when the backend releases it (a control added while the form is
    // shown gets its browser at the first call too). Raises KvaError for a control that is not
    // a Browser. A backend without an embedded browser raises NotBuiltError.
    virtual std::shared_ptr<Browser> browser(Form& form, const std::string& control);
    // Height in pixels of the work area of the monitor nearest to the form. Backends without a
    // screen report kScreenlessWorkAreaHeight.
    static constexpr int kScreenlessWorkAreaHeight = 1040;
    virtual int workAreaHeight(const Form& form) {
        (void)form;
        return kScreenlessWorkAreaHeight;
    }
};

// The backend in use: Win32 in the DLL, headless by default on Linux (chosen by the host).
UiBackend& backend();
void setBackend(std::unique_ptr<UiBackend> backend);

// The host's main window that owns every window of the library while a flow runs (0: none).
void setHostWindow(std::uintptr_t handle);
std::uintptr_t hostWindow();

// Shorthands for the message boxes of the flows.
ModalResult showMessage(MessageKind kind, const std::string& caption, const std::string& text,
                        MessageButtons buttons = MessageButtons::OK);

} // namespace kva::ui
