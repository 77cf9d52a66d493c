/*
 * Translates the shop's enumerations to their wire names and back through one table per
 * enumeration, where a name's position is its member's ordinal. The public overloads only pick the
 * table; two templates do the work, one by indexing and one by linear search. Tables and enum
 * declarations must change together: the compiler rejects surplus names, but not a swapped order
 * or a missing name.
 */
#include "shop/shop_enums.h"

#include <array>
#include <cstddef>

namespace kva::shop {
namespace {

// Index = ordinal.
constexpr std::array<std::string_view, 22> kStatusNames = {"OK",
                                                           "FEHLER",
                                                           "WARNUNG",
                                                           "KEIN_ZUGRIFF",
                                                           "KEINE_DATEN",
                                                           "DATEN_VORHANDEN",
                                                           "STORNIERT",
                                                           "DATEN_UNGENAU",
                                                           "NICHT_BEZAHLT",
                                                           "IN_BEARBEITUNG",
                                                           "KEIN_GUTHABEN",
                                                           "KEINE_DATENPAKETE",
                                                           "BEZAHLT",
                                                           "GUTSCHEIN_OK",
                                                           "GUTSCHEIN_CODE_UNGUELTIG",
                                                           "GUTSCHEIN_CODE_DOPPELT",
                                                           "DATEN_NICHT_AKTUELL",
                                                           "CLIENT_TYP_FALSCH",
                                                           "BEWERTUNGSZEIT_UEBERSCHRITTEN",
                                                           "KEIN_ZUGRIFF_AUF_POSTLEITZAHLBEREICH",
                                                           "IST_ASYNCHRON",
                                                           "OFFLINE_RECHERCHE"};

// Position is the ordinal here too: NICHT_ANGEGBEN stands at index 2 and is clientTyp 2. Dropping
// a name would still compile, shift the later ones and leave the last entry empty.
constexpr std::array<std::string_view, 7> kClientTypNames = {"KORVANA",
                                                             "TOLVERN_SOFTWARE",
                                                             "NICHT_ANGEGBEN",
                                                             "TOLVERN_ANDROID_MOBILE_APP",
                                                             "TOLVERN_IPHONE_MOBILE_APP",
                                                             "TOLVERN_MIETRECHNER",
                                                             "TOLVERN_BEXO"};

// PARAMETER_UNDEFINIERT is an ordinary entry with ordinal 3, not a fallback: an unknown name gives
// an empty optional instead.
constexpr std::array<std::string_view, 4> kVornixParameterNames = {
    "ERGEBNIS_MARKTVERKEHRSWERT_MARKTVERKEHRSWERT",
    "ERGEBNIS_MARKTVERKEHRSWERT_MARKTVERKEHRSWERT_QM",
    "ERGEBNIS_MARKTVERKEHRSWERT_MARKTVERKEHRSWERT_RD", "PARAMETER_UNDEFINIERT"};

template <typename Enum, std::size_t N>
std::string_view nameOf(const std::array<std::string_view, N>& names, Enum value) {
    // An enum with an int base can hold a value that is no member. A negative one such as -1
    // becomes a huge size_t, so the single comparison with N rejects both directions and the
    // result is an empty view.
    auto ordinal = static_cast<std::size_t>(value);
    return ordinal < N ? names[ordinal] : std::string_view{};
}

// Enum cannot be deduced from the arguments, so callers must name it. The comparison is exact,
// including case.
template <typename Enum, std::size_t N>
std::optional<Enum> memberOf(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name) {
            // The index is the ordinal: "BEZAHLT" is found at 12 and becomes status::BEZAHLT.
            return static_cast<Enum>(i);
        }
    }
    return std::nullopt;
}

} // namespace

// The returned view points into a string literal, so it stays valid for the whole run of the
// program.
std::string_view memberName(status value) {
    return nameOf(kStatusNames, value);
}
std::string_view memberName(clientTyp value) {
    return nameOf(kClientTypNames, value);
}
std::string_view memberName(vornixParameterName value) {
    return nameOf(kVornixParameterNames, value);
}

std::optional<status> statusFromName(std::string_view name) {
    return memberOf<status>(kStatusNames, name);
}
std::optional<clientTyp> clientTypFromName(std::string_view name) {
    return memberOf<clientTyp>(kClientTypNames, name);
}
std::optional<vornixParameterName> vornixParameterNameFromName(std::string_view name) {
    return memberOf<vornixParameterName>(kVornixParameterNames, name);
}

} // namespace kva::shop
