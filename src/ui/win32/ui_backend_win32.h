#pragma once
// Real Win32 windows for the forms: modal forms with their own message loop, non-modal ones (the
// progress window), message boxes, balloon tips and the progress animation's drawing surface.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "ui/backend.h"

namespace kva::platform::win32 {

class FormWindow;

class Win32Backend : public ui::UiBackend {
public:
    Win32Backend();
    // Destroys the windows still open. The library's backend has none left by then: they went at
    // the end of each call (endCall), so its unload calls nothing of the system.
    ~Win32Backend() override;
    Win32Backend(const Win32Backend&) = delete;
    Win32Backend& operator=(const Win32Backend&) = delete;

    ui::ModalResult showModal(ui::Form& form) override;
    ui::ModalResult messageBox(const ui::MessageBox& box) override;
    void show(ui::Form& form) override;
    void hide(ui::Form& form) override;
    void destroy(ui::Form& form) override;
    void processMessages() override;
    void setCursorBusy(ui::Form& form, bool busy) override;
    std::shared_ptr<ui::AnimationSurface> surface(ui::Form& form,
                                                  const std::string& control) override;
    void showBalloon(ui::Form& form, const std::string& control, const std::string& title,
                     const std::string& text) override;
    void moveDownByOwnHeight(ui::Form& form) override;
    void endCall() override;
    int workAreaHeight(const ui::Form& form) override;
    std::shared_ptr<ui::Browser> browser(ui::Form& form, const std::string& control) override;

    // The window handle of a shown form; 0 when it has none.
    std::uintptr_t windowOf(const ui::Form& form) const;
    // The window handle of a control of a shown form; 0 when it has none.
    std::uintptr_t windowOf(const ui::Form& form, const std::string& control) const;
    // The balloon tip window of a form; 0 when it showed none.
    std::uintptr_t balloonOf(const ui::Form& form) const;

private:
    FormWindow* find(const ui::Form& form) const;

    std::map<const ui::Form*, std::unique_ptr<FormWindow>> windows_;
};

} // namespace kva::platform::win32
