#pragma once
// What a modal window needs around its message loop: the other top-level windows of the thread
// disabled while it runs, and the hourglass kept over every window of the thread while a flow
// waits.
#include <windows.h>

#include <vector>

namespace kva::platform::win32 {

// Disables the thread's other enabled top-level windows; re-enables them when destroyed (which
// must happen before the modal window itself is destroyed).
class OtherWindowsDisabled {
public:
    explicit OtherWindowsDisabled(HWND modal);
    ~OtherWindowsDisabled();
    OtherWindowsDisabled(const OtherWindowsDisabled&) = delete;
    OtherWindowsDisabled& operator=(const OtherWindowsDisabled&) = delete;

private:
    std::vector<HWND> disabled_;
};

// While busy, every window of this thread shows the hourglass: a thread hook sets it again
// after each window has chosen its own cursor.
void setBusyCursor(bool busy);
bool busyCursor();

} // namespace kva::platform::win32
