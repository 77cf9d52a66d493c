#pragma once
// TMarktdatenClient: the one user of the shop's SOAP service. It keeps the shop credentials, the
// current address and location, the services the shop offers there, the service being bought
// with its attributes and a cache of receipt PDFs; it turns shop calls into plain results, logs
// failures, and writes receipt PDFs into folders the caller names.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "common/constanten.h"
#include "shop/WebShopAbrechnungWSService.h"
#include "shop/marktdaten_download_abschluss.h"

namespace kva::shop {

// The answer of the receipt operations when no PDF was stored.
inline constexpr const char* kKeinePdfDatei = "KEINE_PDF_DATEI_GESPEICHERT";

// A purchase whose answer was lost: the shop may have booked it, so buying again could charge
// twice. It names no transport words, so it is never taken for an unreachable shop.
inline constexpr const char* kKaufAntwortVerloren =
    "Die Verbindung zum Shop ist während Ihrer Bestellung abgebrochen, bevor seine Antwort "
    "ankam. Der Shop hat den Kauf möglicherweise bereits gebucht.\r\nBitte bestellen Sie nicht "
    "einfach erneut: Ein gebuchter Kauf wird beim nächsten Abruf als bereits gekauft erkannt. "
    "Wenden Sie sich im Zweifel an den Support.";

class TMarktdatenClient {
public:
    // create: never fails; an error is shown as "Fehler: " and its text, and the client stays
    // as far as it was built (later calls then fail through their guards). wsdlUrl, Namespace
    // and localpart do not take part: the addresses come from the configuration.
    TMarktdatenClient(bool ShowProgress, const std::string& eMail, const std::string& passwort,
                      const std::string& wsdlUrl, const std::string& Namespace,
                      const std::string& localpart, const std::string& ProxyAktiv,
                      const std::string& ProxyServer, const std::string& ProxyPort);
    static std::unique_ptr<TMarktdatenClient>
    create(bool ShowProgress, const std::string& eMail, const std::string& passwort,
           const std::string& wsdlUrl, const std::string& Namespace, const std::string& localpart,
           const std::string& ProxyAktiv, const std::string& ProxyServer,
           const std::string& ProxyPort);
    ~TMarktdatenClient();
    TMarktdatenClient(const TMarktdatenClient&) = delete;
    TMarktdatenClient& operator=(const TMarktdatenClient&) = delete;

    // Lifecycle and login. isUserValid and isUserValidBexo pass a transport failure on
    // (TransportError); any other failure is logged and counts as false.
    void setBenutzerdaten(const std::string& eMail, const std::string& passwort);
    std::string GetVersion();
    bool isUserValid();
    bool isUserValidBexo();
    std::string clearSession(const std::shared_ptr<benutzerdatenWS>& benutzerdatenWS);
    void Clearid();

    // Address, location and services
    bool setonlyAdresse(const std::string& Plz, const std::string& Ort, const std::string& Strasse,
                        const std::string& Hausnummer);
    bool setAdresse(const std::string& Plz, const std::string& Ort, const std::string& Strasse,
                    const std::string& Hausnummer);
    bool setAdresse(const std::string& Plz, const std::string& Ort, const std::string& Strasse,
                    const std::string& Hausnummer, double Lat, double Lon, int Qualitaet,
                    int Nehmestandort);
    void setStandort(double Lat, double Lon, int Qualitaet);
    std::shared_ptr<adresseWS> getAdresse() const { return Adresse; }
    std::shared_ptr<coordinatesWS> getKoordinaten() const;
    dienstleistungWSListe getDienstleistungenListeStandort();
    std::shared_ptr<dienstleistungWS> addDienstleistung(const std::string& DienstleistungName);
    bool addAttribut(const std::string& Name, const std::string& Wert);
    status datenVorhanden();

    // Purchase and receipts
    void getGekaufteDaten(dienstleistungWSListe& DienstleistungsArray);
    dienstleistungWSListe dienstleistungenKaufen(dienstleistungWSListe& DienstleistungsArray);
    void reset();
    // Returns the name the file was written under (see receipt_file_name.h), or the marker.
    std::string SpeicherPDFdatei(const std::string& Verzeichnis, const std::string& Dateiname);
    ByteArray getPDFNachweis(const std::string& transaktionsID, const std::string& zugriffslogID,
                             bool daten);

