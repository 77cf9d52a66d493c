/*
 * Decides per request whether a configured fault applies, counting requests by operation under a
 * mutex.
 */
#include "fault_plan.h"

namespace shopsim {

FaultPlan::FaultPlan(const Json& faults) : faults_(faults.is_object() ? faults : Json::object()) {}

std::optional<Json> FaultPlan::take(const std::string& operation) {
    std::lock_guard lock(mutex_);
    if (!faults_.contains(operation)) {
        return std::nullopt;
    }
    const int number = seen_[operation]++;
    const Json& fault = faults_[operation];
    const int after = fault.value("after", 0);
    if (number < after) {
        return std::nullopt;
    }
    // With "after" 2 and "times" 3, requests numbered 2, 3 and 4 get the fault; number 5 passes.
    if (fault.contains("times") && number >= after + fault["times"].get<int>()) {
        return std::nullopt;
    }
    return fault;
}

} // namespace shopsim
