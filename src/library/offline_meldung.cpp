/*
 * Builds the wording for a failed call in two separate steps, so a replaced and an unchanged error
 * text get the same lead-in line.
 */
#include "library/offline_meldung.h"

#include "session/meldungen.h"
#include "session/transportfehler.h"

namespace kva::library {

std::string meldungFuerFehler(const std::string& fehlerText) {
    return session::istTransportfehler(fehlerText) ? session::kShopOffline : fehlerText;
}

std::string fehlerboxText(const std::string& meldung) {
    return "Folgender Fehler ist aufgetreten: \r\n" + meldung;
}

} // namespace kva::library
