// The shop's enumerations: the flows compare ordinals, the wire carries member names, so every
// ordinal must belong to its name both ways.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shop/shop_enums.h"

namespace kva::shop {
namespace {

// Enum stands first because it can't be deduced from the arguments and is named at the call, while
// FromName follows from the function passed in. The index in names is cast straight to Enum, so
// the list must hold the members in ordinal order without gaps.
template <typename Enum, typename FromName>
void expectMembers(const std::vector<std::string>& names, FromName fromName) {
    for (std::size_t ordinal = 0; ordinal < names.size(); ++ordinal) {
        const auto member = static_cast<Enum>(ordinal);
        EXPECT_EQ(memberName(member), names[ordinal]) << ordinal;
        // The way back from the wire: the name must lead to the same member it came from, so two
        // members can't share a name.
        EXPECT_EQ(fromName(names[ordinal]), member) << names[ordinal];
    }
    // One past the list must have no name. For the 22 status names this is ordinal 22, so a named
    // member appended to the enumeration but not to the list is noticed here.
    EXPECT_EQ(memberName(static_cast<Enum>(names.size())), "");
    // An unknown name gives no value instead of a default member. For status this also shows that
    // case counts, since "OK" is a member and "ok" is not.
    EXPECT_EQ(fromName("ok"), std::nullopt);
}

TEST(ShopEnums, EveryOrdinalBelongsToItsName) {
    // New members belong at the end: one put in the middle shifts the ordinals of all that follow.
    expectMembers<status>({"OK",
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
                           "OFFLINE_RECHERCHE"},
                          statusFromName);
    expectMembers<clientTyp>({"KORVANA", "TOLVERN_SOFTWARE", "NICHT_ANGEGBEN",
                              "TOLVERN_ANDROID_MOBILE_APP", "TOLVERN_IPHONE_MOBILE_APP",
                              "TOLVERN_MIETRECHNER", "TOLVERN_BEXO"},
                             clientTypFromName);
    expectMembers<vornixParameterName>({"ERGEBNIS_MARKTVERKEHRSWERT_MARKTVERKEHRSWERT",
                                        "ERGEBNIS_MARKTVERKEHRSWERT_MARKTVERKEHRSWERT_QM",
                                        "ERGEBNIS_MARKTVERKEHRSWERT_MARKTVERKEHRSWERT_RD",
                                        "PARAMETER_UNDEFINIERT"},
                                       vornixParameterNameFromName);
    // The ordinals the flows test for.
    EXPECT_EQ(static_cast<int>(status::FEHLER), 1);
    // The loop above still passes when the enumeration and the list are reordered together; these
    // fixed numbers do not.
    EXPECT_EQ(static_cast<int>(status::KEINE_DATEN), 4);
    EXPECT_EQ(static_cast<int>(status::DATEN_VORHANDEN), 5);
    EXPECT_EQ(static_cast<int>(status::STORNIERT), 6);
    EXPECT_EQ(static_cast<int>(status::DATEN_NICHT_AKTUELL), 16);
    EXPECT_EQ(static_cast<int>(status::KEIN_ZUGRIFF_AUF_POSTLEITZAHLBEREICH), 19);
    EXPECT_EQ(static_cast<int>(clientTyp::TOLVERN_SOFTWARE), 1);
    EXPECT_EQ(static_cast<int>(clientTyp::TOLVERN_BEXO), 6);
}

} // namespace
} // namespace kva::shop
