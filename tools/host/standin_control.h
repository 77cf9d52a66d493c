#pragma once
// What the stand-in needs besides the exports: choosing the user interface, reading what the user
// was shown, and catching an error that escaped a factor export.
#include <string>

#include <nlohmann/json.hpp>

namespace korvana_host {

// Linux: the library's headless (answers file) or console user. Windows: the library's own
// windows; "headless" lets a thread of the stand-in play the answers file on them (the
// unasked answers without one), "console" leaves them to the person.
bool setUserInterface(void* library, const std::string& mode, const std::string& answersFile,
                      std::string& problem);

// Every message box and form shown during the call, in order.
nlohmann::json shownToUser(void* library);

// Catches what the library hands the host as an escaped error while it lives.
class EscapedErrorCatcher {
public:
    explicit EscapedErrorCatcher(void* library);
    ~EscapedErrorCatcher();
    EscapedErrorCatcher(const EscapedErrorCatcher&) = delete;
    EscapedErrorCatcher& operator=(const EscapedErrorCatcher&) = delete;
    // The text of the error, empty when none escaped.
    std::string take();

private:
    void* library_;
    void* handler_ = nullptr;
};

} // namespace korvana_host
