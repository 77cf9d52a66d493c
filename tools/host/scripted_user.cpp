/*
 * Plays scripted answers on the windows of its own process from a background thread. The
 * constructor reads the answers file first and starts the thread last, so a line it rejects raises
 * to the caller. The thread polls: each round it lists the visible windows, answers new dialogs at
 * once, registers closable forms in showing_ and then gives each registered form at most one step.
 * Once the thread runs, answers_ and showing_ belong to it alone and need no lock; shown_ is
 * shared with stop() and guarded by mutex_.
 */
#include "scripted_user.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "common/text.h"
#include "ui/win32/ui_window_names.h"

namespace korvana_host {

namespace {

using kva::platform::win32::windowName;

struct Button {
    const char* name;
    int id;
};
constexpr Button kButtons[] = {{"OK", IDOK}, {"Cancel", IDCANCEL}, {"Yes", IDYES}, {"No", IDNO}};

// A step waits for the form to have taken the previous one.
constexpr DWORD kSettleMs = 200;

// The window is in this process, so reading its text sends it a message and waits for its thread.
// The buffer has one unit more for the terminator, which the resize cuts off again: "OK" gives
// length 2, a buffer of 3, 2 copied. A failed read gives an empty string.
std::string textOf(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::u16string buffer(static_cast<std::size_t>(length) + 1, u'\0');
    const int copied =
        GetWindowTextW(window, reinterpret_cast<wchar_t*>(buffer.data()), length + 1);
    buffer.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return kva::text::utf16ToUtf8(buffer);
}

std::string classOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return kva::text::utf16ToUtf8(reinterpret_cast<const char16_t*>(name));
}

std::string lowered(std::string word) {
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return word;
}

// Ignores case and returns a pointer into kButtons, or nullptr for an unknown word. The
// constructor rejects message lines with unknown words, so answerBox can use the result unchecked.
const Button* buttonNamed(const std::string& word) {
    for (const Button& button : kButtons) {
        if (lowered(button.name) == lowered(word)) {
            return &button;
        }
    }
    return nullptr;
}

// EnumWindows lists the windows of the whole desktop, hence the process check. Returning TRUE
// keeps the enumeration going.
BOOL CALLBACK collectWindow(HWND window, LPARAM context) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(window)) {
        reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
    }
    return TRUE;
}

// The last static control with text wins. The icon of a message box is a static control too, and
// the check for empty text keeps it from replacing the message.
BOOL CALLBACK collectStaticText(HWND child, LPARAM context) {
    if (classOf(child) == "Static") {
        const std::string shown = textOf(child);
        if (!shown.empty()) {
            *reinterpret_cast<std::string*>(context) = shown;
        }
    }
    return TRUE;
}

// The kind of a message box, told by the system icon it shows (the names the headless user
// records); a box without one counts as information.
BOOL CALLBACK findIcon(HWND child, LPARAM context) {
    if (classOf(child) == "Static" && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        *reinterpret_cast<HICON*>(context) =
            reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
        return FALSE;
    }
    return TRUE;
}

// System icons are shared: loading one again gives the same handle, so comparing handles is
// enough. The null check keeps a box without an icon from matching an icon that failed to load.
std::string messageKindOf(HWND dialog) {
    HICON icon = nullptr;
    EnumChildWindows(dialog, findIcon, reinterpret_cast<LPARAM>(&icon));
    const std::pair<LPCWSTR, const char*> kinds[] = {{IDI_ERROR, "Error"},
                                                     {IDI_WARNING, "Warning"},
                                                     {IDI_QUESTION, "Question"},
                                                     {IDI_INFORMATION, "Information"}};
    for (const auto& [systemIcon, kind] : kinds) {
        if (icon != nullptr && icon == LoadIconW(nullptr, systemIcon)) {
            return kind;
        }
    }
    return "Information";
}

struct ControlSearch {
    std::string name;
    HWND found = nullptr;
};

// The enumeration also reaches controls nested in other controls. The first one with the name
// wins, since FALSE ends the search.
BOOL CALLBACK findControl(HWND child, LPARAM context) {
    auto& search = *reinterpret_cast<ControlSearch*>(context);
    if (windowName(child) == search.name) {
        search.found = child;
        return FALSE;
    }
    return TRUE;
}

// The words after the first two of a line, blanks included.
std::string restAfter(const std::string& line, int words) {
    // With words = 3, "Login text user  Ada B" stops at the blanks after positions 4, 9 and 14,
    // then skips to position 17 and returns "Ada B". A line that ends with the last counted word
    // returns an empty string, so a text step without a value clears the control.
    std::size_t at = 0;
    for (int i = 0; i < words; ++i) {
        at = line.find_first_not_of(" \t", at);
        at = at == std::string::npos ? at : line.find_first_of(" \t", at);
        if (at == std::string::npos) {
            return {};
        }
    }
    at = line.find_first_not_of(" \t", at);
    return at == std::string::npos ? std::string() : line.substr(at);
}

