#pragma once
#include "logging/nx_message.h"

namespace kva::logging {

// Receives each event the logger lets through. append never raises.
class TNxLogAppender {
public:
    virtual ~TNxLogAppender() = default;
    virtual void append(const TNxLoggerMessage& aEvent) = 0;
};

} // namespace kva::logging
