#pragma once
// The console backend: renders each form and message box as text and lets the person at the
// terminal act on it by number. Non-modal windows are announced with a line.
#include <iosfwd>
#include <map>
#include <optional>
#include <utility>

#include "ui/backend.h"

namespace kva::ui::console {

class ConsoleBackend : public UiBackend {
public:
    ConsoleBackend(std::istream& in, std::ostream& out);

    ModalResult showModal(Form& form) override;
    ModalResult messageBox(const MessageBox& box) override;
    void show(Form& form) override;
    void hide(Form& form) override;
    void destroy(Form& form) override;
    void processMessages() override;
    void setCursorBusy(Form& form, bool busy) override;
    std::shared_ptr<AnimationSurface> surface(Form& form, const std::string& control) override;
    void showBalloon(Form& form, const std::string& control, const std::string& title,
                     const std::string& text) override;
    // A console browser per control, released when the form closes or is destroyed.
    std::shared_ptr<Browser> browser(Form& form, const std::string& control) override;

private:
    // One line from the person; empty when the input has ended.
    std::optional<std::string> ask(const std::string& prompt);
    void act(Form& form, Control& control);
    void releaseBrowsers(const Form& form);

    std::istream& in_;
    std::ostream& out_;
    std::map<std::pair<const Form*, std::string>, std::shared_ptr<Browser>> browsers_;
};

} // namespace kva::ui::console
