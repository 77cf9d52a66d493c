// Helpers of the Linux build for the host stand-in: which user answers the library's windows,
// and what that user was shown.
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "library/korvana_exports.h"
#include "logging/nxLogging.h"
#include "ui/console/console_backend.h"
#include "ui/headless/headless_backend.h"

extern "C" {

// mode "headless" (answers from the file, or the unasked answers without one) or "console" (the
// person at the terminal; the forms go to stderr so that stdout stays the host's JSON).
// Returns 0 on success.
KVA_EXPORT int korvana_standin_set_ui(const char* mode, const char* answersFile) {
    try {
        const std::string wanted = mode != nullptr ? mode : "headless";
        if (wanted == "console") {
            kva::ui::setBackend(
                std::make_unique<kva::ui::console::ConsoleBackend>(std::cin, std::cerr));
            return 0;
        }
        if (wanted != "headless") {
            return 1;
        }
        kva::ui::headless::HeadlessBackend& backend = kva::ui::headless::install();
        if (answersFile != nullptr && *answersFile != '\0') {
            backend.setAnswers(kva::ui::headless::AnswerScript::load(answersFile));
        }
        return 0;
    } catch (const std::exception& e) {
        kva::log::error("korvana_standin_set_ui", e.what());
        return 1;
    }
}

// Every message box and window the user was shown, as a JSON array of objects with kind,
// caption, text, messageKind and answer. Valid until the next call.
KVA_EXPORT const char* korvana_standin_shown_json() {
    static std::string json;
    nlohmann::json shown = nlohmann::json::array();
    for (const kva::ui::headless::ShownRecord& r : kva::ui::headless::shownRecords()) {
        shown.push_back({{"kind", r.kind},
                         {"caption", r.caption},
                         {"text", r.text},
                         {"messageKind", r.messageKind},
                         {"answer", r.answer}});
    }
    json = shown.dump();
    return json.c_str();
}

} // extern "C"
