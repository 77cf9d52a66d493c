#include "ports/locale_settings.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace kva::platform {

namespace {

std::string userSetting(LCTYPE type) {
    wchar_t buffer[128];
    const int length = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer,
                                      static_cast<int>(sizeof buffer / sizeof buffer[0]));
    // The length counts the terminating zero.
    return length > 1 ? win32::narrow(std::wstring_view(buffer, length - 1)) : std::string();
}

// A separator is one character; settings that are longer or not ASCII keep the default.
void takeSeparator(char& target, const std::string& setting) {
    if (setting.size() == 1) {
        target = setting[0];
    }
}

void takeFormat(std::string& target, const std::string& setting) {
    if (!setting.empty()) {
        target = setting;
    }
}

} // namespace

Locale userLocale() {
    Locale locale = Locale::german();
    takeSeparator(locale.decimalSeparator, userSetting(LOCALE_SDECIMAL));
    takeSeparator(locale.thousandsSeparator, userSetting(LOCALE_STHOUSAND));
    takeFormat(locale.shortDateFormat, userSetting(LOCALE_SSHORTDATE));
    takeFormat(locale.longTimeFormat, userSetting(LOCALE_STIMEFORMAT));
    return locale;
}

} // namespace kva::platform
