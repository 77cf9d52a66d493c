/*
 * Sets up a session: it takes over the caller's values, connects the job database, builds the shop
 * client and checks the login. The steps share their data through the P_ members, so these must be
 * filled before any helper runs. ConnectToKVA reports a failed step as a KvaError, while
 * erzeugeMarktdatenClient builds just the client and answers with a bool.
 */
#include <exception>

#include "common/error.h"
#include "hostdb/dm_datenbank.h"
#include "hostdb/dm_datenbank_bexo.h"
#include "logging/nxLogging.h"
#include "session/KVA_Class.h"
#include "session/meldungen.h"
#include "shop/UnitMarktdatenClient.h"
#include "shop/shop_settings.h"
#include "shop/soap_transport.h"

namespace kva::session {

// Returns true or throws; values and connections set before a throw stay in place.
bool TKVA_Class::ConnectToKVA(const std::string& Datenbank, const std::string& DBUser,
                              const std::string& DBPasswort, const std::string& Benutzer,
                              const std::string& Passwort, const std::string& Modul,
                              const std::string& IDAuftrag, const std::string& Marktdatenserver,
                              bool zeigeFehler) {
    P_KVA = Marktdatenserver;
    P_DB = Datenbank;
    P_DBUSER = DBUser;
    P_DBPASSWORT = DBPasswort;
    P_ID = IDAuftrag;
    P_EMAIL = Benutzer;
    P_PW = Passwort;
    P_MNR = Modul;
    P_zeigeFehler = zeigeFehler;

    // Needs P_MNR, which picks the registry key, and must precede erzeugeClient, which hands the
    // proxy values to the client's constructor.
    getProxyEinstellungen();
    if (!verbindeDatenbank()) {
        throw KvaError(kKeineDatenbank);
    }
    MarktdatenClient = erzeugeClient();
    // Two failures surface here: the marker text means the shop is offline, and a client that was
    // built incompletely throws its own KvaError from GetVersion.
    if (MarktdatenClient->GetVersion() == "ABRECHNUNGSSERVICE_NICHT_ERREICHBAR") {
        throw KvaError(kShopOffline);
    }
    switch (pruefeAnmeldung()) {
    case Loginpruefung::Bekannt:
        break;
    case Loginpruefung::Unbekannt:
        throw KvaError(kAnmeldungUnbekannt);
    case Loginpruefung::Offline:
        throw KvaError(kShopOffline);
    }
    // Without an order there is no object to read, so a checked login is enough.
    if (P_ID.empty()) {
        return true;
    }
    if (!Objektdaten_ermitteln()) {
        throw KvaError(RP_LabelText.text());
    }
    return true;
}

// Keeps three outcomes apart, since a plain bool could not tell a rejected login from a shop that
// gave no answer.
TKVA_Class::Loginpruefung TKVA_Class::pruefeAnmeldung() {
    try {
        return MarktdatenClient->isUserValid() ? Loginpruefung::Bekannt : Loginpruefung::Unbekannt;
    } catch (const shop::TransportError& e) {
        // The shop did not answer: the user hears that the shop is offline rather than that
        // the login data are wrong.
        log::error("isUserValid", e.what());
        return Loginpruefung::Offline;
    }
}

// The module follows datenmodul_, not P_MNR; false covers both a missing module and a refused
// connection.
bool TKVA_Class::verbindeDatenbank() {
    hostdb::TDmBasis* modul = nullptr;
    if (datenmodul_ == Datenmodul::Bexo) {
        modul = hostdb::dm_datenbanken_bexo().get();
    } else {
        modul = hostdb::dm_datenbanken().get();
    }
    // Without the module of its call there is nothing to connect.
    if (modul == nullptr) {
        return false;
    }
    return modul->Connect_Ravix(P_DB, P_DBUSER, P_DBPASSWORT);
}

std::unique_ptr<shop::TMarktdatenClient> TKVA_Class::erzeugeClient() {
    const std::string wsdlUrl = P_KVA.empty() ? std::string(shop::kBuiltInBaseAddress) +
                                                    shop::kServicePath + shop::kWsdlSuffix
                                              : P_KVA;
    auto client = shop::TMarktdatenClient::create(false, P_EMAIL, P_PW, wsdlUrl,
                                                  shop::kServiceNamespace, shop::kServiceName,
                                                  P_ProxyAktiv, P_ProxyServer, P_ProxyPort);
    // The client stores this bare pointer to a session member, so it must not be used after the
    // session is gone.
    if (datenmodul_ == Datenmodul::Ravix) {
        client->setDownloadAbschluss(&downloadAbschluss_);
    }
    return client;
}

// Replaces the current client only if building the new one succeeds; otherwise the old one stays.
bool TKVA_Class::erzeugeMarktdatenClient() {
    try {
        MarktdatenClient = erzeugeClient();
        return true;
    } catch (const std::exception& e) {
        log::error("erzeugeMarktdatenClient", e.what());
        return false;
    }
}

} // namespace kva::session
