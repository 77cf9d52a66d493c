#pragma once
// What both data modules of the host's job database share: the connection and every routine the
// two modules have in common. Where the modules differ the difference is a parameter (Variante).
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/BW_TF.h"
#include "hostdb/db_connection.h"

namespace kva::hostdb {

class TDmBasis {
public:
    // A: the map and download module, statement-level commit. B: the factor module, one
    // transaction committed at close.
    enum class Variante { A, B };
    // How Get_Bodenwert lets the user choose among several partial areas.
    using Bodenwertauswahl =
        std::function<dialogs::BodenwertWahl(const std::vector<dialogs::Teilflaeche>&)>;

    virtual ~TDmBasis() = default;

    bool Connect_Ravix(const std::string& Pfad, const std::string& User,
                       const std::string& Passwort);
    bool Close_Ravix();
    // Why the last Connect_Ravix of module B gave false (a German sentence and the database's
    // text); empty after a successful connect.
    const std::string& Verbindungsfehler() const { return verbindungsfehler_; }

    bool Get_WTE(int ID);
    bool Get_Erbbaurecht(int ID);
    bool Get_VorlSachwert(int ID, std::string& S_VorlSachwert);
    bool Get_AbgabenfreierBodenwert(int ID, std::string& SV_abgfreierBodenwert);
    bool Get_Baujahr(int ID, std::string& V_Baujahr);
    bool Get_Wohnflaeche(int ID, std::string& V_Wohnflaeche);
    bool Get_GNDRND(int ID, int Art, std::string& V_GNDRND);
    bool Get_Grundstuecksflaeche(int IDV, std::string& V_Grundstuecksflaeche);
    int Get_Ebenen(int ID, int IDV, std::string& S_Objektart, std::string& S_Anbauart);
    int Get_Ebenen_Liegenschaftszinssatz(int ID, int IDV, std::string& S_Objektart,
                                         std::string& S_AnzahlWG);
    int Get_OBS_Objektart(int ID, int IDV, std::string& S_Objektart);
    bool Get_Bodenwert(int ID, int IDA, std::string& SV_abgfreierBodenwert,
                       const std::string& Modul);
    std::string Get_UID(int IDV, int IDG, int IDA, int Dienstleistung);
    bool Get_FehlendeDaten(int ID_Auftrag, int ID_Verfahren, int ID_Gebaeude, int Dienstleistung,
                           std::string& Anbauart, std::string& Ausstattung, std::string& Objektart,
                           std::string& Anzahl_WG, std::string& Gewerbeanteil);

    static std::string Mapping_Objektart(const std::string& Text);
    static std::string Mapping_Objektart_Liegenschaftszinssatz(const std::string& Text);
    static std::string Mapping_Anbauart(const std::string& Text);
    static std::string Mapping_Ausstattung(const std::string& Text);
    static std::string Mapping_OBS_Objektart(const std::string& Text);

    // The first failing rule puts its message, cut to Kapazitaet characters, into Meldung.
    bool CheckEingabebereiche_LZS(std::string& Meldung, std::size_t Kapazitaet, double GND,
                                  double RND, double AnzahlWE, double Wohnflaeche,
                                  double Gewerbeanteil, const std::string& Objektart) const;

    // Where a bought value is written back, and by which id its rows are found.
    enum class Wertziel {
        Sachwertfaktor,
        Liegenschaftszinssatz,
        Vergleichsmiete,
        VergleichspreisETW
    };
    // Before a value is bought: false when no row would take it; otherwise the rows are
    // locked for this connection's transaction (module B: until its commit), so that the write
    // after the purchase cannot meet another user's lock. Raises DbError (Gesperrt) when
    // another user holds them beyond the lock time-out or changed them meanwhile.
    bool Schreibziel_sperren(Wertziel ziel, int ID);

