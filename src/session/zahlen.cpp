/*
 * Converts number texts to numbers and swaps decimal separators; shopWert builds on shopZahl,
 * which builds on alsZahl.
 */
#include "session/zahlen.h"

#include <cmath>

#include "common/error.h"
#include "common/locale.h"
#include "common/text.h"
#include "hostdb/umwandlung.h"

namespace kva::session {

int alsGanzzahl(const std::string& text) {
    return hostdb::textZuInteger(text);
}

double alsZahl(const std::string& text) {
    return hostdb::textZuZahl(text);
}

// Where the local separator is a comma, "1234.5" is parsed as "1234,5".
double shopZahl(const std::string& text) {
    // The shop always writes a point; the host's locale decides what separator it reads.
    return alsZahl(
        text::replaceFirst(text, ".", std::string(1, Locale::current().decimalSeparator)));
}

std::optional<double> shopWert(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    try {
        const double wert = shopZahl(text);
        return std::isfinite(wert) ? std::optional<double>(wert) : std::nullopt;
    } catch (const KvaError&) {
        // Only KvaError counts as no value; other exceptions reach the caller.
        return std::nullopt;
    }
}

// Later commas stay, so "1,5,2" becomes "1.5,2".
std::string mitDezimalpunkt(std::string_view text) {
    return text::replaceFirst(text, ",", ".");
}

std::string mitDezimalkomma(std::string_view text) {
    return text::replaceFirst(text, ".", ",");
}

} // namespace kva::session
