/*
 * Stands in for the screen: forms and message boxes are answered by a script, and what was shown
 * is kept in records_ for later inspection. Each form has a WindowState in windows_, keyed by the
 * form's address and made on first use, so state set before a showing is still there when the form
 * appears. One non-recursive mutex guards the maps and the list. Form handlers and scripted users
 * run with it released, because they call back into this backend and would otherwise deadlock.
 */
#include "ui/headless/headless_backend.h"

#include <algorithm>

#include "common/error.h"
#include "logging/nxLogging.h"
#include "ui/ui_names.h"

namespace kva::ui::headless {

// An empty function takes the callback out again, and showModal then falls back to the answers.
void HeadlessBackend::setFormUser(FormUser user) {
    const std::lock_guard lock(mutex_);
    formUser_ = std::move(user);
}

void HeadlessBackend::setMessageUser(MessageUser user) {
    const std::lock_guard lock(mutex_);
    messageUser_ = std::move(user);
}

void HeadlessBackend::setAnswers(AnswerScript answers) {
    const std::lock_guard lock(mutex_);
    answers_ = std::move(answers);
}

std::vector<ShownRecord> HeadlessBackend::records() const {
    const std::lock_guard lock(mutex_);
    return records_;
}

void HeadlessBackend::clearRecords() {
    const std::lock_guard lock(mutex_);
    records_.clear();
}

void HeadlessBackend::record(ShownRecord entry) {
    const std::lock_guard lock(mutex_);
    records_.push_back(std::move(entry));
}

// Uses find rather than the index operator, so that asking about an unknown form adds no entry;
// such a form counts as not shown.
bool HeadlessBackend::isShown(const Form& form) const {
    const std::lock_guard lock(mutex_);
    const auto found = windows_.find(&form);
    return found != windows_.end() && found->second.shown;
}

bool HeadlessBackend::isBusy(const Form& form) const {
    const std::lock_guard lock(mutex_);
    const auto found = windows_.find(&form);
    return found != windows_.end() && found->second.busy;
}

int HeadlessBackend::timesMovedDown(const Form& form) const {
    const std::lock_guard lock(mutex_);
    const auto found = windows_.find(&form);
    return found == windows_.end() ? 0 : found->second.movedDown;
}

// Only looks up. The recorder is made by surface(), so a test that asks here first gets null
// instead of an empty recorder.
std::shared_ptr<RecordingSurface> HeadlessBackend::recorder(const Form& form,
                                                            const std::string& control) const {
    const std::lock_guard lock(mutex_);
    const auto found = windows_.find(&form);
    if (found == windows_.end()) {
        return nullptr;
    }
    const auto surface = found->second.surfaces.find(control);
    return surface == found->second.surfaces.end() ? nullptr : surface->second;
}

std::shared_ptr<HeadlessBrowser>
HeadlessBackend::headlessBrowser(const Form& form, const std::string& control) const {
    const std::lock_guard lock(mutex_);
    const auto found = windows_.find(&form);
    if (found == windows_.end()) {
        return nullptr;
    }
    const auto browser = found->second.browsers.find(control);
    return browser == found->second.browsers.end() ? nullptr : browser->second;
}

// Unlike surface(), this demands a window that is being shown: before the first showing or after
// hide it raises KvaError. The browser is made on the first request, and later requests share it
// until showModal ends and clears the map.
std::shared_ptr<Browser> HeadlessBackend::browser(Form& form, const std::string& control) {
    requireBrowserControl(form, control);
    const std::lock_guard lock(mutex_);
    const auto window = windows_.find(&form);
    if (window == windows_.end() || !window->second.shown) {
        throw KvaError("Der Browser \"" + control + "\" ist nur im angezeigten Fenster \"" +
                       form.name + "\" verfügbar.");
    }
    auto& slot = window->second.browsers[control];
    if (!slot) {
        slot = std::make_shared<HeadlessBrowser>();
    }
    return slot;
}

ModalResult HeadlessBackend::showModal(Form& form) {
    // A form can be shown repeatedly. Without this reset the result of the last showing would look
    // like an answer to this one, and the check for None below would not notice that nobody closed
    // the form.
    form.modalResult = ModalResult::None;
    FormUser user;
    std::size_t recordIndex = 0;
    {
        const std::lock_guard lock(mutex_);
        windows_[&form].shown = true;
        // Copied under the lock and called after its release, so the callback may install another
        // one while it runs.
        user = formUser_;
        // Recorded when shown, so that what it opens itself follows it in the list.
        recordIndex = records_.size();
        // The answer stays empty until the form has closed; recordIndex remembers which entry to
        // complete.
        records_.push_back({"form", form.caption, form.name, {}, {}});
    }
    if (form.onShow) {
        form.onShow();
    }
    // The script runs without the lock: it may show message boxes and further forms.
    if (user) {
        user(form);
    } else if (answers_) {
        answers_->playForm(form, *this);
    }
    // Still None means that neither onShow nor the script ended the form, so it is closed as
    // cancelled. If the form refuses, Cancel is forced, since no user is left who could close it
    // and the caller needs a result.
    if (form.modalResult == ModalResult::None && !form.close(ModalResult::Cancel)) {
        log::error("Das Fenster " + form.name + " lehnte das Schließen ab; es wird abgebrochen.");
        form.modalResult = ModalResult::Cancel;
    }
    {
        // The entry is looked up afresh instead of through a kept reference, because the lock was
        // free in between and destroy may have erased it.
        const std::lock_guard lock(mutex_);
        windows_[&form].shown = false;
        // A closed window's browsers are gone; the next showing starts afresh.
        windows_[&form].browsers.clear();
        // The script may have called clearRecords while the form was open. With recordIndex 3 and
        // a list that is now empty, there is no entry to complete and the answer is dropped.
        if (recordIndex < records_.size()) {
            records_[recordIndex].answer = modalResultName(form.modalResult);
        }
    }
    return form.modalResult;
}

// Finds the answer without recording it. An answer the box has no button for, such as No for a box
// with only OK, raises KvaError, so a mistake in the script shows up at the box where it happens.
ModalResult HeadlessBackend::answerFor(const MessageBox& box) {
    MessageUser user;
    {
        const std::lock_guard lock(mutex_);
        user = messageUser_;
    }
    std::optional<ModalResult> answer;
    if (user) {
        answer = user(box);
    } else if (answers_) {
        answer = answers_->nextMessage();
    }
    // Reached when there is no script at all, and also when the answers have none for this
    // message.
    if (!answer) {
        return unaskedAnswer(box.buttons);
    }
    const std::vector<ModalResult> offered = buttonsOf(box.buttons);
    if (std::find(offered.begin(), offered.end(), *answer) == offered.end()) {
        throw KvaError("Die Antwort " + modalResultName(*answer) + " ist bei der Meldung \"" +
                       box.text + "\" nicht möglich.");
    }
    return *answer;
}

ModalResult HeadlessBackend::messageBox(const MessageBox& box) {
    // The answer comes first, so a rejected one leaves no record. It also means that a box opened
    // by the callback is listed before the box it was answering, the reverse of the order in
    // showModal.
    const ModalResult answer = answerFor(box);
    record({"message", box.caption, box.text, messageKindName(box.kind), modalResultName(answer)});
    return answer;
}

// Does not wait for an answer, so the record's answer stays empty. The entry is written after
// onShow, so that label texts set there are included.
void HeadlessBackend::show(Form& form) {
    {
        const std::lock_guard lock(mutex_);
        windows_[&form].shown = true;
    }
    if (form.onShow) {
        form.onShow();
    }
    // What the user reads in a wait window is its labels.
    std::string labels;
    // Hidden and empty labels are skipped and the rest joined by line breaks: "Please wait" and
    // "Step 1" become two lines, with no break at the start or end.
    for (const auto& c : form.controls) {
        if (c->kind == ControlKind::Label && form.isShowing(*c) && !c->text.empty()) {
            labels += (labels.empty() ? "" : "\n") + c->text;
        }
    }
    record({"window", form.caption, labels, {}, {}});
}

// Clears only the flag; surfaces, the busy state and the move count last until destroy.
void HeadlessBackend::hide(Form& form) {
    const std::lock_guard lock(mutex_);
    const auto found = windows_.find(&form);
    if (found != windows_.end()) {
        found->second.shown = false;
    }
}

// Callers may still hold the shared surfaces, so these are released explicitly before the entry
// goes. Erasing it matters because the key is an address: a later form at the same place must not
// inherit this state.
void HeadlessBackend::destroy(Form& form) {
    const std::lock_guard lock(mutex_);
    const auto found = windows_.find(&form);
    if (found == windows_.end()) {
        return;
    }
    for (const auto& [name, surface] : found->second.surfaces) {
        surface->release();
    }
    windows_.erase(found);
}

// There is no event queue here, so there is nothing to process.
void HeadlessBackend::processMessages() {}

void HeadlessBackend::setCursorBusy(Form& form, bool busy) {
    const std::lock_guard lock(mutex_);
    windows_[&form].busy = busy;
}

// Works before the form is shown, and returns the same recorder for a control until destroy.
std::shared_ptr<AnimationSurface> HeadlessBackend::surface(Form& form, const std::string& control) {
    form.control(control);
    const std::lock_guard lock(mutex_);
    auto& slot = windows_[&form].surfaces[control];
    if (!slot) {
        slot = std::make_shared<RecordingSurface>();
    }
    return slot;
}

void HeadlessBackend::showBalloon(Form& form, const std::string& control, const std::string& title,
                                  const std::string& text) {
    form.control(control);
    record({"balloon", title, text, {}, {}});
}

void HeadlessBackend::moveDownByOwnHeight(Form& form) {
    const std::lock_guard lock(mutex_);
    ++windows_[&form].movedDown;
}

// The cast yields null when another kind of backend is installed.
HeadlessBackend* active() {
    return dynamic_cast<HeadlessBackend*>(&backend());
}

HeadlessBackend& install() {
    auto fresh = std::make_unique<HeadlessBackend>();
    // Taken before the move, after which the pointer is empty. The caller gets a reference and no
    // ownership.
    HeadlessBackend& installed = *fresh;
    setBackend(std::move(fresh));
    return installed;
}

std::vector<ShownRecord> shownRecords() {
    HeadlessBackend* headless = active();
    return headless ? headless->records() : std::vector<ShownRecord>{};
}

} // namespace kva::ui::headless
