#include "message_box_user.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "common/text.h"

namespace korvana_host {

namespace {

struct Button {
    const char* name;
    int id;
};
constexpr Button kButtons[] = {{"OK", IDOK}, {"Cancel", IDCANCEL}, {"Yes", IDYES}, {"No", IDNO}};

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

const Button* buttonNamed(const std::string& word) {
    for (const Button& button : kButtons) {
        if (lowered(button.name) == lowered(word)) {
            return &button;
        }
    }
    return nullptr;
}

BOOL CALLBACK collectWindow(HWND window, LPARAM context) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(window)) {
        reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
    }
    return TRUE;
}

BOOL CALLBACK collectStaticText(HWND child, LPARAM context) {
    if (classOf(child) == "Static") {
        const std::string shown = textOf(child);
        if (!shown.empty()) {
            *reinterpret_cast<std::string*>(context) = shown;
        }
    }
    return TRUE;
}

} // namespace

MessageBoxUser::MessageBoxUser(const std::string& answersFile) {
    if (!answersFile.empty()) {
        std::ifstream in(answersFile, std::ios::binary);
        if (!in) {
            throw std::runtime_error("the answers file " + answersFile + " cannot be read");
        }
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            std::istringstream words(line);
            std::string target, button, extra;
            words >> target >> button >> extra;
            if (target.empty() || target[0] == '#') {
                continue;
            }
            if (target != "message" || buttonNamed(button) == nullptr || !extra.empty()) {
                throw std::runtime_error(
                    "line " + std::to_string(number) +
                    " of the answers file: the Windows library shows real forms; only message "
                    "boxes are answered here (message OK|Cancel|Yes|No)");
            }
            answers_.push_back(button);
        }
    }
    thread_ = std::thread([this] { watch(); });
}

MessageBoxUser::~MessageBoxUser() {
    stop();
}

nlohmann::json MessageBoxUser::stop() {
    stopping_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    std::lock_guard lock(mutex_);
    return shown_;
}

void MessageBoxUser::watch() {
    std::set<HWND> seen;
    while (!stopping_) {
        std::vector<HWND> windows;
        EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&windows));
        std::set<HWND> visible(windows.begin(), windows.end());
        // A handle that went away may come back for the next window.
        std::erase_if(seen, [&](HWND window) { return !visible.contains(window); });
        for (HWND window : windows) {
            if (!seen.insert(window).second) {
                continue;
            }
            if (classOf(window) == "#32770") {
                answer(window);
            } else {
                noteWindow(window);
            }
        }
        Sleep(20);
    }
}

void MessageBoxUser::answer(void* box) {
    const HWND dialog = static_cast<HWND>(box);
    std::string text;
    EnumChildWindows(dialog, collectStaticText, reinterpret_cast<LPARAM>(&text));
    const Button* unasked = buttonNamed(GetDlgItem(dialog, IDCANCEL) != nullptr ? "Cancel"
                                        : GetDlgItem(dialog, IDNO) != nullptr   ? "No"
                                                                                : "OK");
    const Button* pressed = unasked;
    std::string noted;
    if (!answers_.empty()) {
        pressed = buttonNamed(answers_.front());
        answers_.pop_front();
        // A button the box does not offer is noted; the box still gets its unasked answer.
        if (GetDlgItem(dialog, pressed->id) == nullptr) {
            noted = std::string(pressed->name) + " (not offered)";
            pressed = unasked;
        }
    }
    const HWND button = GetDlgItem(dialog, pressed->id);
    {
        std::lock_guard lock(mutex_);
        shown_.push_back({{"kind", "message"},
                          {"caption", textOf(dialog)},
                          {"text", text},
                          {"answer", noted.empty() ? pressed->name : noted}});
    }
    if (button != nullptr) {
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(pressed->id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
    }
}

void MessageBoxUser::noteWindow(void* window) {
    const HWND shown = static_cast<HWND>(window);
    const std::string caption = textOf(shown);
    if (caption.empty()) {
        return;
    }
    // A form the user can close (a modal one) gets the unasked answer, Cancel, as with its close
    // box; the library's other windows (the wait window) close themselves.
    const bool closable =
        classOf(shown) == "KorvanaForm" && (GetWindowLongPtrW(shown, GWL_STYLE) & WS_SYSMENU) != 0;
    {
        std::lock_guard lock(mutex_);
        shown_.push_back({{"kind", closable ? "form" : "window"}, {"text", caption}});
    }
    if (closable) {
        PostMessageW(shown, WM_CLOSE, 0, 0);
    }
}

} // namespace korvana_host