// A form the user can close (a modal one); the library's other windows close themselves.
bool isClosableForm(HWND window) {
    return classOf(window) == "KorvanaForm" &&
           (GetWindowLongPtrW(window, GWL_STYLE) & WS_SYSMENU) != 0;
}

// The form's window thread is waiting for input (not busy inside a handler).
bool isIdle(HWND window) {
    DWORD_PTR ignored = 0;
    // WM_NULL has no effect, but the window's thread must take it to reply. No reply within 100 ms
    // counts as busy.
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 100, &ignored) != 0;
}

// Posted, not sent: the handler may open a modal message box, and a thread waiting for the handler
// to return could not answer that box.
void notifyParent(HWND control, int code) {
    PostMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                 reinterpret_cast<LPARAM>(control));
}

} // namespace

ScriptedUser::ScriptedUser(const std::string& answersFile) {
    if (!answersFile.empty()) {
        std::ifstream in(answersFile, std::ios::binary);
        if (!in) {
            throw std::runtime_error("the answers file " + answersFile + " cannot be read");
        }
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            // The stream is binary, so a line ending in CRLF keeps its carriage return, which
            // would otherwise end up in a text value.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            std::istringstream words(line);
            Answer answer;
            answer.line = number;
            std::string target;
            // Missing words stay empty. For "message Yes" the button lands in action, so anything
            // in control is a surplus word and the line is rejected below.
            words >> target >> answer.action >> answer.control;
            if (target.empty() || target[0] == '#') {
                continue;
            }
            const std::string where = "line " + std::to_string(number) + " of the answers file: ";
            if (target == "message") {
                if (buttonNamed(answer.action) == nullptr || !answer.control.empty()) {
                    throw std::runtime_error(where + "message takes OK, Cancel, Yes or No");
                }
            } else if (answer.action == "click") {
                // nothing more to read
            } else if (answer.action == "text") {
                answer.value = restAfter(line, 3);
            } else if (answer.action == "select") {
                words >> answer.value;
            } else {
                throw std::runtime_error(where + "\"" + answer.action +
                                         "\" is not played on the real windows (only click, "
                                         "text and select; pages are not rendered)");
            }
            if (target != "message" && answer.control.empty()) {
                throw std::runtime_error(where + "no control named");
            }
            // Each target has its own queue. Lines for one form keep their order in the file, but
            // nothing orders them against lines for another form or for message boxes.
            answers_[target].push_back(answer);
        }
    }
    thread_ = std::thread([this] { watch(); });
}

ScriptedUser::~ScriptedUser() {
    stop();
}

// Can be called again, as the destructor does: a joined thread is skipped and the notes are
// returned once more. The join waits for the current round to end, including any message timeouts
// in it.
nlohmann::json ScriptedUser::stop() {
    stopping_ = true;
    if (thread_.joinable()) {
        try {
            thread_.join();
        } catch (const std::system_error& e) {
            std::fprintf(stderr, "korvana-host: the scripted user's thread: %s\n", e.what());
            thread_.detach();
        }
    }
    std::lock_guard lock(mutex_);
    return shown_;
}

void ScriptedUser::note(nlohmann::json entry) {
    std::lock_guard lock(mutex_);
    shown_.push_back(std::move(entry));
}

void ScriptedUser::watch() {
    // Windows already handled and still visible; it keeps a window from being answered or noted
    // again every round.
    std::set<HWND> seen;
    while (!stopping_) {
        std::vector<HWND> windows;
        EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&windows));
        const std::set<HWND> visible(windows.begin(), windows.end());
        // A window that was hidden counts as shown anew when it comes back.
        std::erase_if(seen, [&](HWND window) { return !visible.contains(window); });
        // A form that comes back gets a fresh entry with done unset, but the answers it used
        // before stay used.
        std::erase_if(showing_, [&](const auto& entry) {
            return !visible.contains(static_cast<HWND>(entry.first));
        });
        for (HWND window : windows) {
            if (!seen.insert(window).second) {
                continue;
            }
            // The class name Windows gives its standard dialogs, message boxes among them.
            if (classOf(window) == "#32770") {
                answerBox(window);
            } else {
                noteWindow(window);
            }
        }
        for (auto& [window, showing] : showing_) {
            playStep(window, showing);
        }
        Sleep(20);
    }
}

