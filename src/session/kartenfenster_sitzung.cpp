/*
 * Passes the map window's requests on to the two objects behind it: purchases and delivery status
 * go to the session and its shop client, while order checks, storage and names go to the database
 * module. The order number is added here from P_ID, so the window never has to know it. Apart from
 * the two references the class keeps no state.
 */
#include "session/kartenfenster_sitzung.h"

#include "common/error.h"
#include "shop/UnitMarktdatenClient.h"

namespace kva::session {

bool KartenfensterSitzung::CheckDoppelbestellungen(const std::string& idservice) {
    return modul_.CheckDoppelbestellungen(kva_.P_ID, idservice);
}

bool KartenfensterSitzung::kaufeKartenprodukte(shop::dienstleistungWSListe& produkte) {
    return kva_.kaufeKartenprodukte(produkte);
}

std::shared_ptr<shop::kartenWS>
KartenfensterSitzung::lieferstatus(const shop::dienstleistungWS& produkt) {
    // A missing client throws here, because an empty pointer could not tell the window why there
    // is no status; the purchase call returns false in the same case.
    if (!kva_.MarktdatenClient) {
        throw KvaError("Keine Verbindung zum Korvanaportal.");
    }
    return kva_.MarktdatenClient->getErgebnis(produkt.transaktionsCode.value_or(""),
                                              produkt.idZugriffsLog.value_or(""), "STATUS");
}

void KartenfensterSitzung::insertGekaufteProdukte(const shop::dienstleistungWSListe& kauf) {
    std::vector<hostdb::GekauftesProdukt> produkte;
    // Every entry must point to a product. Codes the shop did not send are stored as empty text,
    // not skipped.
    for (const auto& d : kauf) {
        produkte.push_back({d->idservice.value_or(""), d->transaktionsCode.value_or(""),
                            d->idZugriffsLog.value_or("")});
    }
    modul_.insertGekaufteProdukte(kva_.P_ID, produkte);
}

std::string KartenfensterSitzung::getProduktName(const std::string& serviceID) {
    return hostdb::Tdm_datenbanken::getProduktName(serviceID);
}

std::string KartenfensterSitzung::getAktenzeichen(const std::string& IDAuftrag) {
    return modul_.getAktenzeichen(IDAuftrag);
}

} // namespace kva::session
