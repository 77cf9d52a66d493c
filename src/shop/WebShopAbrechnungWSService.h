#pragma once
// The shop's SOAP service WebShopAbrechnungWSService as this system sees it: the records, the
// HTTP transport and the proxy of port type WebShopAbrechnungWS with one method per operation.
// Every method blocks until the shop answered. Failures raise KvaError: a transport failure with
// the transport's text followed by " - URL:<endpoint> - SOAPAction:\"\"", a SOAP fault with its
// fault string, an answer that cannot be read with a German description.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "ports/http.h"
#include "shop/shop_enums.h"
#include "shop/shop_records.h"

namespace kva::shop {

class Base64Follower;
struct Base64Following;
class FieldWriter;
class SoapReader;

// The HTTP transport the proxy sends through. Its options hold the proxy ("host:port", empty
// for the system's settings), the time-outs and the size limit; the shop client sets the proxy.
// Its exchanges share one HTTP session, so the calls of one client reuse one connection.
class HttpTransport {
public:
    // The options of every request to the shop's site (webHttpOptions): the time-outs, the
    // answer limit and the extra trusted authorities of "kva_config.ini".
    HttpTransport();
    explicit HttpTransport(platform::HttpOptions options);
    virtual ~HttpTransport();
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    // Sends one exchange with the current options.
    virtual std::unique_ptr<platform::HttpResponse> send(const platform::HttpRequest& request);

    platform::HttpOptions options;

private:
    std::unique_ptr<platform::HttpSession> session_;
};

class WebShopAbrechnungWS {
public:
    // address is the service description's address (useWsdl) or the endpoint itself.
    WebShopAbrechnungWS(bool useWsdl, std::string address,
                        std::shared_ptr<HttpTransport> transport);

    // The endpoint requests go to; with a service description it is known after the first call.
    const std::string& endpoint() const { return endpoint_; }
    HttpTransport& transport() const { return *transport_; }

    using Bd = std::shared_ptr<benutzerdatenWS>;

