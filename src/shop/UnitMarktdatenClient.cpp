#include "shop/UnitMarktdatenClient.h"

#include <exception>

#include "common/error.h"
#include "logging/nxLogging.h"
#include "shop/marktdaten_fortschritt.h"
#include "shop/soap_transport.h"
#include "ui/backend.h"

namespace kva::shop {

namespace {

void zeigeFehler(const std::exception& e) {
    ui::showMessage(ui::MessageKind::Error, "Korvana", std::string("Fehler: ") + e.what());
}

} // namespace

TMarktdatenClient::TMarktdatenClient(bool ShowProgress, const std::string& eMail,
                                     const std::string& passwort, const std::string& wsdlUrl,
                                     const std::string& Namespace, const std::string& localpart,
                                     const std::string& ProxyAktiv, const std::string& ProxyServer,
                                     const std::string& ProxyPort) {
    // The addresses come from the configuration file or the built-in base address.
    (void)wsdlUrl;
    (void)Namespace;
    (void)localpart;
    // The proxy address must be in the transport's options before CreateWebShopProxy receives it.
    // After an exception the members not yet reached stay null, which is what bereit() and
    // webShop() test.
    try {
        Fortschrittsanzeige fortschritt(ShowProgress, "Marktdaten werden ermittelt...");
        RIO = std::make_shared<HttpTransport>();
        // Only the exact text "1" turns the proxy on; server "proxy" and port "3128" then give
        // "proxy:3128".
        if (ProxyAktiv == "1") {
            RIO->options.proxy = ProxyServer + ":" + ProxyPort;
        }
        WebShop = CreateWebShopProxy(true, "", RIO);
        setBenutzerdaten(eMail, passwort);
        hashMapPDF.clear();
    } catch (const std::exception& e) {
        zeigeFehler(e);
    }
}

std::unique_ptr<TMarktdatenClient>
TMarktdatenClient::create(bool ShowProgress, const std::string& eMail, const std::string& passwort,
                          const std::string& wsdlUrl, const std::string& Namespace,
                          const std::string& localpart, const std::string& ProxyAktiv,
                          const std::string& ProxyServer, const std::string& ProxyPort) {
    return std::make_unique<TMarktdatenClient>(ShowProgress, eMail, passwort, wsdlUrl, Namespace,
                                               localpart, ProxyAktiv, ProxyServer, ProxyPort);
}

TMarktdatenClient::~TMarktdatenClient() = default;

// The throwing counterpart of bereit(), for calls that have no neutral result to fall back on.
WebShopAbrechnungWS& TMarktdatenClient::webShop() const {
    if (!WebShop || !Benutzerdaten) {
        throw KvaError("Die Verbindung zum Marktdatenshop wurde nicht aufgebaut.");
    }
    return *WebShop;
}

// Reuses an existing record, so holders of the shared pointer see the new login. It also sets the
// client type back from Bexo.
void TMarktdatenClient::setBenutzerdaten(const std::string& eMail, const std::string& passwort) {
    if (!Benutzerdaten) {
        Benutzerdaten = std::make_shared<benutzerdatenWS>();
    }
    Benutzerdaten->benutzerkennung = eMail;
    Benutzerdaten->passwort = passwort;
    Benutzerdaten->clientTyp = clientTyp::TOLVERN_SOFTWARE;
}

// Dereferences the credentials unchecked, so callers test bereit() first.
void TMarktdatenClient::setzeClientTypBexo() {
    Benutzerdaten->clientTyp = clientTyp::TOLVERN_BEXO;
}

std::string TMarktdatenClient::GetVersion() {
    return webShop().getVersion();
}

bool TMarktdatenClient::isUserValid() {
    if (!bereit()) {
        return false;
    }
    // Handlers are tried in order, so the one for transport failures has to stand before the
    // general one, which would turn them into false.
    try {
        return WebShop->isUserValid(Benutzerdaten);
    } catch (const TransportError&) {
        // Without an answer there is no verdict on the login; the caller decides what to say.
        throw;
    } catch (const std::exception& e) {
        log::error(e.what());
        return false;
    }
}

bool TMarktdatenClient::isUserValidBexo() {
    if (!bereit()) {
        return false;
    }
    try {
        setzeClientTypBexo();
        return WebShop->isUserValidBexo(Benutzerdaten);
    } catch (const TransportError&) {
        // As isUserValid: an unanswered check says nothing about the login.
        throw;
    } catch (const std::exception& e) {
        log::error(e.what());
        return false;
    }
}

// An empty text means that the client was incomplete or the call failed, unless the shop itself
// answered with one.
std::string
TMarktdatenClient::clearSession(const std::shared_ptr<benutzerdatenWS>& benutzerdatenWS) {
    // The session always belongs to the client's own credentials.
    (void)benutzerdatenWS;
    if (!bereit()) {
        return {};
    }
    try {
        return WebShop->clearSession(Benutzerdaten);
    } catch (const std::exception& e) {
        log::error(e.what());
        return {};
    }
}

void TMarktdatenClient::Clearid() {
    clearSession(Benutzerdaten);
}

} // namespace kva::shop
