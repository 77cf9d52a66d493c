// TMarktdatenClient: city maps, geocoding, results of bought products and the download check.
#include <exception>

#include "common/error.h"
#include "logging/nxLogging.h"
#include "shop/UnitMarktdatenClient.h"
#include "shop/marktdaten_fortschritt.h"

namespace kva::shop {

// Wraps the client's own Adresse in a new standortWS and passes it to the overload below, which
// makes the call and handles its errors.
std::shared_ptr<kartenWS> TMarktdatenClient::getStadtplan() {
    if (!bereit() || !Adresse) {
        return nullptr;
    }
    auto standort = std::make_shared<standortWS>();
    standort->adresseWS = Adresse;
    return getStadtplan(standort);
}

std::shared_ptr<kartenWS>
TMarktdatenClient::getStadtplan(const std::shared_ptr<standortWS>& StandortW) {
    if (!bereit() || !StandortW) {
        return nullptr;
    }
    try {
        // Replaces the address in the caller's own record, which stays changed after the call; the
        // rest of the record is sent as it came.
        StandortW->adresseWS = Adresse;
        return WebShop->getStadtplan(Benutzerdaten, StandortW);
    } catch (const std::exception& e) {
        log::error(e.what());
        return nullptr;
    }
}

std::string TMarktdatenClient::getGeocodingURL(const std::string& suchAdresse) {
    if (!bereit() || suchAdresse.empty()) {
        return {};
    }
    try {
        return WebShop->getGeocodingURL(Benutzerdaten, suchAdresse);
    } catch (const std::exception& e) {
        log::error(e.what());
        return {};
    }
}

std::shared_ptr<standortWS> TMarktdatenClient::getGeocodingResult() {
    if (!bereit()) {
        return nullptr;
    }
    try {
        return WebShop->getGeocodingResult(Benutzerdaten);
    } catch (const std::exception& e) {
        log::error(e.what());
        return nullptr;
    }
}

std::shared_ptr<kartenWS> TMarktdatenClient::getErgebnis(const std::string& transaktionsID,
                                                         const std::string& zugriffslogID,
                                                         const std::string& angefragteDaten,
                                                         Base64Follower* ergebnisDatei) {
    return webShop().getErgebnis(Benutzerdaten, transaktionsID, zugriffslogID, angefragteDaten,
                                 ergebnisDatei);
}

// Asks for the "STATUS" of one product after the other and returns those answered with OK or
// DATEN_VORHANDEN, in the order of Produkte. Of three products answered OK, STORNIERT and
// DATEN_VORHANDEN, the first and the third come back. Exceptions are not caught here: they end the
// loop, and the list gathered so far is lost.
DownloadObjektListe TMarktdatenClient::getAvailableDownloads(const DownloadObjektListe& Produkte,
                                                             bool Meldungausgeben) {
    DownloadObjektListe verfuegbar;
    if (!bereit()) {
        return verfuegbar;
    }
    // Lives until the method is left, so the window also closes when a call in the loop throws.
    Fortschrittsanzeige fortschritt(Meldungausgeben, "Prüfe auf vorhandene Downloads...");
    for (const auto& produkt : Produkte) {
        // The query needs both ids; a product lacking either is left out without a call.
        if (produkt.transaktionsID.empty() || produkt.zugriffslogID.empty()) {
            continue;
        }
        const auto karte = WebShop->getErgebnis(Benutzerdaten, produkt.transaktionsID,
                                                produkt.zugriffslogID, "STATUS");
        // A record without status tells nothing about the product: skipped like "no data".
        if (!karte || !karte->status) {
            continue;
        }
        switch (*karte->status) {
        case status::STORNIERT:
            // A cancelled product is reported as finished instead of being offered. Without a
            // wired downloadAbschluss_ that cannot be recorded, so the whole check stops.
            if (!downloadAbschluss_) {
                throw NotBuiltError("setDownloadAbgeschlossen");
            }
            downloadAbschluss_->setDownloadAbgeschlossen(produkt.transaktionsID,
                                                         produkt.zugriffslogID);
            break;
        case status::OK:
        case status::DATEN_VORHANDEN:
            verfuegbar.push_back(produkt);
            break;
        default:
            break;
        }
    }
    return verfuegbar;
}

} // namespace kva::shop
