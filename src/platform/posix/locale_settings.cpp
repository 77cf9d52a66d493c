#include "ports/locale_settings.h"

namespace kva::platform {

// The hosts run under German settings; Linux builds use them regardless of LANG.
Locale userLocale() {
    return Locale::german();
}

} // namespace kva::platform
