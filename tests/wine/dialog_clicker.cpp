/*
 * Watches from a second thread for a visible dialog window of this process, copies its caption,
 * text, owner, rectangle and buttons into seen_, and then posts a button press that ends it. The
 * constructor starts run() at once, so the clicker has to exist before the caller opens the
 * blocking message box. result() joins the thread before it returns seen_, and that join is what
 * allows reading the record without a lock.
 */
#include "dialog_clicker.h"

#include <chrono>
#include <vector>

#include "common/text.h"

namespace kva::wine {

namespace {

struct Search {
    DWORD process = 0;
    HWND found = nullptr;
};

BOOL CALLBACK findDialog(HWND window, LPARAM context) {
    auto& search = *reinterpret_cast<Search*>(context);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    // #32770 is the system's dialog class, which message boxes use. FALSE stops the enumeration,
    // so the first match stays in found.
    if (process == search.process && IsWindowVisible(window) &&
        std::wstring(className) == L"#32770") {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

// The static text of the box (the control that is neither a button nor an icon).
BOOL CALLBACK findStatic(HWND child, LPARAM context) {
    auto& texts = *reinterpret_cast<std::vector<std::string>*>(context);
    wchar_t className[64] = {};
    GetClassNameW(child, className, 64);
    if (std::wstring(className) == L"Static") {
        const std::string shown = windowText(child);
        if (!shown.empty()) {
            texts.push_back(shown);
        }
    }
    return TRUE;
}

} // namespace

std::string windowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    // One place more for the terminating null that GetWindowTextW writes: a caption of two
    // characters needs three, and resize() drops the last again.
    std::u16string buffer(static_cast<std::size_t>(length) + 1, u'\0');
    GetWindowTextW(window, reinterpret_cast<wchar_t*>(buffer.data()), length + 1);
    buffer.resize(static_cast<std::size_t>(length));
    return text::utf16ToUtf8(buffer);
}

// seen_ is declared before thread_, so it is ready before run() can write to it.
DialogClicker::DialogClicker(int buttonId, int timeoutMs)
    : thread_([this, buttonId, timeoutMs] { run(buttonId, timeoutMs); }) {}

DialogClicker::~DialogClicker() {
    result();
}

SeenDialog DialogClicker::result() {
    if (!joined_) {
        thread_.join();
        joined_ = true;
    }
    return seen_;
}

void DialogClicker::run(int buttonId, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    Search search{GetCurrentProcessId(), nullptr};
    while (!search.found && std::chrono::steady_clock::now() < deadline) {
        Sleep(50);
        EnumWindows(findDialog, reinterpret_cast<LPARAM>(&search));
    }
    if (!search.found) {
        return;
    }
    const HWND dialog = search.found;
    seen_.found = true;
    seen_.caption = windowText(dialog);
    seen_.owner = GetWindow(dialog, GW_OWNER);
    GetWindowRect(dialog, &seen_.rect);
    std::vector<std::string> texts;
    EnumChildWindows(dialog, findStatic, reinterpret_cast<LPARAM>(&texts));
    seen_.text = texts.empty() ? std::string() : texts.back();
    for (int id = IDOK; id <= IDNO; ++id) {
        seen_.hadButton[id] = GetDlgItem(dialog, id) != nullptr;
    }
    if (const HWND button = GetDlgItem(dialog, buttonId)) {
        // Posted, so this thread does not wait for the box to handle the press.
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
    }
}

} // namespace kva::wine