    // The write-back routines raise DbError when the database refuses the write.
    bool Set_Sachwertfaktor(int ID, double Sachwertfaktor);
    bool Set_Liegenschaftszinssatz(int ID, double Liegenschaftszinssatz);
    bool Set_Vergleichsmiete(int IDV, int IDG, double Vergleichsmiete);
    void Set_UID(const std::string& IDV, const std::string& IDG, const std::string& IDA,
                 const std::string& Dienstleistung, const std::string& UID);
    // False when the procedure has no partial plot or a value is no number; a refused write
    // passes on.
    bool Set_OBS_Werte(int IDV, const std::string& ERGEBNIS_MARKTVERKEHRSWERT_MARKTVERKEHRSWERT,
                       const std::string& ERGEBNIS_MARKTVERKEHRSWERT_MARKTVERKEHRSWERT_QM,
                       const std::string& ERGEBNIS_MARKTVERKEHRSWERT_MARKTVERKEHRSWERT_RD);
    bool InDokManagerSpeichern(const std::string& Dateiname, const std::string& Dateibeschreibung,
                               const std::string& Erstelldatum, const std::string& ErstelltVon,
                               int aufNr, int DokTyp, int ModulNr);
    void Insert_FehlendeDaten(int ID_Auftrag, int ID_Verfahren, int ID_Gebaeude, int Dienstleistung,
                              const std::string& Anbauart, const std::string& Ausstattung,
                              const std::string& Objektart, const std::string& Anzahl_WG,
                              const std::string& Gewerbeanteil);
    void Insert_FehlendeDatenBexo(int ID_Auftrag, int ID_Verfahren, int ID_Gebaeude,
                                  int Dienstleistung, const std::string& Anbauart,
                                  const std::string& Ausstattung, const std::string& Objektart,
                                  const std::string& Anzahl_WG, const std::string& Gewerbeanteil,
                                  const std::string& Baujahr, const std::string& Bodenwert);

    // Replaces the land-value dialog (tests, other front ends).
    void setBodenwertauswahl(Bodenwertauswahl auswahl) { bodenwertauswahl_ = std::move(auswahl); }
    DbConnection& verbindung() { return db_; }

protected:
    explicit TDmBasis(Variante variante);

    struct Standort {
        std::string hash;
        double Lat = 0, Lon = 0;
        int Qualitaet = 0, nehmestandort = 0;
    };
    // The address of Get_Objekt in both modules; kartenabruf and standort only in module A.
    bool objektLesen(int ID, std::string& PLZ, std::string& Ort, std::string& Strasse,
                     std::string& HNR, const std::string& Modul, bool isKartenabruf,
                     Standort* standort);
    // A column of the first row as a whole number text; false when no row or NULL.
    bool ganzzahlLesen(const std::string& sql, int ID, std::string& ziel);
    // The next key from a key procedure (a constant of the system, never input).
    int Get_Generatorwert(const char* Prozedurname);
    // Write-back of a bought value that is stored in one column (read, compare, update).
    bool wertZurueckschreiben(const std::string& lesen, const std::string& schreiben,
                              const std::string& wertParameter, int ID, double wert);

    DbConnection db_;

private:
    struct Ebenen;
    std::optional<Ebenen> ebenenLesen(int ID, int IDV);
    bool dezimalLesen(const std::string& sql, int ID, std::string& ziel);
    void fehlendeDatenSpeichern(int ID_Auftrag, int ID_Verfahren, int ID_Gebaeude,
                                int Dienstleistung, const std::string& Anbauart,
                                const std::string& Ausstattung, const std::string& Objektart,
                                const std::string& Anzahl_WG, const std::string& Gewerbeanteil,
                                const std::optional<std::pair<double, double>>& bexo);
    double bodenwertDerTabellen(int ID, int t, int b);
    std::vector<dialogs::Teilflaeche> Query_GetTeilflaechen(int ID_VERFAHREN);

    Variante variante_;
    Bodenwertauswahl bodenwertauswahl_;
    std::string verbindungsfehler_;
};

// Rounded to the nearest whole number (ties to even) as decimal digits.
std::string ganzzahlText(double value);

} // namespace kva::hostdb
