#pragma once
// A scripted user for the dialog tests: showModal runs the form's onShow and then the test's
// callback, which acts on the form and closes it; message boxes are recorded and answered OK.
#include <functional>
#include <string>
#include <vector>

#include "ui/backend.h"

namespace kva::testing {

class TestBackend : public ui::UiBackend {
public:
    std::function<void(ui::Form&)> user;
    std::vector<std::string> messages;
    std::vector<std::string> focusAfterMessage;
    ui::Form* lastForm = nullptr;

    ui::ModalResult showModal(ui::Form& form) override;
    ui::ModalResult messageBox(const ui::MessageBox& box) override;
    void show(ui::Form&) override {}
    void hide(ui::Form&) override {}
    void destroy(ui::Form&) override {}
    void processMessages() override {}
    void setCursorBusy(ui::Form&, bool) override {}
    std::shared_ptr<ui::AnimationSurface> surface(ui::Form&, const std::string&) override {
        return nullptr;
    }
    void showBalloon(ui::Form&, const std::string&, const std::string&,
                     const std::string&) override {}
};

// Installs a fresh TestBackend as the backend in use and returns it.
TestBackend& installTestBackend();

} // namespace kva::testing
