/*
 * Runs xmlInitParser under a once flag; threads that call at the same time wait until it has
 * finished.
 */
#include "platform/posix/libxml2_init.h"

#include <libxml/parser.h>

#include <mutex>

namespace kva::platform {

void initializeLibxml2() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

} // namespace kva::platform
