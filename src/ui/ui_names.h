#pragma once
// Names of results and message kinds as scripts and records spell them, and the answer a user
// who is not asked gives.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/backend.h"

namespace kva::ui {

std::string modalResultName(ModalResult result);
// "OK", "Cancel", "Yes", ... compared without regard to case; empty when unknown.
std::optional<ModalResult> parseModalResult(std::string_view name);
std::string messageKindName(MessageKind kind);
// The buttons of a box, in the order they are offered.
std::vector<ModalResult> buttonsOf(MessageButtons buttons);
// OK for a box with one button, otherwise the answer that starts nothing (No or Cancel), so
// that nothing is bought unasked.
ModalResult unaskedAnswer(MessageButtons buttons);

} // namespace kva::ui
