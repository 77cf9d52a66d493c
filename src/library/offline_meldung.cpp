#include "library/offline_meldung.h"

#include <array>
#include <string_view>

#include "common/text.h"
#include "session/meldungen.h"

namespace kva::library {

std::string meldungFuerFehler(const std::string& fehlerText) {
    static constexpr std::array<std::string_view, 5> kTransportWoerter = {
        ":8080", "SOAPAction", "Zeitlimit", "WSDL", "Header"};
    for (std::string_view wort : kTransportWoerter) {
        if (text::containsIgnoreCase(fehlerText, wort)) {
            return session::kShopOffline;
        }
    }
    return fehlerText;
}

std::string fehlerboxText(const std::string& meldung) {
    return "Folgender Fehler ist aufgetreten: \r\n" + meldung;
}

} // namespace kva::library
