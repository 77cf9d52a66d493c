/*
 * Sets up the user interface for a library call, then collects what was shown and any error that
 * escaped. On Windows a ScriptedUser in this process answers the real windows and an exception
 * handler records the error; elsewhere each function looks up an export of the library and calls
 * it. shownToUser ends the scripted user, so it belongs after the call, while an
 * EscapedErrorCatcher must live during it.
 */
#include "standin_control.h"

#include "library_loader.h"

#ifdef _WIN32
#include <windows.h>

#include <memory>

#include "common/text.h"
#include "ports/host.h"
#include "scripted_user.h"
#endif

namespace korvana_host {

#ifdef _WIN32

namespace {

// Global because the exception handler gets no context of its own. It holds one text, so a later
// error replaces an earlier one.
std::string gEscaped;
std::unique_ptr<ScriptedUser> gUser;

// The library raises its escaped error as a continuable exception whose first argument points
// at the UTF-16 text; the host notes it and lets the library finish its return.
LONG CALLBACK onException(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    // The handler sees the exceptions of the whole process, so other codes are passed on.
    if (record->ExceptionCode != kva::platform::host::kEscapedErrorCode) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    if (record->NumberParameters >= 1 && record->ExceptionInformation[0] != 0) {
        gEscaped = kva::text::utf16ToUtf8(
            reinterpret_cast<const char16_t*>(record->ExceptionInformation[0]));
    } else {
        gEscaped = "(ohne Text)";
    }
    return EXCEPTION_CONTINUE_EXECUTION;
}

} // namespace

bool setUserInterface(void*, const std::string& mode, const std::string& answersFile,
                      std::string& problem) {
    if (mode != "headless") {
        return true; // the person at the screen answers the windows
    }
    try {
        // If the constructor throws, gUser keeps its former value.
        gUser = std::make_unique<ScriptedUser>(answersFile);
    } catch (const std::exception& e) {
        problem = e.what();
        return false;
    }
    return true;
}

nlohmann::json shownToUser(void*) {
    // No scripted user exists in console mode or after an earlier call, which gives an empty
    // array.
    if (!gUser) {
        return nlohmann::json::array();
    }
    nlohmann::json shown = gUser->stop();
    gUser.reset();
    return shown;
}

EscapedErrorCatcher::EscapedErrorCatcher(void* library) : library_(library) {
    gEscaped.clear();
    // The 1 puts this handler ahead of those already registered.
    handler_ = AddVectoredExceptionHandler(1, onException);
}

EscapedErrorCatcher::~EscapedErrorCatcher() {
    RemoveVectoredExceptionHandler(handler_);
}

std::string EscapedErrorCatcher::take() {
    std::string text = gEscaped;
    gEscaped.clear();
    return text;
}

#else

namespace {

// The cast is unchecked: Fn must match the export's real signature, and callers test for null
// before calling.
template <typename Fn> Fn helper(void* library, const char* name) {
    return reinterpret_cast<Fn>(symbolOf(library, name));
}

} // namespace

bool setUserInterface(void* library, const std::string& mode, const std::string& answersFile,
                      std::string& problem) {
    auto setUi = helper<int (*)(const char*, const char*)>(library, "korvana_standin_set_ui");
    if (setUi == nullptr) {
        problem = "the library lacks korvana_standin_set_ui";
        return false;
    }
    if (setUi(mode.c_str(), answersFile.c_str()) != 0) {
        problem = "the user interface could not be set up (answers file " + answersFile + ")";
        return false;
    }
    return true;
}

nlohmann::json shownToUser(void* library) {
    auto shown = helper<const char* (*)()>(library, "korvana_standin_shown_json");
    if (shown == nullptr) {
        return nlohmann::json::array();
    }
    return nlohmann::json::parse(shown());
}

EscapedErrorCatcher::EscapedErrorCatcher(void* library) : library_(library) {}

EscapedErrorCatcher::~EscapedErrorCatcher() = default;

// Without the export, an escaped error cannot be told from none: both give an empty string.
std::string EscapedErrorCatcher::take() {
    auto takeError = helper<const char* (*)()>(library_, "korvana_standin_take_error");
    return takeError != nullptr ? std::string(takeError()) : std::string();
}

#endif

} // namespace korvana_host
