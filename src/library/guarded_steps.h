#pragma once
// Clean-up steps that must all run: each runs guarded, the first error is kept for the caller,
// later ones only go to the log.
#include <functional>
#include <optional>
#include <string>

namespace kva::library {

class GuardedSteps {
public:
    // Remembers an error that happened before the clean-up started (it stays the first one).
    void recordError(const std::string& message);
    void run(const std::function<void()>& step);
    const std::optional<std::string>& firstError() const { return firstError_; }

private:
    std::optional<std::string> firstError_;
};

// The text of the exception being handled; for use inside a catch block.
std::string currentExceptionText();

} // namespace kva::library
