/*
 * Declares the logging calls for the rest of the program and the enums that steer them.
 */
#pragma once
// The process-wide logger: one line per event in a daily log file.
#include <cstdint>
#include <string>
#include <string_view>

namespace kva::logging {

// The order is the ranking: isEnabled compares with >=, so a new level belongs at its place by
// severity.
enum TNxLoggerLevel { NXLL_TRACE, NXLL_DEBUG, NXLL_INFO, NXLL_WARN, NXLL_ERROR, NXLL_FATAL };
// Decides how the file name ends: "all", the event's day, or "current" with a move when the day
// changes.
enum TNxLogAppenderFileStrategy { NXLFS_SINGLEFILE, NXLFS_NEWFILES, NXLFS_RENAME };

void initializeFileLogging(const std::string& aApplicationId, const std::string& aLogDirectory,
                           const std::string& aBaseFilename, int aRetryCount,
                           TNxLogAppenderFileStrategy aStrategy);

void info(std::string_view aMessage);
void error(std::string_view aMessage);
void error(std::string_view aModule, std::string_view aMessage);
void debug(std::string_view aMessage);
void trace(std::string_view aMessage);
void warn(std::string_view aMessage);
void fatal(std::string_view aMessage);

} // namespace kva::logging

namespace kva {
namespace log = logging;
}
