#pragma once
// Real Win32 windows for the forms. Non-modal windows (the progress window) are frames with the
// form's caption and size and its labels and panels as child windows; the other controls and
// modal forms belong to the form renderer.
#include <cstdint>
#include <map>
#include <string>

#include "ui/backend.h"

namespace kva::platform::win32 {

class Win32Backend : public ui::UiBackend {
public:
    Win32Backend() = default;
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

    // The window handle of a shown form; 0 when it has none.
    std::uintptr_t windowOf(const ui::Form& form) const;
    // The window handle of a control of a shown form; 0 when it has none.
    std::uintptr_t windowOf(const ui::Form& form, const std::string& control) const;

private:
    void createControls(const ui::Form& form, std::uintptr_t window);
    void showTexts(const ui::Form& form) const;

    std::map<const ui::Form*, std::uintptr_t> windows_;
    std::map<const ui::Form*, std::map<std::string, std::uintptr_t>> controls_;
};

} // namespace kva::platform::win32
