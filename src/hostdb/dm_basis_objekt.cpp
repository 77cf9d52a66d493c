/*
 * Reads the address of an order, with its location where the query has one, and settles whether it
 * is complete enough to use. The outputs are filled before the checks, so a false result can leave
 * them changed; callers have to go by the return value.
 */
#include "common/text.h"
#include "hostdb/dm_basis.h"
#include "hostdb/hausnummer.h"

namespace kva::hostdb {
namespace {

const char* const kQuery_GetObjekt_B = "SELECT POSTLEITZAHL, ORTSNAME, STRASSE, HAUSNUMMER\n"
                                       "FROM AUFTRAG\n"
                                       "WHERE ID =:ID";
const char* const kQuery_GetObjekt_A =
    "SELECT POSTLEITZAHL, ORTSNAME, STRASSE, HAUSNUMMER,LAT,LON,QUALITAET,NEHMESTANDORT,HASH\n"
    "FROM AUFTRAG\n"
    "WHERE ID =:ID";
const char* const kQuery_GetObjekt_Bexo =
    "SELECT GR_POSTLEITZAHL, GR_ORTSNAME, GR_STRASSE, GR_HAUSNUMMER FROM VERTRAGSDATEN WHERE ID "
    "=:ID";

std::string textOderLeer(const DbValue& value) {
    return asText(value).value_or(std::string());
}

} // namespace

bool TDmBasis::objektLesen(int ID, std::string& PLZ, std::string& Ort, std::string& Strasse,
                           std::string& HNR, const std::string& Modul, bool isKartenabruf,
                           Standort* standort) {
    const bool bexo = Modul == "4";
    const char* sql = bexo                       ? kQuery_GetObjekt_Bexo
                      : variante_ == Variante::A ? kQuery_GetObjekt_A
                                                 : kQuery_GetObjekt_B;
    const ResultSet rows = db_.query(sql, {{"ID", ID}});
    if (rows.empty()) {
        return false;
    }
    const auto& row = rows.rows.front();
    // Read by position, since the contract query names its columns GR_...; the first four columns
    // must keep the same order in the three queries.
    PLZ = textOderLeer(row[0]);
    Ort = textOderLeer(row[1]);
    Strasse = textOderLeer(row[2]);
    HNR = textOderLeer(row[3]);
    // Module "4" selects no location columns, so standort keeps the values it came with.
    if (standort && !bexo) {
        standort->Lat = asNumber(rows.value(0, "LAT")).value_or(0.0);
        standort->Lon = asNumber(rows.value(0, "LON")).value_or(0.0);
        standort->Qualitaet = static_cast<int>(asInteger(rows.value(0, "QUALITAET")).value_or(0));
        standort->nehmestandort =
            static_cast<int>(asInteger(rows.value(0, "NEHMESTANDORT")).value_or(0));
        standort->hash = textOderLeer(rows.value(0, "HASH"));
    }
    if (!bexo) {
        // The number is taken out of the street before the street is shortened; the other way
        // round it would be lost.
        if (HNR.empty()) {
            HNR = Trenne_Hausnummer(Strasse, HausnummerTeil::Hausnummer);
        }
        if (!HNR.empty()) {
            Strasse = Trenne_Hausnummer(Strasse, HausnummerTeil::Strasse);
        }
        // Five characters still pass: "12-14" is accepted, while "12a-14" has six and gives "-1".
        if (text::codePointCount(HNR) > 5) {
            HNR = "-1";
            return false;
        }
        if (variante_ == Variante::A && HNR.empty()) {
            HNR = "-2";
            return false;
        }
    }
    if (variante_ == Variante::A && isKartenabruf) {
        // A map call needs postcode and town but can do without a street.
        if (PLZ.empty() || Ort.empty()) {
            return false;
        }
        PLZ = text::trim(PLZ);
        Ort = text::trim(Ort);
        Strasse = text::trim(Strasse);
        HNR = text::trim(HNR);
        return true;
    }
    return !PLZ.empty() && !Ort.empty() && !Strasse.empty();
}

} // namespace kva::hostdb
