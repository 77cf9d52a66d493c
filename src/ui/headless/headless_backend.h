#pragma once
// The headless backend: a scripted user instead of a screen. Each modal form and message box
// goes to the installed callback, else to the answers file, else gets the unasked answer (OK
// for one-button boxes, No or Cancel otherwise, Cancel for forms). Everything shown is recorded.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ui/backend.h"
#include "ui/headless/answer_script.h"
#include "ui/headless/headless_browser.h"
#include "ui/headless/recording_surface.h"

namespace kva::ui::headless {

struct ShownRecord {
    std::string kind;        // "message", "form" (modal), "window" (non-modal) or "balloon"
    std::string caption;     // window caption, balloon title
    std::string text;        // message text, form name, a window's labels, balloon text
    std::string messageKind; // "Information", "Warning", "Error", "Question" for messages
    std::string answer;      // the button the user chose ("OK", "No", ...), for modal ones
};

class HeadlessBackend : public UiBackend {
public:
    using FormUser = std::function<void(Form&)>;
    using MessageUser = std::function<ModalResult(const MessageBox&)>;

    void setFormUser(FormUser user);
    void setMessageUser(MessageUser user);
    void setAnswers(AnswerScript answers);

    std::vector<ShownRecord> records() const;
    void clearRecords();
    bool isShown(const Form& form) const;
    bool isBusy(const Form& form) const;
    int timesMovedDown(const Form& form) const;
    // The recorder behind surface(form, control); null before surface was asked for.
    std::shared_ptr<RecordingSurface> recorder(const Form& form, const std::string& control) const;
    // The browser behind browser(form, control) while the form is shown; null before it was
    // asked for.
    std::shared_ptr<HeadlessBrowser> headlessBrowser(const Form& form,
                                                     const std::string& control) const;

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
    void moveDownByOwnHeight(Form& form) override;
    std::shared_ptr<Browser> browser(Form& form, const std::string& control) override;

private:
    struct WindowState {
        bool shown = false;
        bool busy = false;
        int movedDown = 0;
        std::map<std::string, std::shared_ptr<RecordingSurface>> surfaces;
        std::map<std::string, std::shared_ptr<HeadlessBrowser>> browsers;
    };

    void record(ShownRecord entry);
    ModalResult answerFor(const MessageBox& box);

    mutable std::mutex mutex_;
    FormUser formUser_;
    MessageUser messageUser_;
    std::optional<AnswerScript> answers_;
    std::vector<ShownRecord> records_;
    std::map<const Form*, WindowState> windows_;
};

// The installed backend when it is the headless one, else null.
HeadlessBackend* active();
// Installs a fresh headless backend and returns it.
HeadlessBackend& install();
// What the installed headless backend recorded, in order (empty for another backend).
std::vector<ShownRecord> shownRecords();

} // namespace kva::ui::headless