void ScriptedUser::answerBox(void* box) {
    const HWND dialog = static_cast<HWND>(box);
    std::string text;
    EnumChildWindows(dialog, collectStaticText, reinterpret_cast<LPARAM>(&text));
    // Cancel goes before No: a box with Yes, No and Cancel gets Cancel, one with Yes and No gets
    // No.
    const Button* unasked = buttonNamed(GetDlgItem(dialog, IDCANCEL) != nullptr ? "Cancel"
                                        : GetDlgItem(dialog, IDNO) != nullptr   ? "No"
                                                                                : "OK");
    const Button* pressed = unasked;
    std::string noted;
    std::deque<Answer>& queue = answers_["message"];
    if (!queue.empty()) {
        pressed = buttonNamed(queue.front().action);
        queue.pop_front();
        // A button the box does not offer is noted; the box still gets its unasked answer.
        if (GetDlgItem(dialog, pressed->id) == nullptr) {
            noted = std::string(pressed->name) + " (not offered)";
            pressed = unasked;
        }
    }
    // Noted before the button is pressed, because afterwards the box may be gone and its texts
    // with it.
    note({{"kind", "message"},
          {"caption", textOf(dialog)},
          {"text", text},
          {"messageKind", messageKindOf(dialog)},
          {"answer", noted.empty() ? pressed->name : noted}});
    if (const HWND button = GetDlgItem(dialog, pressed->id)) {
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(pressed->id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
    }
}

void ScriptedUser::noteWindow(void* window) {
    const HWND shown = static_cast<HWND>(window);
    if (isClosableForm(shown)) {
        // A form without a name is noted by its caption, but its steps are looked up under the
        // empty name, which no line can have, so it is closed unasked.
        const std::string name = windowName(shown);
        note({{"kind", "form"}, {"text", name.empty() ? textOf(shown) : name}});
        showing_[window] = Showing{name, GetTickCount(), false};
        return;
    }
    const std::string caption = textOf(shown);
    if (!caption.empty()) {
        note({{"kind", "window"}, {"text", caption}});
    }
}

// The tick counter is unsigned, so the elapsed time stays right when it wraps: from 4294967246 to
// 50 is 100 ms, still short of kSettleMs.
void ScriptedUser::playStep(void* window, Showing& showing) {
    const HWND form = static_cast<HWND>(window);
    // Not while a box or another form is open over it, or while it is busy.
    if (showing.done || !IsWindowEnabled(form) || GetTickCount() - showing.lastAction < kSettleMs ||
        !isIdle(form)) {
        return;
    }
    showing.lastAction = GetTickCount();
    std::deque<Answer>& queue = answers_[showing.name];
    if (queue.empty()) {
        // The form may stay visible for some rounds after WM_CLOSE; done keeps it from being sent
        // again.
        showing.done = true;
        PostMessageW(form, WM_CLOSE, 0, 0);
        return;
    }
    const Answer answer = queue.front();
    queue.pop_front();
    std::string problem;
    // A step that cannot be played ends the form. Its remaining answers stay queued for the next
    // form of that name.
    if (!play(form, answer, problem)) {
        note(
            {{"kind", "error"},
             {"text", "line " + std::to_string(answer.line) + " of the answers file: " + problem}});
        showing.done = true;
        PostMessageW(form, WM_CLOSE, 0, 0);
    }
}

// True means the input was handed over, not that the form accepted it; false comes with the reason
// in problem.
bool ScriptedUser::play(void* form, const Answer& answer, std::string& problem) {
    ControlSearch search{answer.control};
    EnumChildWindows(static_cast<HWND>(form), findControl, reinterpret_cast<LPARAM>(&search));
    const HWND control = search.found;
    if (control == nullptr) {
        problem = "the form has no control " + answer.control;
        return false;
    }
    const std::string kind = classOf(control);
    DWORD_PTR ignored = 0;
    if (answer.action == "click") {
        notifyParent(control, BN_CLICKED); // also STN_CLICKED of a label
        return true;
    }
    if (answer.action == "text") {
        const std::u16string wide = kva::text::utf8ToUtf16(answer.value);
        // An edit tells its form itself; an editable combo box is told as typing would.
        SendMessageTimeoutW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()),
                            SMTO_NORMAL, 2000, &ignored);
        if (kind == "ComboBox") {
            notifyParent(control, CBN_EDITCHANGE);
        }
        return true;
    }
    // Only select gets here, since the constructor lets no other action through.
    if (kind != "ComboBox") {
        problem = "select is played on combo boxes only, not on " + answer.control;
        return false;
    }
    // The value is a zero-based index, so 0 picks the first entry. Setting the selection by
    // message does not notify the parent, so the change is announced separately.
    SendMessageTimeoutW(control, CB_SETCURSEL, static_cast<WPARAM>(std::stoi(answer.value)), 0,
                        SMTO_NORMAL, 2000, &ignored);
    notifyParent(control, CBN_SELCHANGE);
    return true;
}

} // namespace korvana_host
