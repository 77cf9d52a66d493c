#pragma once
// Plays the user from inside the message loop of the thread that shows a window: each step runs
// from a thread timer, so it runs on the window's own thread within whatever loop is running
// (the modal loop of a form, a message box's loop) and may read and drive the windows directly.
#include <windows.h>
// The form toolkit has a type of that name.
#undef MessageBox

#include <functional>
#include <string>
#include <vector>

namespace kva::wine {

class LoopScript {
public:
    // The steps run one after another, intervalMs apart, starting intervalMs after construction.
    // A step that returns false runs again at the next tick (it waits for something).
    LoopScript(std::vector<std::function<bool()>> steps, UINT intervalMs = 100);
    ~LoopScript();
    LoopScript(const LoopScript&) = delete;
    LoopScript& operator=(const LoopScript&) = delete;

    bool finished() const { return next_ >= steps_.size(); }

private:
    static void CALLBACK tick(HWND, UINT, UINT_PTR timer, DWORD);

    std::vector<std::function<bool()>> steps_;
    std::size_t next_ = 0;
    UINT_PTR timer_ = 0;
};

// The visible top-level window of this thread with that window class and caption.
HWND findThreadWindow(const wchar_t* windowClass, const std::string& caption);
// A visible message box of this thread (nullptr when none).
HWND findMessageBox();
// Presses the button as a click of the user would: the press arrives through the message queue.
void press(HWND button);

} // namespace kva::wine
