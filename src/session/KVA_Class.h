#pragma once
// The session of one exported call: the host's arguments, the property data read from the job
// database, the results for the host, and the shop client. Every flow is an operation of it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/constanten.h"
#include "dialogs/KVA_Form_Download.h"
#include "session/ansi_text255.h"
#include "session/download_abschluss.h"
#include "shop/shop_records.h"

namespace kva::shop {
class TMarktdatenClient;
}
namespace kva::dialogs {
class TForm_AuswahlFehlenderDaten;
}
namespace kva::hostdb {
class TDmBasis;
class Tdm_datenbanken;
class Tdm_datenbanken_bexo;
} // namespace kva::hostdb
namespace kva::ui {
class TForm_Progress;
}

namespace kva::session {

class ZeilenIds;

// Which of the two data modules the session's database operations go through.
enum class Datenmodul {
    Bexo,  // Tdm_datenbanken_bexo: factor calls
    Ravix, // Tdm_datenbanken: map and download calls
};

class TKVA_Class {
public:
    // Map and download calls: every field empty, no log line.
    TKVA_Class();
    // Factor calls: stores the host's arguments and logs them (the database password masked).
    TKVA_Class(const std::string& Datenbank, const std::string& DBNutzer, const std::string& DBPW,
               const std::string& IDAuftrag, const std::string& IDVerfahren,
               const std::string& Dokumentenpfad, const std::string& TempPfad,
               const std::string& SV_Art, const std::string& Modul, const std::string& IDGebaeude,
               const std::string& Marktdatenserver, const std::string& Benutzer,
               const std::string& Passwort, bool DatenAnzeigen, bool ProgressWindow,
               bool KaufmeldungAnzeigen);
    ~TKVA_Class();
    TKVA_Class(const TKVA_Class&) = delete;
    TKVA_Class& operator=(const TKVA_Class&) = delete;

    // Connects the database, creates the shop client, checks the shop and the login and, with an
    // order id, reads the object's address. True or a KvaError with the user's message.
    bool ConnectToKVA(const std::string& Datenbank, const std::string& DBUser,
                      const std::string& DBPasswort, const std::string& Benutzer,
                      const std::string& Passwort, const std::string& Modul,
                      const std::string& IDAuftrag, const std::string& Marktdatenserver,
                      bool zeigeFehler);
    // Frees the shop client and a still open factor data module; errors are swallowed.
    void Destroy();

    bool verbindeDatenbank();
    bool erzeugeMarktdatenClient();
    void getProxyEinstellungen();

    // The flows of the exported calls.
    void ablaufFaktoren();
    bool Objektdaten_ermitteln();

    // The steps of the factor flow. Each input step and the purchase return true to go on; on
    // false the notice is in RP_LabelText and, where the user is to read it, in MessageText.
    void Ablauf_starten();
    bool Sachwertfaktordaten_ermitteln();
    bool Vergleichsmietendaten_ermitteln();
    bool LZS_ermitteln();
    bool Gewerbedaten_ermitteln();
    bool VergleichspreisETW_ermitteln();
    // The attributes of the picked shop service, from the fields the input step filled.
    bool Attribute_zuweisen();
    bool Daten_kaufen(bool DatenAnzeigen);
    bool Kauf_durchfuehren();
    // Opens the file with the program the system associates with it.
    void oeffnePDF(const std::string& Pfad);
    std::string findeProgramm(const std::string& Pfad);
    shop::ByteArray getStadtplan();
    bool ablaufGeocoding(const std::string& suchAdresse, bool qualitaetungenau);
    bool ablaufKaufeKartenprodukte();
    bool ablaufDownloadRechnungen();
    // Downloads the products the shop has ready; a repeat after a cut-off answer takes over the
    // interrupted run's window (DownloadForm) and shows and frees it.
    void checkForDownloads(bool Messagezeigen, bool Dialoganzeigen, bool Responseabgeschnitten,
                           std::unique_ptr<dialogs::TKVA_Form_Download> DownloadForm = nullptr);
    bool Downloadwiederholen();

