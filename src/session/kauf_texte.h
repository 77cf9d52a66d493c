#pragma once
// The texts of the purchase step: offers, questions, thanks and refusals.
#include <string>

namespace kva::session::kauftext {

inline constexpr const char* kAdresseUnbekannt =
    "Für die erfasste Objektadresse wurde im Korvana und dem Online-Bewertungs-System keine "
    "Marktdaten und keine Wertermittlung gefunden.";
inline constexpr const char* kKeinWert =
    "Zu den erfassten Daten konnte kein Wert ermittelt werden! Abruf der Daten aus dem Korvana "
    "und dem Online-Bewertungs-System nicht möglich.";
inline constexpr const char* kPostleitzahl =
    "Die erfasste Postleitzahl liegt außerhalb des erlaubten Bereichs! Abruf der Daten aus dem "
    "Korvana und dem Online-Bewertungs-System nicht möglich.";
inline constexpr const char* kKeineFreienAbrufe =
    "Ihnen stehen keine kostenlosen Abrufe mehr zur Verfügung.";
inline constexpr const char* kAktuellererWert =
    "Es ist ein aktuellerer Wert als der bereits erworbene Wert vorhanden.\r\n";
inline constexpr const char* kHinweisStichtag = "Hinweis: Die abgerufenen Marktdaten beziehen "
                                                "sich nicht auf zurückliegende "
                                                "Wertermittlungsstichtage.";
inline constexpr const char* kFrageVergleichsmieteFrei =
    "Wollen Sie mit dem Abruf der Vergleichsmiete fortfahren?";
inline constexpr const char* kAbrufDeaktiviert = "Automatisierter Korvana-Abruf deaktiviert...";
inline constexpr const char* kAbrufAbgebrochen =
    "Automatisierter Korvana-Abruf durch Benutzer abgebrochen.";
inline constexpr const char* kDokumentenmanager =
    "\r\nDen Transaktionsnachweis finden Sie im Dokumentenmanager unter "
    "\"Bewertungsansätze/Marktinfos\".";
inline constexpr const char* kKaufNichtAusgefuehrt =
    "Der Kauf wurde nicht ausgeführt, weil der Wert nicht in die Datenbank eingetragen werden "
    "könnte.";
inline constexpr const char* kKaufantwortFehlt =
    "Der Kauf wurde an den Shop gesendet, seine Antwort ist aber nicht angekommen. Hat der Shop "
    "den Kauf gebucht, wird der Wert beim nächsten Abruf als bereits erworbener Wert übernommen.";
inline constexpr const char* kWertNichtGeschrieben =
    "Der Wert wurde gekauft, konnte aber nicht in die Datenbank eingetragen werden. Beim "
    "nächsten Abruf wird er als bereits erworbener Wert erneut abgerufen.";
inline constexpr const char* kKeinVerwendbarerWert =
    "Der Kauf wurde vom Shop bestätigt, seine Antwort enthält aber keinen verwendbaren Wert. Der "
    "bisherige Wert bleibt unverändert.";
inline constexpr const char* kNachweisGespeichert =
    "Der Transaktionsnachweis des Kaufs wurde gespeichert.";
inline constexpr const char* kNachweisFehlt =
    "Der Transaktionsnachweis liegt noch nicht vor; er wird beim nächsten Abruf abgerufen.";

// "Der Abruf des Sachwertfaktors ist derzeit nicht verfügbar." and its siblings; empty for a
// code without a text of its own.
std::string nichtVerfuegbar(const std::string& art);
// "Der bereits erworbene Sachwertfaktor lautet: " and its siblings, without the value.
std::string bereitsErworben(const std::string& art);
// The line that explains what the button "<name> erwerben" does; kostenlos: a free call.
std::string schaltflaeche(const std::string& name, bool kostenlos);
// "Wollen Sie den Sachwertfaktor für <preis> € nun erwerben?" with the note about the date, and
// the question for the capitalisation rate and the comparable rent.
std::string kauffrage(const std::string& art, const std::string& preis);
// The thanks after a purchase (kostenlos: after a free call); empty for codes without one.
std::string dank(const std::string& art, bool kostenlos);

} // namespace kva::session::kauftext
