/*
 * Reads the level texts of a job's main building and translates them into the codes the callers
 * need. ebenenLesen fetches the row once per call, and the three public methods map its levels and
 * condense the outcome into a number. That number tells the caller which outputs are usable; 0
 * means in all three that no main building was found.
 */
#include "common/text.h"
#include "hostdb/dm_basis.h"

namespace kva::hostdb {

struct TDmBasis::Ebenen {
    bool vomAssistenten = false; // FLAG_ASSI_BENUTZUNG = 1
    std::string zwei, drei, vier;
};

std::optional<TDmBasis::Ebenen> TDmBasis::ebenenLesen(int ID, int IDV) {
    const ResultSet rows =
        db_.query("select ebene_eins, ebene_zwei, ebene_drei, ebene_vier, ebene_fuenf, "
                  "flag_assi_benutzung\n"
                  "from GEBAEUDE\n"
                  "where id_auftrag = :ID\n"
                  "and id_verfahren = :IDV\n"
                  "and hauptgebaeude = 1",
                  {{"ID", ID}, {"IDV", IDV}});
    if (rows.empty()) {
        return std::nullopt;
    }
    Ebenen e;
    e.vomAssistenten = asInteger(rows.first("FLAG_ASSI_BENUTZUNG")).value_or(0) == 1;
    e.zwei = asText(rows.first("EBENE_ZWEI")).value_or("");
    e.drei = asText(rows.first("EBENE_DREI")).value_or("");
    e.vier = asText(rows.first("EBENE_VIER")).value_or("");
    return e;
}

// With an assistant-filled row, "EFH_ZHF" gives 1 with a known Anbauart and 2 without; other
// object types give 3 and 4. A row not filled by the assistant also gives 4, but then both outputs
// keep their old content.
int TDmBasis::Get_Ebenen(int ID, int IDV, std::string& S_Objektart, std::string& S_Anbauart) {
    const auto e = ebenenLesen(ID, IDV);
    if (!e) {
        return 0;
    }
    if (!e->vomAssistenten) {
        return 4;
    }
    S_Objektart = Mapping_Objektart(e->zwei);
    S_Anbauart = Mapping_Anbauart(e->vier);
    const bool anbauart = !S_Anbauart.empty(); // every code of the mapping is a listed one
    if (S_Objektart == "EFH_ZHF") {
        return anbauart ? 1 : 2;
    }
    return anbauart ? 3 : 4;
}

int TDmBasis::Get_Ebenen_Liegenschaftszinssatz(int ID, int IDV, std::string& S_Objektart,
                                               std::string& S_AnzahlWG) {
    const auto e = ebenenLesen(ID, IDV);
    if (!e) {
        return 0;
    }
    if (!e->vomAssistenten) {
        return 7;
    }
    S_Objektart = Mapping_Objektart_Liegenschaftszinssatz(e->zwei);
    // The host writes the number of units as "<n> WE"; one blank before "WE" is assumed. The
    // character before "WE" is dropped whole, also when it is not a blank.
    const std::size_t we = e->drei.find("WE");
    // For "12 WE" the match is at byte 3, the part before it has 3 code points, and cutting to 2
    // leaves "12". A match at 0 is excluded because there is no character to drop and the count
    // would fall below zero.
    S_AnzahlWG =
        we == std::string::npos || we == 0
            ? std::string()
            : text::cutCodePoints(e->drei, text::codePointCount(e->drei.substr(0, we)) - 1);
    // 12 means both outputs are empty, 11 only the units, 3 only the object type.
    if (S_AnzahlWG.empty()) {
        return S_Objektart.empty() ? 12 : 11;
    }
    if (S_Objektart.empty()) {
        return 3;
    }
    return S_Objektart == "GGO" ? 10 : 1;
}

int TDmBasis::Get_OBS_Objektart(int ID, int IDV, std::string& S_Objektart) {
    const auto e = ebenenLesen(ID, IDV);
    if (!e) {
        return 0;
    }
    // The result is 20 either way; S_Objektart is set only for rows filled by the assistant.
    if (e->vomAssistenten) {
        S_Objektart = Mapping_OBS_Objektart(e->zwei);
    }
    return 20;
}

} // namespace kva::hostdb
