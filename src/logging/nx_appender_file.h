#pragma once
// Appends each event as one line to a log file; a failed write is retried and then dropped.
#include <string>

#include "logging/nx_appender.h"
#include "logging/nx_formater.h"

namespace kva::logging {

class TNxLogAppenderFile : public TNxLogAppender {
public:
    // In the host program's folder, named after the host program; today is the UTC day the
    // rename strategy starts from.
    explicit TNxLogAppenderFile(const platform::DateTime& today);

    void append(const TNxLoggerMessage& aEvent) override;
    // The file the event goes to.
    std::string fileName(const platform::DateTime& eventTime) const;

    std::string fDirectory;
    std::string fFilenameBase;
    int fRetryCount = 10;
    TNxLogAppenderFileStrategy fStrategy = NXLFS_NEWFILES;
    std::string fLastDate; // short date of the last file switch (rename strategy)

private:
    bool writeOnce(const TNxLoggerMessage& aEvent, const std::string& line);

    TNxLogFormaterDefault fFormater;
};

} // namespace kva::logging
