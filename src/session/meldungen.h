#pragma once
// Messages of the session that the exported calls also show.
namespace kva::session {

inline constexpr const char* kShopOffline =
    "Der Korvana und das Online-Bewertungs-System sind derzeit offline. Bitte versuchen Sie es "
    "zu einem späteren Zeitpunkt noch einmal.";
inline constexpr const char* kKeineDatenbank =
    "Es konnte keine Verbindung zur Datenbank hergestellt werden.";
inline constexpr const char* kAnmeldungUnbekannt =
    "Anmeldedaten zum Korvana und dem Online-Bewertungs-System unbekannt!\r\nBitte prüfen Sie "
    "diese in den Zugangsparametern der Programmeinstellungen.";

} // namespace kva::session
