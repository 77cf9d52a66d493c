/*
 * Runs a list of steps from a thread timer, and finds and clicks the windows those steps act on.
 * The timer callback gets only a timer id, so a shared map, filled by the constructor and cleared
 * by the destructor, leads it to its script. Nothing here is locked: a script is created, ticked
 * and destroyed on one thread.
 */
#include "loop_script.h"

#include <map>
#include <string>

#include "dialog_clicker.h"

namespace kva::wine {

namespace {

std::map<UINT_PTR, LoopScript*>& scripts() {
    static std::map<UINT_PTR, LoopScript*> running;
    return running;
}

struct Search {
    const wchar_t* windowClass;
    std::string caption;
    HWND found = nullptr;
};

BOOL CALLBACK matchWindow(HWND window, LPARAM context) {
    auto& search = *reinterpret_cast<Search*>(context);
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    if (IsWindowVisible(window) && std::wstring(className) == search.windowClass &&
        (search.caption.empty() || windowText(window) == search.caption)) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

LoopScript::LoopScript(std::vector<std::function<bool()>> steps, UINT intervalMs)
    : steps_(std::move(steps)) {
    // Without a window SetTimer ignores the id passed and returns a new one, which becomes the map
    // key.
    timer_ = SetTimer(nullptr, 0, intervalMs, &LoopScript::tick);
    scripts()[timer_] = this;
}

LoopScript::~LoopScript() {
    KillTimer(nullptr, timer_);
    scripts().erase(timer_);
}

void CALLBACK LoopScript::tick(HWND, UINT, UINT_PTR timer, DWORD) {
    const auto found = scripts().find(timer);
    if (found == scripts().end()) {
        return;
    }
    LoopScript& script = *found->second;
    // This is already true while the last step runs, so a nested tick stops here instead of
    // indexing past the end.
    if (script.finished()) {
        return;
    }
    // The step may open a nested loop in which this timer ticks again: it is taken first.
    const std::size_t step = script.next_++;
    if (!script.steps_[step]()) {
        script.next_ = step;
    }
}

HWND findThreadWindow(const wchar_t* windowClass, const std::string& caption) {
    Search search{windowClass, caption};
    EnumThreadWindows(GetCurrentThreadId(), matchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND findMessageBox() {
    return findThreadWindow(L"#32770", "");
}

void press(HWND button) {
    // Posting returns before the click is handled, so the calling step can finish first.
    PostMessageW(button, BM_CLICK, 0, 0);
}

} // namespace kva::wine
