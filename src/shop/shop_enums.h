#pragma once
// The shop's enumerations. Ordinals are fixed: the flows compare them, the wire carries names.
#include <optional>
#include <string_view>

namespace kva::shop {

enum class status : int {
    OK = 0,
    FEHLER = 1,
    WARNUNG = 2,
    KEIN_ZUGRIFF = 3,
    KEINE_DATEN = 4,
    DATEN_VORHANDEN = 5,
    STORNIERT = 6,
    DATEN_UNGENAU = 7,
    NICHT_BEZAHLT = 8,
    IN_BEARBEITUNG = 9,
    KEIN_GUTHABEN = 10,
    KEINE_DATENPAKETE = 11,
    BEZAHLT = 12,
    GUTSCHEIN_OK = 13,
    GUTSCHEIN_CODE_UNGUELTIG = 14,
    GUTSCHEIN_CODE_DOPPELT = 15,
    DATEN_NICHT_AKTUELL = 16,
    CLIENT_TYP_FALSCH = 17,
    BEWERTUNGSZEIT_UEBERSCHRITTEN = 18,
    KEIN_ZUGRIFF_AUF_POSTLEITZAHLBEREICH = 19,
    IST_ASYNCHRON = 20,
    OFFLINE_RECHERCHE = 21
};

enum class clientTyp : int {
    KORVANA = 0,
    TOLVERN_SOFTWARE = 1,
    NICHT_ANGEGBEN = 2,
    TOLVERN_ANDROID_MOBILE_APP = 3,
    TOLVERN_IPHONE_MOBILE_APP = 4,
    TOLVERN_MIETRECHNER = 5,
    TOLVERN_BEXO = 6
};

enum class vornixParameterName : int {
    ERGEBNIS_MARKTVERKEHRSWERT_MARKTVERKEHRSWERT = 0,
    ERGEBNIS_MARKTVERKEHRSWERT_MARKTVERKEHRSWERT_QM = 1,
    ERGEBNIS_MARKTVERKEHRSWERT_MARKTVERKEHRSWERT_RD = 2,
    PARAMETER_UNDEFINIERT = 3
};

// The member name as it travels on the wire.
std::string_view memberName(status value);
std::string_view memberName(clientTyp value);
std::string_view memberName(vornixParameterName value);

// The member of that name; empty for a name the enumeration does not have.
std::optional<status> statusFromName(std::string_view name);
std::optional<clientTyp> clientTypFromName(std::string_view name);
std::optional<vornixParameterName> vornixParameterNameFromName(std::string_view name);

} // namespace kva::shop
