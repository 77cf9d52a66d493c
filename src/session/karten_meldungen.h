#pragma once
// Messages of the map and download flows.
#include <string>

namespace kva::session {

inline constexpr const char* kKeineGeokodierung =
    "Für die erfasste Objektadresse konnte keine Geokodierung durchgeführt werden.";
inline constexpr const char* kKeinAbruf = "Abruf der Daten aus dem Korvanaportal nicht möglich.";

// The geocoding errors 30, 40, 50 and 80: three lines, the last "Fehlercode: " and the code.
inline std::string geokodierungsFehler(int code) {
    return std::string(kKeineGeokodierung) + "\r\n" + kKeinAbruf +
           "\r\nFehlercode: " + std::to_string(code);
}

inline std::string keineKartenprodukte() {
    return std::string("Für die erfasste Objektadresse wurden im Korvanaportal keine "
                       "Kartenprodukte gefunden.\r\nBitte überprüfen Sie die eingegebene "
                       "Adresse.\r\n\r\n") +
           kKeinAbruf + "\r\nFehlercode: 70";
}

inline std::string pfadNichtErreichbar(const std::string& ordner) {
    return "Folgender Fehler ist aufgetreten: Auf den Pfad " + ordner +
           " konnte nicht zugegriffen werden.\r\nFehlercode: 100";
}

} // namespace kva::session
