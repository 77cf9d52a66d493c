/*
 * Maps a category to its word with the enum value as index, so kWords must list the words in
 * enumerator order.
 */
#include "logging/nx_message.h"

namespace kva::logging {

const char* categoryWord(TNxLoggerCategory category) {
    static const char* const kWords[] = {"none",        "options", "running",  "calculating",
                                         "fastrunning", "startup", "shutdown", "reference",
                                         "com",         "dcom",    "plugin"};
    return kWords[category];
}

} // namespace kva::logging