    // Steps of the map flows.
    bool kaufeKartenprodukte(shop::dienstleistungWSListe& produkte);
    void vermerkeKaufOhneAntwort(const shop::dienstleistungWSListe& produkte);
    bool doDownload(const std::string& IDAuftrag, const std::string& transaktionsID,
                    const std::string& zugriffslogID, const std::string& serviceID,
                    const std::string& Anzahlinfo);
    // The fingerprint of the session's address (MD5, 32 upper-case hexadecimal digits).
    std::string adressHash() const;
    // Postal code, blank, place, then with a street ",", trenner, street, and blank, number.
    std::string geocodingSuchtext(const std::string& trenner) const;

    // Steps shared by several flows.
    // The shop's terms: true when unchanged or accepted, false when the user rejected them.
    bool checkAGBs();
    // The online valuation of the factor flow: the object's identifier at the shop (stored per
    // procedure, building, order and service code), its description, and the valuation window
    // with the PDF and the three market values afterwards.
    bool getOBSObjektkennung();
    bool getOBSDaten();
    std::optional<std::string> obsFesthalten(const std::function<bool()>& schreiben,
                                             const char* schritt);
    bool OBS_Bewertung(AnsiText255& Meldung);
    bool legePdfAb(const std::string& pfad);

    Datenmodul datenmodul() const { return datenmodul_; }

    std::shared_ptr<shop::dienstleistungWS> Dienstleistung;
    shop::dienstleistungWSListe Dienstleistungen;
    std::string P_DB;
    std::string P_IDV;
    std::string P_Art;
    std::string P_EMAIL;
    std::string P_PW;
    std::string P_PDF;
    std::string P_IDG;
    std::string P_KVA;
    std::string P_DBUSER;
    std::string P_DBPASSWORT;
    std::string P_TEMP;
    bool P_DatenAnzeigen = false;
    bool P_PROGRESSWINDOW = false;
    bool P_KaufmeldungAnzeigen = false;
    bool P_zeigeFehler = false;
    std::string OP_PLZ, OP_Ort, OP_Strasse, OP_HNR;
    std::string OP_Hash;
    std::string OP_V_Ausstattung;
    std::string OP_S_Objektart, OP_S_Anbauart;
    std::string OP_S_VorlSachwert;
    std::string OP_SV_abgfreierBodenwert;
    std::string OP_V_Baujahr;
    std::string OP_L_GND, OP_L_RND, OP_L_AnzahlWG, OP_L_GAnteil, OP_L_Wohnflaeche,
        OP_L_Wohnflaeche_W;
    std::string OP_OBS_Baujahr, OP_OBS_Wohnflaeche, OP_OBS_Grundstuecksflaeche, OP_OBS_Objektart,
        OP_OBS_Erbbaurecht, OP_OBS_Objektkennung, OP_OBS_URL;
    std::string OP_SV_NHKModell;
    std::string OP_L_Gewerbeflaeche, OP_L_Reinertragsanteilgewerbeprozent;
    double OP_Lat = 0.0, OP_Lon = 0.0;
    std::int32_t OP_Qualitaet = 0;
    std::int32_t OP_NehmeStandort = 0;
    std::string OP_VP_Bodenwert, OP_VP_Geschosslage, OP_VP_AnzahlWohneinheiten, OP_VP_Ausstattung,
        OP_VP_Wohnflaeche, OP_VP_Sondernutzungsrechtgarten, OP_VP_Aufzug, OP_VP_Baujahr,
        OP_VP_Modernisierung;
    double OP_Sachwertfaktor = 0.0, OP_Vergleichsmiete = 0.0, OP_Liegenschaftszinssatz = 0.0,
           OP_VergleichspreisETW = 0.0;
    std::string RP_MaxStd, RP_MaxAufrufe, RP_AufrufeToDo;
    AnsiText255 RP_LabelText;
    double RP_Ergebnis = 0.0, RP_Kaufpreis = 0.0;
    std::string MessageText;
    bool VergleichsmieteUeberschreiben = false;
    std::unique_ptr<shop::TMarktdatenClient> MarktdatenClient;
    std::string P_ID;
    std::string Path_To_Gutachten;
    std::string P_MNR;
    std::string P_ProxyAktiv, P_ProxyServer, P_ProxyPort;

private:
    void kartenproduktAnzeigen(ui::TForm_Progress& fortschritt);
    bool downloadsBestaetigt(const DownloadObjektListe& kandidaten);
    // Report folder, row and download of one product; false when the folder is unreachable.
    bool ladeInFenster(DownloadObjekt& produkt, const std::string& zaehler,
                       dialogs::TKVA_Form_Download& fenster, ZeilenIds& ids);

