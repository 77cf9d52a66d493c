#pragma once
// One log event, created for each call and released after it.
#include <string>

#include "logging/nxLogging.h"
#include "ports/environment.h"

namespace kva::logging {

enum TNxLoggerCategory {
    NXLCAT_NONE,
    NXLCAT_OPTIONS,
    NXLCAT_RUNNING,
    NXLCAT_CALCULATING,
    NXLCAT_FASTRUNNING,
    NXLCAT_STARTUP,
    NXLCAT_SHUTDOWN,
    NXLCAT_REFERENCE,
    NXLCAT_COM,
    NXLCAT_DCOM,
    NXLCAT_PLUGIN
};

const char* categoryWord(TNxLoggerCategory category);

struct TNxLoggerMessage {
    std::string fApplicationId;
    std::string fInstanceId;
    std::string fLogUser;
    std::string fThreadId;
    TNxLoggerLevel fLevel = NXLL_INFO;
    std::string fCategory;
    std::string fModule;
    std::string fMessage;
    platform::DateTime fTimestamp;
    bool fException = false; // an error object is attached
    std::string fExceptionClassName;
    std::string fLanguage;
};

} // namespace kva::logging
