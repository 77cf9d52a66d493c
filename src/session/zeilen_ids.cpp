#include "session/zeilen_ids.h"

#include <chrono>
#include <cstdint>

namespace kva::session {

ZeilenIds::ZeilenIds()
    : generator_(
          static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count())) {
}

std::string ZeilenIds::neue(const dialogs::TKVA_Form_Download& fenster) {
    std::uniform_int_distribution<int> verteilung(0, kHoechsteZeilenId);
    const int gezogen = verteilung(generator_);
    for (int schritt = 0; schritt <= kHoechsteZeilenId; ++schritt) {
        const std::string id = std::to_string((gezogen + schritt) % (kHoechsteZeilenId + 1));
        if (!fenster.hatZeile(id)) {
            return id;
        }
    }
    int id = kHoechsteZeilenId + 1;
    while (fenster.hatZeile(std::to_string(id))) {
        ++id;
    }
    return std::to_string(id);
}

} // namespace kva::session
