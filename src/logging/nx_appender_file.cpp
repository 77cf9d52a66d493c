#include "logging/nx_appender_file.h"

#include "ports/files.h"

namespace kva::logging {

namespace {

constexpr int kRetryPauseMs = 50;

std::string suffix(TNxLogAppenderFileStrategy strategy, const platform::DateTime& t) {
    switch (strategy) {
    case NXLFS_SINGLEFILE:
        return "all";
    case NXLFS_NEWFILES:
        return formatShortDate(t);
    case NXLFS_RENAME:
        return "current";
    }
    return "all";
}

} // namespace

TNxLogAppenderFile::TNxLogAppenderFile(const platform::DateTime& today)
    : fDirectory(platform::hostExecutableFolder()), fFilenameBase(platform::hostProgramName()),
      fLastDate(formatShortDate(today)) {}

std::string TNxLogAppenderFile::fileName(const platform::DateTime& eventTime) const {
    // The folder text is used as it stands: "." and "korvana_log" give ".korvana_log_...".
    return fDirectory + fFilenameBase + "_" + suffix(fStrategy, eventTime) + ".nxlog";
}

bool TNxLogAppenderFile::writeOnce(const TNxLoggerMessage& aEvent, const std::string& line) {
    if (!fDirectory.empty() && !platform::folderExists(fDirectory) &&
        !platform::createFolders(fDirectory)) {
        return false;
    }
    const std::string target = fileName(aEvent.fTimestamp);
    if (fStrategy == NXLFS_RENAME) {
        const std::string day = formatShortDate(aEvent.fTimestamp);
        if (day != fLastDate) {
            // Another process may have moved the file already today: never replace its copy.
            const std::string moved = fDirectory + fFilenameBase + "_from_" + day + ".nxlog";
            if (platform::fileExists(target) && !platform::fileExists(moved) &&
                !platform::renameFile(target, moved)) {
                return false;
            }
            // Set only once the move has succeeded or was not needed, so after a failed rename the
            // next attempt tries the move again.
            fLastDate = day;
        }
    }
    return platform::appendLocked(target, line);
}

void TNxLogAppenderFile::append(const TNxLoggerMessage& aEvent) {
    const std::string line = fFormater.format(aEvent) + "\r\n";
    // The first try is not a retry: a count of 10 gives up to 11 attempts with 10 pauses of 50 ms,
    // so a blocked file holds the caller for at least half a second.
    for (int attempt = 0; attempt <= fRetryCount; ++attempt) {
        if (attempt > 0) {
            platform::sleepMilliseconds(kRetryPauseMs);
        }
        if (writeOnce(aEvent, line)) {
            return;
        }
    }
}

} // namespace kva::logging