    std::string getVersion();
    std::string getVornixUid(const Bd& bd, const std::string& zugriffsLogId);
    ByteArray setVornixPDFBewertung(const std::string& uid,
                                    const std::optional<ByteArray>& pdfDatei,
                                    const std::string& bewertungsUID, bool sendePDFNachweis);
    ByteArray getPdfNachweisByObjektkennung(const Bd& bd, const std::string& objektkennung);
    dienstleistungWSListe getGekaufteDaten(const Bd& bd,
                                           const dienstleistungWSListe& dienstleistungenWS);
    std::shared_ptr<stringStatusWS> getTolvernSoftwareUid(const Bd& bd);
    // ergebnisDatei, when given, follows the decoded "ergebnis" as it arrives.
    std::shared_ptr<kartenWS> getErgebnis(const Bd& bd, const std::string& transaktionsID,
                                          const std::string& zugriffsLogID,
                                          const std::string& angefragteDaten,
                                          Base64Follower* ergebnisDatei = nullptr);
    // The port type's second form: the same operation without angefragteDaten.
    std::shared_ptr<kartenWS> getErgebnis(const Bd& bd, const std::string& transaktionsID,
                                          const std::string& zugriffsLogID);
    std::string clearSession(const Bd& bd);
    std::shared_ptr<kartenWS> getStadtplan(const Bd& bd,
                                           const std::shared_ptr<standortWS>& standortWS);
    std::shared_ptr<vornixRueckgabeparameterWS>
    getVornixBewertungsparameter(const std::string& uid);
    std::shared_ptr<byteArrayStatusWS>
    getPdfNachweisByTolvernSoftwareUid(const Bd& bd, const std::string& tolvernSoftwareUid);
    std::shared_ptr<stringStatusWS>
    getVornixURLByTolvernSoftwareUid(const Bd& bd, const std::string& tolvernSoftwareUid);
    std::shared_ptr<stringStatusWS>
    getVornixErgebnisParameter(const Bd& bd, const std::string& tolvernSoftwareUid,
                               vornixParameterName parameterName);
    status setVornixErgebnisParameter(const std::string& korvanaUid,
                                      vornixParameterName parameterName,
                                      const std::string& parameterValue,
                                      const std::string& vornixUid);
    bool isUserValidBexo(const Bd& bd);
    std::shared_ptr<stringStatusWS>
    getVergleichsmieteBexo(const Bd& bd, const std::shared_ptr<adresseWS>& adresseWS,
                           const std::string& baujahr, const std::string& ausstattung,
                           const std::string& bodenrichtwert);
    dienstleistungenFuerStandortResponse
    dienstleistungenFuerStandort(const Bd& bd, const std::shared_ptr<standortWS>& standortWS);
    bool isUserValid(const Bd& bd);
    std::string mietrechnerStandardAbruf(const Bd& bd, const std::shared_ptr<adresseWS>& adresseWS,
                                         const std::string& baujahr, const std::string& ausstattung,
                                         const std::string& bodenrichtwert);
    std::string getIDAttribut(const Bd& bd, const std::string& attributName);
    void erzeugeUndVersendeEinzelnachweis(const Bd& bd, const std::string& transaktionsID);
    status
    ueberpruefeDienstleistungStandort(const Bd& bd, const std::shared_ptr<standortWS>& standortWS,
                                      const std::shared_ptr<dienstleistungWS>& dienstleistungWS,
                                      const Array_Of_attributWS& attributeWS);
    dienstleistungWSListe dienstleistungenFuerAdresse(const Bd& bd,
                                                      const std::shared_ptr<adresseWS>& adresseWS);
    status ueberpruefeDienstleistung(const Bd& bd, const std::shared_ptr<adresseWS>& adresseWS,
                                     const std::shared_ptr<dienstleistungWS>& dienstleistungWS,
                                     const Array_Of_attributWS& attributeWS);
    dienstleistungWSListe
    ueberpruefeGutscheinCodes(const Bd& bd, const dienstleistungWSListe& dienstleistungenWS);
    dienstleistungWSListe dienstleistungenKaufen(const Bd& bd,
                                                 const dienstleistungWSListe& dienstleistungenWS);
    ByteArray getPdfNachweis(const Bd& bd, const std::string& transaktionsID,
                             const std::string& zugriffsLogID, bool daten);
    std::string getGeocodingURL(const Bd& bd, const std::string& suchAdresse);
    std::shared_ptr<standortWS> getGeocodingResult(const Bd& bd);

private:
    // Whether the shop may receive the request more than once: a purchase must not.
    enum class Anfrage { Wiederholbar, Kauf };

    template <typename Result>
    Result call(const char* operation, const std::function<void(FieldWriter&)>& writeParameters,
                Anfrage art = Anfrage::Wiederholbar, const Base64Following* following = nullptr);
    // Sends the request of operation and hands the answer's "...Response" element to read. A
    // purchase whose answer did not come whole, or came with status 200 but could not be read,
    // raises KaufAntwortVerloren: the shop may have booked it.
    void exchange(const char* operation, const std::function<void(FieldWriter&)>& writeParameters,
                  const std::function<void(SoapReader&)>& readResponse, Anfrage art,
                  const Base64Following* following = nullptr);
    const std::string& resolveEndpoint();

    bool useWsdl_;
    std::string address_;
    std::string endpoint_;
    std::shared_ptr<HttpTransport> transport_;
};

// A proxy of the port type bound to transport (a new one when transport is empty). An empty
// address becomes the service description's address (useWsdl) or the endpoint address, both
// formed from the configured base address.
std::unique_ptr<WebShopAbrechnungWS> CreateWebShopProxy(bool useWsdl, const std::string& address,
                                                        std::shared_ptr<HttpTransport> transport);

} // namespace kva::shop
