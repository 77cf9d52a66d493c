#pragma once
// The scripted user's answers read from a text file (format: ANSWERS.md beside this file).
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/backend.h"

namespace kva::ui::headless {

class HeadlessBackend;

struct Answer {
    int lineNumber = 0;
    std::string action;
    std::vector<std::string> words; // the words after the action
    std::string rest;               // everything after the action's first word (text values)
    std::string restAfterSecond;    // everything after the action's second word
};

class AnswerScript {
public:
    // Raises KvaError naming the line for an unknown action or a missing argument.
    static AnswerScript parse(std::string_view content);
    static AnswerScript load(const std::string& path);

    // Plays the answers meant for this form, in order, until one of them closes it; returns
    // whether any answer was meant for the form. The backend shows the form (its browsers).
    bool playForm(Form& form, const HeadlessBackend& backend);
    // The next answer for a message box, if one is left.
    std::optional<ModalResult> nextMessage();
    bool empty() const;

private:
    void play(Form& form, const Answer& answer, const HeadlessBackend& backend);

    std::map<std::string, std::deque<Answer>> byTarget_; // form name or "message"
};

} // namespace kva::ui::headless
