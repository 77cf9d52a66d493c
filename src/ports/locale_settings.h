#pragma once
#include "common/locale.h"

namespace kva::platform {

// The user's number and date settings (Windows: the user's regional settings; Linux: German).
Locale userLocale();

} // namespace kva::platform
