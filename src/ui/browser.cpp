/*
 * Lets backends reject a control that is not a Browser, with an error naming control and form.
 */
#include "ui/browser.h"

#include "common/error.h"

namespace kva::ui {

void requireBrowserControl(const Form& form, const std::string& control) {
    if (form.control(control).kind != ControlKind::Browser) {
        throw KvaError("\"" + control + "\" im Fenster \"" + form.name + "\" ist kein Browser.");
    }
}

} // namespace kva::ui
