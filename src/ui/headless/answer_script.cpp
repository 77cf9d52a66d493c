#include "ui/headless/answer_script.h"

#include "common/locale.h"

#include "common/error.h"
#include "common/text.h"
#include "ports/files.h"
#include "ui/headless/headless_backend.h"
#include "ui/ui_names.h"

namespace kva::ui::headless {

namespace {

const std::string kMessageTarget = "message";

// Minimums only: "text" needs just the control name, because leaving out the value sets an empty
// text.
struct ActionShape {
    std::size_t minimumWords; // words after the action
};

const std::map<std::string, ActionShape>& formActions() {
    static const std::map<std::string, ActionShape> actions = {
        {"click", {1}},  {"text", {1}},  {"select", {2}}, {"tick", {2}},
        {"untick", {2}}, {"timer", {1}}, {"close", {1}},  {"page", {2}}};
    return actions;
}

[[noreturn]] void badLine(int lineNumber, const std::string& why) {
    throw KvaError("Antwortdatei, Zeile " + std::to_string(lineNumber) + ": " + why);
}

// Runs of blanks and tabs count as one separator, so no word is ever empty and parse may look at
// the first character of one.
std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> out;
    std::string word;
    for (char c : line) {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) {
                out.push_back(word);
                word.clear();
            }
            continue;
        }
        word += c;
    }
    if (!word.empty()) {
        out.push_back(word);
    }
    return out;
}

// What follows the first n words of the line, without the one blank after them.
std::string after(std::string_view line, std::size_t n) {
    // Each round skips leading blanks and one word, leaving pos on the blank behind it. For "F
    // text Name  Hello" and n = 3 the result is " Hello": one blank is dropped and the second
    // belongs to the value. A line that ends with the nth word gives an empty string.
    std::size_t pos = 0;
    for (std::size_t i = 0; i < n; ++i) {
        pos = line.find_first_not_of(" \t", pos);
        pos = line.find_first_of(" \t", pos);
        if (pos == std::string_view::npos) {
            return {};
        }
    }
    return std::string(line.substr(pos + 1));
}

int number(const Answer& answer, const std::string& word) {
    const auto value = parseInt32(word);
    if (!value) {
        badLine(answer.lineNumber, "\"" + word + "\" ist keine Zahl.");
    }
    return *value;
}

ModalResult result(const Answer& answer, const std::string& word) {
    const auto parsed = parseModalResult(word);
    if (!parsed || *parsed == ModalResult::None) {
        badLine(answer.lineNumber, "\"" + word + "\" ist keine Schaltfläche.");
    }
    return *parsed;
}

// "0.2" becomes {0, 2}, the zero-based path that Form::tick expects.
std::vector<int> rowPath(const Answer& answer, const std::string& word) {
    std::vector<int> path;
    for (const std::string& part : text::split(word, '.')) {
        path.push_back(number(answer, part));
    }
    return path;
}

} // namespace

AnswerScript AnswerScript::parse(std::string_view content) {
    AnswerScript script;
    int lineNumber = 0;
    for (std::string line : text::split(content, '\n')) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::vector<std::string> parts = words(line);
        if (parts.empty() || parts.front().front() == '#') {
            continue;
        }
        if (parts.size() < 2) {
            badLine(lineNumber, "Es fehlt die Aktion.");
        }
        // Three words (target, action, control) precede a text value, and four (with the field
        // name) precede a page value. Both are cut from the raw line because the split words have
        // lost their spacing.
        Answer answer{
            lineNumber, parts[1], {parts.begin() + 2, parts.end()}, after(line, 3), after(line, 4)};
        if (parts[0] == kMessageTarget) {
            // Called only for its check: in a message line the action is the button itself, and
            // nextMessage later dereferences the parsed value without testing it.
            result(answer, parts[1]);
        } else {
            const auto shape = formActions().find(answer.action);
            if (shape == formActions().end()) {
                badLine(lineNumber, "Unbekannte Aktion \"" + answer.action + "\".");
            }
            if (answer.words.size() < shape->second.minimumWords) {
                badLine(lineNumber, "Zu wenige Angaben für \"" + answer.action + "\".");
            }
        }
        script.byTarget_[parts[0]].push_back(std::move(answer));
    }
    return script;
}

AnswerScript AnswerScript::load(const std::string& path) {
    const auto content = platform::readWholeFile(path);
    if (!content) {
        throw KvaError("Die Antwortdatei \"" + path + "\" konnte nicht gelesen werden.");
    }
    return parse(*content);
}

void AnswerScript::play(Form& form, const Answer& answer, const HeadlessBackend& backend) {
    const std::string& target = answer.words.at(0);
    if (answer.action == "click") {
        form.click(target);
    } else if (answer.action == "text") {
        form.setText(target, answer.rest);
    } else if (answer.action == "select") {
        form.select(target, number(answer, answer.words.at(1)));
    } else if (answer.action == "tick" || answer.action == "untick") {
        form.tick(target, rowPath(answer, answer.words.at(1)), answer.action == "tick");
    } else if (answer.action == "timer") {
        form.fireTimer(target);
    } else if (answer.action == "close") {
        form.close(result(answer, target));
    } else if (answer.action == "page") {
        const auto browser = backend.headlessBrowser(form, target);
        if (!browser) {
            badLine(answer.lineNumber, "Der Browser \"" + target + "\" zeigt keine Seite.");
        }
        // The field name is the second word and the value is the rest of the line, so it may
        // contain blanks.
        browser->setField("form", answer.words.at(1), answer.restAfterSecond);
    }
}

// True means that answers were waiting, not that the form closed. If modalResult is already set on
// entry, nothing is played and the answers stay queued.
bool AnswerScript::playForm(Form& form, const HeadlessBackend& backend) {
    const auto found = byTarget_.find(form.name);
    if (found == byTarget_.end() || found->second.empty()) {
        return false;
    }
    auto& queue = found->second;
    while (!queue.empty() && form.modalResult == ModalResult::None) {
        // Copied and removed before playing, so that an answer that raises an error is not played
        // again and a handler that comes back to this queue finds the next one. A refused close
        // leaves modalResult at None and the loop continues.
        const Answer answer = queue.front();
        queue.pop_front();
        play(form, answer, backend);
    }
    return true;
}

std::optional<ModalResult> AnswerScript::nextMessage() {
    // Indexing adds an empty queue when the script has no message answers, which is why empty()
    // looks into the queues instead of testing the map.
    auto& queue = byTarget_[kMessageTarget];
    if (queue.empty()) {
        return std::nullopt;
    }
    const ModalResult answer = *parseModalResult(queue.front().action);
    queue.pop_front();
    return answer;
}

bool AnswerScript::empty() const {
    for (const auto& [target, queue] : byTarget_) {
        if (!queue.empty()) {
            return false;
        }
    }
    return true;
}

} // namespace kva::ui::headless
