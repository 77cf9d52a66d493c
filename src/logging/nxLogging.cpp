/*
 * Free functions that forward to the single logger instance, the message functions each with a
 * fixed level, so callers need no logger object. Filtering, time stamps and locking happen inside
 * log(), which swallows exceptions, so a message can also be logged from a catch block.
 */
#include "logging/nxLogging.h"

#include "logging/nx_logger.h"

namespace kva::logging {

void initializeFileLogging(const std::string& aApplicationId, const std::string& aLogDirectory,
                           const std::string& aBaseFilename, int aRetryCount,
                           TNxLogAppenderFileStrategy aStrategy) {
    logger().initializeFileLogging(aApplicationId, aLogDirectory, aBaseFilename, aRetryCount,
                                   aStrategy);
}

void info(std::string_view aMessage) {
    logger().log(NXLL_INFO, {}, {}, aMessage);
}

void error(std::string_view aMessage) {
    logger().log(NXLL_ERROR, {}, {}, aMessage);
}

void error(std::string_view aModule, std::string_view aMessage) {
    // Only this overload fills the category, with "none"; the others leave the module and the
    // category of the event empty.
    logger().log(NXLL_ERROR, aModule, categoryWord(NXLCAT_NONE), aMessage);
}

void debug(std::string_view aMessage) {
    logger().log(NXLL_DEBUG, {}, {}, aMessage);
}

void trace(std::string_view aMessage) {
    logger().log(NXLL_TRACE, {}, {}, aMessage);
}

void warn(std::string_view aMessage) {
    logger().log(NXLL_WARN, {}, {}, aMessage);
}

void fatal(std::string_view aMessage) {
    logger().log(NXLL_FATAL, {}, {}, aMessage);
}

} // namespace kva::logging
