#pragma once
// A test thread that plays the user in front of message boxes: it waits for a dialog window of
// this process, records what it shows and who owns it, and presses one of its buttons.
#include <windows.h>
// The form toolkit has a type of that name.
#undef MessageBox

#include <atomic>
#include <string>
#include <thread>

namespace kva::wine {

struct SeenDialog {
    bool found = false;
    std::string caption;
    std::string text;
    HWND owner = nullptr;
    RECT rect{};
    bool hadButton[8] = {}; // by IDOK .. IDNO (1..7)
};

class DialogClicker {
public:
    // Presses the button with that id (IDOK, IDYES, IDNO ...) of the first dialog that appears
    // within the time limit.
    explicit DialogClicker(int buttonId, int timeoutMs = 10000);
    ~DialogClicker();
    DialogClicker(const DialogClicker&) = delete;
    DialogClicker& operator=(const DialogClicker&) = delete;

    // Waits for the thread and returns what it saw.
    SeenDialog result();

private:
    void run(int buttonId, int timeoutMs);

    SeenDialog seen_;
    std::thread thread_;
    bool joined_ = false;
};

std::string windowText(HWND window);

} // namespace kva::wine
