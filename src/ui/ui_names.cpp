/*
 * Translates message box values to their names and back, and tells which buttons a box has and
 * which answer counts when nobody is asked. Parsing has no spellings of its own: it compares the
 * input with what modalResultName() returns, so reading and writing stay in step. The functions
 * keep no state.
 */
#include "ui/ui_names.h"

#include "common/text.h"

namespace kva::ui {

namespace {

// parseModalResult() finds only what is listed here, so a new result needs an entry in this table
// as well as a case in modalResultName().
constexpr ModalResult kAllResults[] = {ModalResult::None,  ModalResult::OK,     ModalResult::Cancel,
                                       ModalResult::Yes,   ModalResult::No,     ModalResult::Abort,
                                       ModalResult::Retry, ModalResult::Ignore, ModalResult::Close};

} // namespace

std::string modalResultName(ModalResult result) {
    switch (result) {
    case ModalResult::None:
        return "None";
    case ModalResult::OK:
        return "OK";
    case ModalResult::Cancel:
        return "Cancel";
    case ModalResult::Yes:
        return "Yes";
    case ModalResult::No:
        return "No";
    case ModalResult::Abort:
        return "Abort";
    case ModalResult::Retry:
        return "Retry";
    case ModalResult::Ignore:
        return "Ignore";
    case ModalResult::Close:
        return "Close";
    }
    // Reached only by a value outside the cases above, for example one cast from an integer.
    return "None";
}

std::optional<ModalResult> parseModalResult(std::string_view name) {
    for (ModalResult result : kAllResults) {
        // "yes" and "YES" both give Yes. "None" is a known name, so it returns a value and not the
        // empty result of an unknown name.
        if (text::equalsIgnoreCase(name, modalResultName(result))) {
            return result;
        }
    }
    return std::nullopt;
}

std::string messageKindName(MessageKind kind) {
    switch (kind) {
    case MessageKind::Information:
        return "Information";
    case MessageKind::Warning:
        return "Warning";
    case MessageKind::Error:
        return "Error";
    case MessageKind::Question:
        return "Question";
    }
    return "Information";
}

std::vector<ModalResult> buttonsOf(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::OK:
        return {ModalResult::OK};
    case MessageButtons::YesNo:
        return {ModalResult::Yes, ModalResult::No};
    case MessageButtons::OKCancel:
        return {ModalResult::OK, ModalResult::Cancel};
    case MessageButtons::YesNoCancel:
        return {ModalResult::Yes, ModalResult::No, ModalResult::Cancel};
    }
    return {ModalResult::OK};
}

ModalResult unaskedAnswer(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::OK:
        return ModalResult::OK;
    case MessageButtons::YesNo:
        // This box has no Cancel, so No declines. The answer in each case is also one of the
        // buttons buttonsOf() lists for that box.
        return ModalResult::No;
    case MessageButtons::OKCancel:
    case MessageButtons::YesNoCancel:
        return ModalResult::Cancel;
    }
    return ModalResult::Cancel;
}

} // namespace kva::ui
