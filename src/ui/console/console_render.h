#pragma once
// The text picture of a form: caption, then each visible control on a line; the controls a
// person can act on carry a number.
#include <string>
#include <vector>

#include "ui/form.h"

namespace kva::ui::console {

// The controls that get a number, in the order they are listed.
std::vector<Control*> actionableControls(Form& form);
std::string renderForm(Form& form);

} // namespace kva::ui::console
