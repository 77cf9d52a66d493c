/*
 * Reads the address, location, areas and rents of one ID for the map and download flows and fills
 * the caller's output parameters. Most of the work is done by helpers of TDmBasis, to which these
 * methods pass their SQL or their outputs. The share of commercial rent is built from two of the
 * other getters. The flows reach the module through the global pointer, which has to be filled
 * before it is used.
 */
#include "hostdb/dm_datenbank.h"

#include "hostdb/mappings.h"
#include "hostdb/umwandlung.h"
#include "settings/konfiguration.h"

namespace kva::hostdb {

// The pointer starts out null. Callers receive a reference to it, so they create the module by
// assigning and free it by resetting.
std::unique_ptr<Tdm_datenbanken>& dm_datenbanken() {
    static std::unique_ptr<Tdm_datenbanken> instance;
    return instance;
}

// KonfigUrl is empty until this has run.
void Tdm_datenbanken::GetKonfigDatei() {
    KonfigUrl = readKonfigurationswert("kva_url", "Url", kShopBasisadresse);
}

bool Tdm_datenbanken::Get_Objekt(int ID, std::string& PLZ, std::string& Ort, std::string& Strasse,
                                 std::string& HNR, const std::string& Modul, bool isKartenabruf) {
    return objektLesen(ID, PLZ, Ort, Strasse, HNR, Modul, isKartenabruf, nullptr);
}

bool Tdm_datenbanken::Get_Objekt(int ID, std::string& PLZ, std::string& Ort, std::string& Strasse,
                                 std::string& HNR, const std::string& Modul, std::string& hash,
                                 double& Lat, double& Lon, int& Qualitaet, int& nehmestandort,
                                 bool isKartenabruf) {
    // VERTRAGSDATEN has no location: the location outputs then read as zero and empty.
    Standort standort;
    // Passing &standort asks for the location as well; the shorter overload passes nullptr. The
    // five outputs below are assigned even when the result is false, so old values in the caller's
    // variables are lost.
    const bool result = objektLesen(ID, PLZ, Ort, Strasse, HNR, Modul, isKartenabruf, &standort);
    hash = standort.hash;
    Lat = standort.Lat;
    Lon = standort.Lon;
    Qualitaet = standort.Qualitaet;
    nehmestandort = standort.nehmestandort;
    return result;
}

bool Tdm_datenbanken::Get_WESonstAutomDaten(int ID, std::string& V_WESonstAutomDaten) {
    const auto value =
        asText(db_.query("select g.EBENE_DREI\nfrom GEBAEUDE g\nwhere g.id = :ID", {{"ID", ID}})
                   .first("EBENE_DREI"));
    // Without a text the output keeps what the caller had in it.
    if (!value) {
        return false;
    }
    V_WESonstAutomDaten = *value;
    return true;
}

bool Tdm_datenbanken::Get_Gewerbeflaeche(int ID, std::string& V_Gewerbeflaeche) {
    return ganzzahlLesen("SELECT FLAECHE_MIETEINHEITEN_G\nFROM GEBAEUDE\nWHERE ID =:ID", ID,
                         V_Gewerbeflaeche);
}

bool Tdm_datenbanken::Get_Wohnflaeche_W(int ID, std::string& V_Wohnflaeche) {
    return ganzzahlLesen("SELECT FLAECHE_MIETEINHEITEN_P\nFROM GEBAEUDE\nWHERE ID =:ID", ID,
                         V_Wohnflaeche);
}

// The output is named after an area but receives the yearly rent MIETE_ORT_JAHR_P.
bool Tdm_datenbanken::Get_Privatemiete(int ID, std::string& V_Wohnflaeche) {
    return ganzzahlLesen("SELECT MIETE_ORT_JAHR_P\nFROM GEBAEUDE\nWHERE ID =:ID", ID,
                         V_Wohnflaeche);
}

// As with the private rent, the output receives a rent, MIETE_ORT_JAHR_G, and not an area.
bool Tdm_datenbanken::Get_Gewerblichemiete(int ID, std::string& V_Gewerbeflaeche) {
    return ganzzahlLesen("SELECT MIETE_ORT_JAHR_G\nFROM GEBAEUDE\nWHERE ID =:ID", ID,
                         V_Gewerbeflaeche);
}

bool Tdm_datenbanken::Get_Reinertragsanteil_gewerbe_prozent(
    int ID, std::string& V_Reinertragsanteil_gewerbe) {
    std::string gewerbe;
    std::string privat;
    Get_Gewerblichemiete(ID, gewerbe);
    Get_Privatemiete(ID, privat);
    const double g = textZuZahl(gewerbe);
    const double p = textZuZahl(privat);
    // This test comes before the division, so the divisor below is greater than 0. The output is
    // "0" here, but the result tells the caller that there is no commercial rent.
    if (g <= 0) {
        V_Reinertragsanteil_gewerbe = "0";
        return false;
    }
    // With g = 3000 and p = 9000 the share is 3000 / 12000 * 100 = 25. A private rent of 0 or less
    // is left out of the sum, since a negative one would push the share above 100.
    V_Reinertragsanteil_gewerbe = p <= 0 ? "100" : ganzzahlText(g / (g + p) * 100);
    return true;
}

std::string Tdm_datenbanken::Get_NHKModell(const std::string& IDG) {
    if (IDG.empty()) {
        return {};
    }
    const int id = textZuInteger(IDG);
    const auto begruendung =
        asText(db_.query("SELECT NHK_BEGRUENDUNG\nFROM GEBAEUDE\nWHERE ID =:IDG", {{"IDG", id}})
                   .first("NHK_BEGRUENDUNG"));
    // A missing text differs from "NHK 2010" and so gives "M_2000"; an empty result comes only
    // from an empty IDG.
    return begruendung == "NHK 2010" ? "M_2010" : "M_2000";
}

std::string Tdm_datenbanken::Mapping_Geschosslage(const std::string& Text) {
    // The qualifier is needed: without it the name would find this method itself and the call
    // would never end.
    return hostdb::Mapping_Geschosslage(Text);
}

std::string Tdm_datenbanken::Mapping_Modernisierung(const std::string& Text) {
    return hostdb::Mapping_Modernisierung(Text);
}

// ID is the procedure's id. The result is false when the price is already stored.
bool Tdm_datenbanken::Set_VergleichspreisETW(int ID, double VergleichspreisETW) {
    return wertZurueckschreiben(
        "SELECT VW_WE_RW_WERT_RICHTWERT\nFROM VWV_BODENWERT\nWHERE ID_VERFAHREN =:ID",
        "UPDATE VWV_BODENWERT\nSET VW_WE_RW_WERT_RICHTWERT= :VEW\nWHERE ID_VERFAHREN =:ID", "VEW",
        ID, VergleichspreisETW);
}

} // namespace kva::hostdb
