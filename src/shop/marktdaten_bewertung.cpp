// TMarktdatenClient: the online valuation and the comparable rent of host Bexo.
#include <exception>
#include <functional>

#include "logging/nxLogging.h"
#include "shop/UnitMarktdatenClient.h"

namespace kva::shop {

namespace {

std::shared_ptr<stringStatusWS> fehlerRecord() {
    auto record = std::make_shared<stringStatusWS>();
    record->statusValue = status::FEHLER;
    return record;
}

// A shop call whose failure is logged and becomes a record with status FEHLER.
std::shared_ptr<stringStatusWS>
geloggtOderFehler(const std::function<std::shared_ptr<stringStatusWS>()>& aufruf) {
    try {
        auto antwort = aufruf();
        return antwort ? antwort : fehlerRecord();
    } catch (const std::exception& e) {
        log::error(e.what());
        return fehlerRecord();
    }
}

} // namespace

std::shared_ptr<stringStatusWS> TMarktdatenClient::GetTolvernSoftwareUid() {
    if (!bereit()) {
        return nullptr;
    }
    try {
        return WebShop->getTolvernSoftwareUid(Benutzerdaten);
    } catch (const std::exception&) {
        // The caller asks for a new id in that case; the failure itself is not worth a line.
        return fehlerRecord();
    }
}

std::shared_ptr<stringStatusWS>
TMarktdatenClient::GetVornixURLByTolvernSoftwareUid(const std::string& tolvernSoftwareUid) {
    if (!bereit() || tolvernSoftwareUid.empty()) {
        return fehlerRecord();
    }
    return geloggtOderFehler([&] {
        return WebShop->getVornixURLByTolvernSoftwareUid(Benutzerdaten, tolvernSoftwareUid);
    });
}

std::shared_ptr<stringStatusWS>
TMarktdatenClient::GetVornixErgebnisParameter(const std::string& tolvernSoftwareUid,
                                              vornixParameterName parameterName) {
    if (!bereit() || tolvernSoftwareUid.empty()) {
        return fehlerRecord();
    }
    return geloggtOderFehler([&] {
        return WebShop->getVornixErgebnisParameter(Benutzerdaten, tolvernSoftwareUid,
                                                   parameterName);
    });
}

std::shared_ptr<stringStatusWS> TMarktdatenClient::GetVergleichsmieteBexo(
    const std::string& Baujahr, const std::string& Ausstattung, const std::string& Bodenrichtwert) {
    if (!bereit() || Baujahr.empty() || Ausstattung.empty() || Bodenrichtwert.empty()) {
        return fehlerRecord();
    }
    return geloggtOderFehler([&] {
        setzeClientTypBexo();
        return WebShop->getVergleichsmieteBexo(Benutzerdaten, Adresse, Baujahr, Ausstattung,
                                               Bodenrichtwert);
    });
}

} // namespace kva::shop
