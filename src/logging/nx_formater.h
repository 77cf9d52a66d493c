#pragma once
// The default line format of the log: "|"-separated fields, UTC time stamp.
#include <string>

#include "logging/nx_message.h"

namespace kva::logging {

const char* levelWord(TNxLoggerLevel level, bool withException);
// "yyyy.MM.dd"
std::string formatShortDate(const platform::DateTime& t);
// "yyyy.MM.dd hh:mm:ss.zzz"; the time is left out at exactly midnight.
std::string formatTimestamp(const platform::DateTime& t);

class TNxLogFormaterDefault {
public:
    std::string format(const TNxLoggerMessage& event) const;
};

} // namespace kva::logging
