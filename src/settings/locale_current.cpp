// The process's locale, read once through the port: the number formats themselves stay pure.
#include <mutex>

#include "common/locale.h"
#include "ports/locale_settings.h"

namespace kva {
namespace {

std::mutex gLocaleMutex;
std::optional<Locale> gCurrent;

} // namespace

const Locale& Locale::current() {
    std::lock_guard lock(gLocaleMutex);
    if (!gCurrent) {
        gCurrent = platform::userLocale();
    }
    return *gCurrent;
}

void Locale::setCurrent(const Locale& locale) {
    std::lock_guard lock(gLocaleMutex);
    gCurrent = locale;
}

} // namespace kva
