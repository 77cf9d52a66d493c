#pragma once
// TNxLogger: the one process-wide logger. Events below the current level are dropped; the rest
// go to every appender in order, one event at a time.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "logging/nx_appender.h"
#include "logging/nx_message.h"

namespace kva::logging {

class TNxLogger {
public:
    using Clock = std::function<platform::DateTime()>;

    // Ids from the process and one file appender in the host program's folder.
    TNxLogger();

    void log(TNxLoggerLevel aLevel, std::string_view aModule, std::string_view aCategory,
             std::string_view aMessage);
    void initializeFileLogging(const std::string& aApplicationId, const std::string& aLogDirectory,
                               const std::string& aBaseFilename, int aRetryCount,
                               TNxLogAppenderFileStrategy aStrategy);

    bool isEnabled(TNxLoggerLevel aLevel) const;
    std::string applicationId() const;
    // The file the next event would be written to by the first file appender (empty if none).
    std::string currentFileName() const;

    // Where the time stamps come from: UTC now unless replaced (tests use a fixed clock).
    void setClock(Clock clock);

private:
    platform::DateTime now() const;

    std::string fApplicationID;
    std::string fInstanceID;
    std::string fUserIdent;
    std::string fLanguage;
    TNxLoggerLevel fCurrentLevel = NXLL_INFO;
    std::vector<std::unique_ptr<TNxLogAppender>> fAppenders;
    mutable std::mutex fCSLog;
    mutable std::mutex fCSCurrentLevel;
    mutable std::mutex fCSClock;
    Clock fClock;
};

// The single instance, created on first use.
TNxLogger& logger();

} // namespace kva::logging
