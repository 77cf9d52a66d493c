#pragma once
// Faults the scenario injects per operation ("wsdl" for the service description).
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "generated_files.h"

namespace shopsim {

class FaultPlan {
public:
    explicit FaultPlan(const Json& faults);
    // The fault for this request of operation, counting the request. A fault with "after": n
    // spares the first n requests; with "times": n it hits only n requests.
    std::optional<Json> take(const std::string& operation);

private:
    Json faults_;
    std::mutex mutex_;
    std::map<std::string, int> seen_;
};

} // namespace shopsim
