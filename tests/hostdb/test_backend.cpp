/*
 * Runs dialogs without a window by letting a test callback answer them; a form the callback leaves
 * without a result counts as cancelled.
 */
#include "test_backend.h"

#include <memory>

namespace kva::testing {

ui::ModalResult TestBackend::showModal(ui::Form& form) {
    lastForm = &form;
    // Cleared first so that a result left from an earlier showing can't pass for this one.
    form.modalResult = ui::ModalResult::None;
    if (form.onShow) {
        form.onShow();
    }
    if (user) {
        user(form);
    }
    return form.modalResult == ui::ModalResult::None ? ui::ModalResult::Cancel : form.modalResult;
}

ui::ModalResult TestBackend::messageBox(const ui::MessageBox& box) {
    messages.push_back(box.text);
    return ui::ModalResult::OK;
}

TestBackend& installTestBackend() {
    auto backend = std::make_unique<TestBackend>();
    // Taken before the move, which hands over ownership but leaves the object at its address.
    TestBackend& ref = *backend;
    ui::setBackend(std::move(backend));
    return ref;
}

} // namespace kva::testing