    // Online valuation and host Bexo
    std::shared_ptr<stringStatusWS> GetTolvernSoftwareUid();
    std::shared_ptr<stringStatusWS> SpeicherPDFBewertungVNX(const std::string& Verzeichnis,
                                                            const std::string& Dateiname,
                                                            const std::string& tolvernSoftwareUid);
    std::shared_ptr<stringStatusWS>
    GetVornixURLByTolvernSoftwareUid(const std::string& tolvernSoftwareUid);
    std::shared_ptr<stringStatusWS>
    GetVornixErgebnisParameter(const std::string& tolvernSoftwareUid,
                               vornixParameterName parameterName);
    std::shared_ptr<stringStatusWS> GetVergleichsmieteBexo(const std::string& Baujahr,
                                                           const std::string& Ausstattung,
                                                           const std::string& Bodenrichtwert);

    // Maps and downloads
    std::shared_ptr<kartenWS> getStadtplan();
    std::shared_ptr<kartenWS> getStadtplan(const std::shared_ptr<standortWS>& StandortW);
    std::string getGeocodingURL(const std::string& suchAdresse);
    std::shared_ptr<standortWS> getGeocodingResult();
    // ergebnisDatei, when given, follows the decoded "ergebnis" as it arrives (a file it is
    // written to meanwhile).
    std::shared_ptr<kartenWS> getErgebnis(const std::string& transaktionsID,
                                          const std::string& zugriffslogID,
                                          const std::string& angefragteDaten,
                                          Base64Follower* ergebnisDatei = nullptr);
    DownloadObjektListe getAvailableDownloads(const DownloadObjektListe& Produkte,
                                              bool Meldungausgeben);
    // Where cancelled products are marked finished (the session wires the data module).
    void setDownloadAbschluss(DownloadAbschluss* abschluss) { downloadAbschluss_ = abschluss; }

    dienstleistungWSListe dienstleistungenZuAdresse;
    dienstleistungWSListe dienstleistungenZuStandort;
    dienstleistungWSListe dienstleistungenZuKaufen;
    bool qualiungenau = false;
    bool standortdienstleistung = false;

private:
    // Guard: both the proxy and the credentials exist.
    bool bereit() const { return WebShop && Benutzerdaten; }
    // The proxy for operations without a guard; an incompletely built client raises KvaError.
    WebShopAbrechnungWS& webShop() const;
    std::string ladePDFNachweis(const std::string& transaktionsCode,
                                const std::string& idZugriffsLog);
    void ersetzeAdresse(const std::string& Plz, const std::string& Ort, const std::string& Strasse,
                        const std::string& Hausnummer);
    void logAdresseFehlt(const std::string& Plz, const std::string& Ort, const std::string& Strasse,
                         const std::string& Hausnummer) const;
    // Sends a location query for Standort; true when the list it gives holds 5 or more services.
    bool standortReichtAus();
    // The address step both forms of setAdresse share: the address record, the Bexo shortcut,
    // the shop query (true: the location settled the offer) and the logging of a failure.
    bool abfrageZurAdresse(const std::string& Plz, const std::string& Ort,
                           const std::string& Strasse, const std::string& Hausnummer,
                           const std::function<bool()>& abfrage);
    void setzeClientTypBexo();

    std::shared_ptr<HttpTransport> RIO;
    std::unique_ptr<WebShopAbrechnungWS> WebShop;
    std::shared_ptr<benutzerdatenWS> Benutzerdaten;
    std::shared_ptr<adresseWS> Adresse;
    std::shared_ptr<standortWS> Standort;
    std::shared_ptr<coordinatesWS> Koordinaten;
    std::shared_ptr<dienstleistungWS> aktuelleDienstleistung;
    std::map<std::string, ByteArray> hashMapPDF;
    DownloadAbschluss* downloadAbschluss_ = nullptr;
};

} // namespace kva::shop
