#include "session/zahlen.h"

#include "common/error.h"
#include "common/locale.h"
#include "common/text.h"

namespace kva::session {

int alsGanzzahl(const std::string& text) {
    const auto wert = parseInt32(text);
    if (!wert) {
        throw KvaError("'" + text + "' ist kein gültiger Integerwert.");
    }
    return *wert;
}

double alsZahl(const std::string& text) {
    const auto wert = Locale::current().parseDouble(text);
    if (!wert) {
        throw KvaError("'" + text + "' ist kein gültiger Gleitkommawert.");
    }
    return *wert;
}

double shopZahl(const std::string& text) {
    // The shop always writes a point; the host's locale decides what separator it reads.
    return alsZahl(
        text::replaceFirst(text, ".", std::string(1, Locale::current().decimalSeparator)));
}

std::string mitDezimalpunkt(std::string_view text) {
    return text::replaceFirst(text, ",", ".");
}

std::string mitDezimalkomma(std::string_view text) {
    return text::replaceFirst(text, ".", ",");
}

} // namespace kva::session
