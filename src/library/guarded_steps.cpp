/*
 * Turns whatever a step throws into a text through currentExceptionText and passes it to
 * recordError, which stores the first and logs the rest.
 */
#include "library/guarded_steps.h"

#include <exception>
#include <stdexcept>

#include "logging/nxLogging.h"

namespace kva::library {

void GuardedSteps::recordError(const std::string& message) {
    if (firstError_) {
        log::error(message);
        return;
    }
    firstError_ = message;
}

void GuardedSteps::run(const std::function<void()>& step) {
    try {
        step();
    } catch (...) {
        recordError(currentExceptionText());
    }
}

std::string currentExceptionText() {
    try {
        // Rethrows the current exception to learn its type; with none active this would terminate
        // the program.
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unbekannter Fehler.";
    }
}

} // namespace kva::library
