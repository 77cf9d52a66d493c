/*
 * Reads values of an order, a building or a procedure from the host database and hands them out as
 * text or as a yes/no answer. dezimalLesen and the text readers touch the output string once a
 * usable value was found, so on false the caller's string stays as it was. The mapping methods
 * pass to free functions of the same name, and CheckEingabebereiche_LZS tests the inputs of a
 * request without the database.
 */
#include "common/locale.h"
#include "common/text.h"
#include "hostdb/OV_Mathe.h"
#include "hostdb/dm_basis.h"
#include "hostdb/mappings.h"

namespace kva::hostdb {
namespace {

// Shared by Get_WTE and Get_Erbbaurecht, which sort the same column into separate groups: 1 and 2
// for the one, 3 for the other.
const char* const kQuery_GRDST_ART = "SELECT GRDST_ART\nFROM AUFTRAG\nWHERE ID =:ID";

} // namespace

bool TDmBasis::Get_WTE(int ID) {
    const auto art = asInteger(db_.query(kQuery_GRDST_ART, {{"ID", ID}}).first("GRDST_ART"));
    return art && (*art == 1 || *art == 2);
}

bool TDmBasis::Get_Erbbaurecht(int ID) {
    const auto art = asInteger(db_.query(kQuery_GRDST_ART, {{"ID", ID}}).first("GRDST_ART"));
    return art && *art == 3;
}

// Hands out a positive decimal as text with a dot, whatever decimal sign the locale has. With a
// comma locale 250.5 is formatted as "250,5" and leaves as "250.5".
bool TDmBasis::dezimalLesen(const std::string& sql, int ID, std::string& ziel) {
    const ResultSet rows = db_.query(sql, {{"ID", ID}});
    // An empty result has no front row to read, so a default DbValue stands in and goes through
    // the same test below.
    const auto value = asNumber(rows.empty() ? DbValue{} : rows.rows.front().front());
    // Zero and negative values count as missing, and ziel keeps its old content.
    if (!value || *value <= 0) {
        return false;
    }
    ziel = text::replaceAll(Locale::current().formatGeneral(Runden(2, *value)), ",", ".");
    return true;
}

bool TDmBasis::Get_VorlSachwert(int ID, std::string& S_VorlSachwert) {
    return dezimalLesen("SELECT SACHW_VORL\nFROM VERFAHREN\nWHERE ID =:ID", ID, S_VorlSachwert);
}

bool TDmBasis::Get_AbgabenfreierBodenwert(int ID, std::string& SV_abgfreierBodenwert) {
    return dezimalLesen("select c.brw_gew_mittel\n"
                        "from bodenwerte b, bodenwert c\n"
                        "where b.id_verfahren = :ID\n"
                        "and b.id_bodenwert_frei = c.id",
                        ID, SV_abgfreierBodenwert);
}

bool TDmBasis::Get_Baujahr(int ID, std::string& V_Baujahr) {
    const auto value =
        asText(db_.query("select g.Baujahr\nfrom GEBAEUDE g\nwhere g.id = :ID", {{"ID", ID}})
                   .first("BAUJAHR"));
    if (!value) {
        return false;
    }
    V_Baujahr = *value;
    return true;
}

bool TDmBasis::Get_Wohnflaeche(int ID, std::string& V_Wohnflaeche) {
    return ganzzahlLesen("SELECT FLAECHE_MIETEINHEITEN\nFROM GEBAEUDE\nWHERE ID =:ID", ID,
                         V_Wohnflaeche);
}

// Art picks the column: 1 reads GND, 2 reads RND, and other values are refused before the database
// is asked. The ID is that of the order, not of a building as in Get_Baujahr; the row with
// hauptgebaeude = 1 supplies the value.
bool TDmBasis::Get_GNDRND(int ID, int Art, std::string& V_GNDRND) {
    if (Art != 1 && Art != 2) {
        return false;
    }
    const ResultSet rows = db_.query("select g.GND, g.RND\n"
                                     "from GEBAEUDE g\n"
                                     "where g.id_auftrag = :ID\n"
                                     "and g.hauptgebaeude = 1",
                                     {{"ID", ID}});
    const auto value = asText(rows.first(Art == 1 ? "GND" : "RND"));
    if (!value) {
        return false;
    }
    V_GNDRND = *value;
    return true;
}

bool TDmBasis::Get_Grundstuecksflaeche(int IDV, std::string& V_Grundstuecksflaeche) {
    return ganzzahlLesen("SELECT B.FLAECHE\n"
                         "FROM BEWERTUNGSEINHEIT B, VERFAHREN V\n"
                         "WHERE V.ID =:ID\n"
                         "AND B.ID = V.id_bewertungseinheit",
                         IDV, V_Grundstuecksflaeche);
}

// Looks up the UID that Set_UID stored under the same four keys. A NULL UID comes back as "-1", so
// callers have to compare with that text and not with an empty one.
std::string TDmBasis::Get_UID(int IDV, int IDG, int IDA, int Dienstleistung) {
    const ResultSet rows =
        db_.query("SELECT UID\n"
                  "FROM KORVANA\n"
                  "WHERE ID_VERFAHREN =:IDV\n"
                  "AND ID_GEBAEUDE = :IDG\n"
                  "AND ID_AUFTRAG = :IDA\n"
                  "AND DIENSTLEISTUNG = :DIENST",
                  {{"IDV", IDV}, {"IDG", IDG}, {"IDA", IDA}, {"DIENST", Dienstleistung}});
    return asText(rows.first("UID")).value_or("-1");
}

// The hostdb:: prefix is needed: without it the name would find this member first and the call
// would recurse without end. The same holds for the mappings below.
std::string TDmBasis::Mapping_Objektart(const std::string& Text) {
    return hostdb::Mapping_Objektart(Text);
}
std::string TDmBasis::Mapping_Objektart_Liegenschaftszinssatz(const std::string& Text) {
    return hostdb::Mapping_Objektart_Liegenschaftszinssatz(Text);
}
std::string TDmBasis::Mapping_Anbauart(const std::string& Text) {
    return hostdb::Mapping_Anbauart(Text);
}
std::string TDmBasis::Mapping_Ausstattung(const std::string& Text) {
    return hostdb::Mapping_Ausstattung(Text);
}
std::string TDmBasis::Mapping_OBS_Objektart(const std::string& Text) {
    return hostdb::Mapping_OBS_Objektart(Text);
}

// Stops at the first value out of range, so Meldung names one problem even if several inputs are
// wrong. The bounds belong to the range: 1 and 100 pass, 0.5 and 100.5 fail. An Objektart other
// than ETW, MFH or GGO passes unchecked, and Meldung is left alone on success.
bool TDmBasis::CheckEingabebereiche_LZS(std::string& Meldung, std::size_t Kapazitaet, double GND,
                                        double RND, double AnzahlWE, double Wohnflaeche,
                                        double Gewerbeanteil, const std::string& Objektart) const {
    const auto ausserhalb = [](double v, double von, double bis) { return v < von || v > bis; };
    const char* fehler = nullptr;
    const bool typ = Objektart == "ETW" || Objektart == "MFH" || Objektart == "GGO";
    if (typ && ausserhalb(GND, 1, 100)) {
        fehler = "Die Gesamtnutzungsdauer liegt nicht im erlaubten Bereich zwischen 1 und 100! "
                 "Abruf der Daten aus dem Korvana nicht möglich.";
    } else if (typ && ausserhalb(RND, 1, 100)) {
        fehler = "Die Restnutzungsdauer liegt nicht im erlaubten Bereich zwischen 1 und 100! "
                 "Abruf der Daten aus dem Korvana nicht möglich.";
    } else if (typ && ausserhalb(AnzahlWE, 1, 100)) {
        fehler = "Die Anzahl der Wohneinheiten liegt nicht im erlaubten Bereich zwischen 1 und "
                 "100! Abruf der Daten aus dem Korvana nicht möglich.";
    } else if (Objektart == "ETW" && ausserhalb(Wohnflaeche, 1, 99999)) {
        fehler = "Die Wohnfläche liegt nicht im erlaubten Bereich zwischen 1 und 99999! Abruf "
                 "der Daten aus dem Korvana nicht möglich.";
    } else if (variante_ == Variante::B && Objektart == "GGO" && ausserhalb(Gewerbeanteil, 1, 99)) {
        fehler = "Der Gewerbeanteil liegt nicht im erlaubten Bereich zwischen 1 und 99! Abruf der "
                 "Daten aus dem Korvana nicht möglich.";
    }
    if (!fehler) {
        return true;
    }
    // The limit counts code points, so an umlaut in the UTF-8 text is not cut in half.
    Meldung = text::cutCodePoints(fehler, Kapazitaet);
    return false;
}

} // namespace kva::hostdb
