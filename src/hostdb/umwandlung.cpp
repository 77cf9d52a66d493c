/*
 * Reads numbers out of texts for three formats: whole numbers, the current locale and a fixed
 * point format. A text that cannot be read raises a KvaError quoting it, so callers do not get a
 * substitute value.
 */
#include "hostdb/umwandlung.h"

#include "common/error.h"
#include "common/locale.h"

namespace kva::hostdb {
namespace {

[[noreturn]] void keinGleitkommawert(const std::string& text) {
    throw KvaError("'" + text + "' ist kein gültiger Gleitkommawert.");
}

} // namespace

std::int32_t textZuInteger(const std::string& text) {
    const auto value = parseInt32(text);
    if (!value) {
        throw KvaError("'" + text + "' ist kein gültiger Integerwert.");
    }
    return *value;
}

double textZuZahl(const std::string& text) {
    const auto value = Locale::current().parseDouble(text);
    if (!value) {
        keinGleitkommawert(text);
    }
    return *value;
}

double punktTextZuZahl(const std::string& text) {
    // A private copy, so the current locale stays untouched; both separators are set so that the
    // point cannot stand for both.
    Locale point = Locale::german();
    point.decimalSeparator = '.';
    point.thousandsSeparator = ',';
    const auto value = point.parseDouble(text);
    if (!value) {
        keinGleitkommawert(text);
    }
    return *value;
}

} // namespace kva::hostdb
