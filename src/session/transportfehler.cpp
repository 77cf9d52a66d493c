/*
 * Tells transport failures from other errors by looking for one of five fixed fragments in the
 * error text, in any letter case.
 */
#include "session/transportfehler.h"

#include <array>
#include <string_view>

#include "common/text.h"

namespace kva::session {

bool istTransportfehler(const std::string& fehlerText) {
    static constexpr std::array<std::string_view, 5> kTransportWoerter = {
        ":8080", "SOAPAction", "Zeitlimit", "WSDL", "Header"};
    for (std::string_view wort : kTransportWoerter) {
        if (text::containsIgnoreCase(fehlerText, wort)) {
            return true;
        }
    }
    return false;
}

} // namespace kva::session