    // The client as erzeugeMarktdatenClient and ConnectToKVA create it.
    std::unique_ptr<shop::TMarktdatenClient> erzeugeClient();
    // The shop's verdict on the login; Offline when the shop did not answer (logged), which
    // says nothing about the login.
    enum class Loginpruefung { Bekannt, Unbekannt, Offline };
    Loginpruefung pruefeAnmeldung();
    // Tdm_datenbanken_bexo of the factor call; a KvaError when there is none.
    hostdb::Tdm_datenbanken_bexo& modulB();
    // Tdm_datenbanken, whose routines the factor flows also need: in factor calls it is created
    // and connected with the call's login at its first use and closed by schliesseModulA.
    hostdb::Tdm_datenbanken& modulA();
    void schliesseModulA();
    // Sets the label and copies it to MessageText, the box shown at the flow's end.
    void Hinweis(const std::string& text);
    // Appends a line to the label (cut to its 255 characters).
    void HinweisAnhaengen(const std::string& text);
    // The value field of the service being retrieved (null for an unknown code).
    double* wertfeld();
    // The three free-call counters from element 0 of the shop's answer.
    void setzeZaehler();
    bool Vergleichsmiete_Bexo();
    // Writes the value into the job database (where the service and the user's choice ask for
    // it); a refused write raises its DbError.
    void schreibeWertZurueck();
    // The receipt of the purchase: the path it was stored at (empty when none was), and whether
    // it is in place, stored and, where the service asks for it, registered.
    struct Nachweis {
        std::string pfad;
        bool vollstaendig = false;
    };
    Nachweis speichereNachweis();
    // The write-back and receipt after the purchase step, committed before anything is
    // reported; the receipt to open (empty: none). Raises Fehlschlag when the value could not be
    // written or the shop sent none.
    std::string schreibeKaufZurueck();
    // Before the buying call: the host's ids the write-back needs are numbers, its rows exist
    // and are locked for this call; raises Fehlschlag (nothing bought) otherwise.
    void pruefeSchreibziel();

    // The answers of the missing-data dialog stored for this order, procedure, building and
    // service.
    struct GespeicherteAntworten {
        std::string Anbauart, Ausstattung, Objektart, Anzahl_WG, Gewerbeanteil;
    };
    std::optional<GespeicherteAntworten> gespeicherteAntworten();
    // Puts the stored classification (building type, fittings, object type) into the dialog.
    static void trageEin(dialogs::TForm_AuswahlFehlenderDaten& dialog,
                         const GespeicherteAntworten& gespeichert);
    // The missing-data dialog in mode Art for the session's service and cost model.
    std::unique_ptr<dialogs::TForm_AuswahlFehlenderDaten> frage(int Art);
    // Stores the dialog's answers; without units the units and share go in empty.
    void speichereAntworten(const dialogs::TForm_AuswahlFehlenderDaten& dialog, bool mitEinheiten);
    // The land value of the procedure; false leaves the notice.
    bool Bodenwert_ermitteln(hostdb::TDmBasis& modul, std::string& Bodenwert, const char* notice);

    Datenmodul datenmodul_ = Datenmodul::Ravix;
    bool modulAGeoeffnet_ = false;
    // A purchase was made in this call; with the text of its answer when that held no value.
    bool gekauft_ = false;
    std::optional<std::string> kaufOhneWert_;
    DatenbankDownloadAbschluss downloadAbschluss_;
};

} // namespace kva::session
