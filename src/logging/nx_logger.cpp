/*
 * Builds an event from each log call, adds time, thread and process identity, and hands it to the
 * appenders. Three mutexes split the state: fCSCurrentLevel guards the level, fCSClock the clock,
 * and fCSLog the appender list, the appenders' settings and the identity fields. The time is read
 * before fCSLog is taken, so those two locks are never nested.
 */
#include "logging/nx_logger.h"

#include "logging/nx_appender_file.h"

namespace kva::logging {

TNxLogger::TNxLogger()
    : fApplicationID(platform::hostProgramName()),
      fInstanceID(std::to_string(platform::processId())), fUserIdent(platform::userName()),
      fClock(&platform::utcNow) {
    // Done in the body because now() calls fClock, which is declared last and so is ready only
    // after the initialiser list has run.
    fAppenders.push_back(std::make_unique<TNxLogAppenderFile>(now()));
}

platform::DateTime TNxLogger::now() const {
    const std::lock_guard lock(fCSClock);
    // The clock runs under fCSClock, which is not recursive, so a replacement clock must not log
    // or call setClock.
    return fClock();
}

void TNxLogger::setClock(Clock clock) {
    const std::lock_guard lock(fCSClock);
    // Calling an empty std::function would throw, so an empty clock restores UTC instead.
    fClock = clock ? std::move(clock) : Clock(&platform::utcNow);
}

bool TNxLogger::isEnabled(TNxLoggerLevel aLevel) const {
    const std::lock_guard lock(fCSCurrentLevel);
    return aLevel >= fCurrentLevel;
}

void TNxLogger::log(TNxLoggerLevel aLevel, std::string_view aModule, std::string_view aCategory,
                    std::string_view aMessage) {
    try {
        if (!isEnabled(aLevel)) {
            return;
        }
        TNxLoggerMessage event;
        event.fLevel = aLevel;
        event.fModule = aModule;
        event.fCategory = aCategory;
        event.fMessage = aMessage;
        event.fThreadId = std::to_string(platform::threadId());
        event.fTimestamp = now();
        event.fLanguage = fLanguage;
        // Held until the last appender returns, so lines keep one order and settings cannot change
        // midway; other threads wait meanwhile, even through an appender's retries.
        const std::lock_guard lock(fCSLog);
        event.fApplicationId = fApplicationID;
        event.fInstanceId = fInstanceID;
        event.fLogUser = fUserIdent;
        for (const auto& appender : fAppenders) {
            appender->append(event);
        }
    } catch (...) {
        // Logging never fails towards the caller (not even when memory runs out).
    }
}

void TNxLogger::initializeFileLogging(const std::string& aApplicationId,
                                      const std::string& aLogDirectory,
                                      const std::string& aBaseFilename, int aRetryCount,
                                      TNxLogAppenderFileStrategy aStrategy) {
    const platform::DateTime today = now();
    const std::lock_guard lock(fCSLog);
    bool found = false;
    for (const auto& appender : fAppenders) {
        auto* file = dynamic_cast<TNxLogAppenderFile*>(appender.get());
        if (!file) {
            continue;
        }
        found = true;
        // Existing file appenders are changed in place and keep their fLastDate, so a second call
        // adds no further appender and events are not written twice.
        file->fDirectory = aLogDirectory;
        file->fFilenameBase = aBaseFilename;
        file->fRetryCount = aRetryCount;
        file->fStrategy = aStrategy;
    }
    if (!found) {
        auto file = std::make_unique<TNxLogAppenderFile>(today);
        file->fDirectory = aLogDirectory;
        file->fFilenameBase = aBaseFilename;
        file->fRetryCount = aRetryCount;
        file->fStrategy = aStrategy;
        fAppenders.push_back(std::move(file));
    }
    fApplicationID = aApplicationId;
}

std::string TNxLogger::applicationId() const {
    const std::lock_guard lock(fCSLog);
    return fApplicationID;
}

std::string TNxLogger::currentFileName() const {
    const platform::DateTime time = now();
    const std::lock_guard lock(fCSLog);
    for (const auto& appender : fAppenders) {
        if (const auto* file = dynamic_cast<const TNxLogAppenderFile*>(appender.get())) {
            return file->fileName(time);
        }
    }
    return {};
}

TNxLogger& logger() {
    static TNxLogger instance;
    return instance;
}

} // namespace kva::logging
