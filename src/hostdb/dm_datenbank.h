#pragma once
// The data module of the map and download flows: every statement is committed by itself. Besides
// the routines both modules share it owns the bought map products, the order's address and
// location, product names and the report folder.
#include <memory>
#include <string>
#include <vector>

#include "common/constanten.h"
#include "hostdb/dm_basis.h"

namespace kva::hostdb {

// What insertGekaufteProdukte needs of one bought service of the shop.
struct GekauftesProdukt {
    std::string idservice;
    std::string transaktionsCode;
    std::string idZugriffsLog;
};

// The columns of KORVANA_PRODUKTE that hold the shop's ids, in characters.
inline constexpr std::size_t kLaengeKaufId = 50;
inline constexpr std::size_t kLaengeServiceId = 20;

// ABGESCHLOSSEN of a purchase request whose answer was lost: the shop may have booked it, its
// ids are unknown. It is neither downloaded nor listed, but counts as an earlier purchase.
inline constexpr int kKaufOhneAntwort = 2;

// Why the job database cannot hold the product's ids as the shop sent them (too long, or
// characters outside Windows-1252, which would turn into "?" and no longer match the shop's);
// empty when it can.
std::string speicherproblem(const GekauftesProdukt& produkt);

class Tdm_datenbanken : public TDmBasis {
public:
    Tdm_datenbanken() : TDmBasis(Variante::A) {}

    std::string KonfigUrl;
    // Reads the shop's base address from "kva_config.ini" into KonfigUrl.
    void GetKonfigDatei();

    bool Get_Objekt(int ID, std::string& PLZ, std::string& Ort, std::string& Strasse,
                    std::string& HNR, const std::string& Modul, bool isKartenabruf);
    bool Get_Objekt(int ID, std::string& PLZ, std::string& Ort, std::string& Strasse,
                    std::string& HNR, const std::string& Modul, std::string& hash, double& Lat,
                    double& Lon, int& Qualitaet, int& nehmestandort, bool isKartenabruf);

    bool Get_WESonstAutomDaten(int ID, std::string& V_WESonstAutomDaten);
    bool Get_Gewerbeflaeche(int ID, std::string& V_Gewerbeflaeche);
    bool Get_Wohnflaeche_W(int ID, std::string& V_Wohnflaeche);
    bool Get_Privatemiete(int ID, std::string& V_Wohnflaeche);
    bool Get_Gewerblichemiete(int ID, std::string& V_Gewerbeflaeche);
    bool Get_Reinertragsanteil_gewerbe_prozent(int ID, std::string& V_Reinertragsanteil_gewerbe);
    std::string Get_NHKModell(const std::string& IDG);
    static std::string Mapping_Geschosslage(const std::string& Text);
    static std::string Mapping_Modernisierung(const std::string& Text);

    bool Set_VergleichspreisETW(int ID, double VergleichspreisETW);

    bool insertGekaufteProdukte(const std::string& IDAuftrag,
                                const std::vector<GekauftesProdukt>& produkte);
    // Records that a purchase of these services for the order went out but its answer was
    // lost (kKaufOhneAntwort), so that ordering them again asks first.
    void vermerkeKaufOhneAntwort(const std::string& IDAuftrag,
                                 const std::vector<std::string>& serviceIDs);
    DownloadObjektListe getAvailableDownloads(bool onlyDoneDownloads, int IDA);
    DownloadObjektListe getAllDownloads(bool onlyDoneDownloads, int IDA);
    bool CheckDoppelbestellungen(const std::string& IDAuftrag, const std::string& ServiceID);
    bool setDownloadAbgeschlossen(const std::string& transaktionsID,
                                  const std::string& zugriffslogID);
    // Only the record of that service: two products of the order that share their ids.
    bool setDownloadAbgeschlossen(const std::string& transaktionsID,
                                  const std::string& zugriffslogID, const std::string& serviceID);
    // Whether another product of the order was recorded with the same ids.
    bool teilenKaufIds(const std::string& IDAuftrag, const std::string& transaktionsID,
                       const std::string& zugriffslogID, const std::string& serviceID);

    std::string getAktenzeichen(const std::string& IDAuftrag);
    std::string getStrasse(const std::string& IDAuftrag);
    std::string getPLZ(const std::string& IDAuftrag);
    std::string getOrtsname(const std::string& IDAuftrag);
    // Strasse is the street text with its house number; Hausnummer, when not empty, also
    // replaces the order's house number, which reading the address prefers to the street's.
    bool setNeueAdresse(const std::string& IDAuftrag, const std::string& PLZ,
                        const std::string& Ort, const std::string& Strasse,
                        const std::string& Hausnummer, double lat, double lon, int qualitaet,
                        int nehmestandort);
    bool setHash(const std::string& IDAuftrag, const std::string& hash);
    bool setflagStandort(const std::string& IDAuftrag, int nehmestandort);

    static std::string getProduktName(const std::string& serviceID);
    std::string getGutachtPfad(const std::string& IDAuftrag, int ModulNr);

private:
    std::string auftragsspalte(const char* spalte, const std::string& IDAuftrag);
    DownloadObjektListe downloads(const std::string& bedingung, const DbParams& params);
};

// The module's one global instance (owned for the map and download entry points).
std::unique_ptr<Tdm_datenbanken>& dm_datenbanken();

} // namespace kva::hostdb
