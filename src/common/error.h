#pragma once
// The application's own error kind: every error the system raises on purpose carries its German
// message text (UTF-8). Anything not derived from KvaError counts as a foreign error.
#include <stdexcept>
#include <string>
#include <string_view>

namespace kva {

class KvaError : public std::runtime_error {
public:
    explicit KvaError(const std::string& message) : std::runtime_error(message) {}
};

// Raised by a step whose implementation belongs to a later version; it names the step.
class NotBuiltError : public KvaError {
public:
    explicit NotBuiltError(std::string_view step)
        : KvaError(std::string(step) + " ist in dieser Version noch nicht verfügbar.") {}
};

} // namespace kva
