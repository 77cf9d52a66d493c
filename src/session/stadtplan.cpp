// The city-map preview of the object's address.
#include <exception>

#include "common/error.h"
#include "logging/nxLogging.h"
#include "session/KVA_Class.h"
#include "shop/UnitMarktdatenClient.h"

namespace kva::session {

// Returns the image bytes, or an empty array when there is no client or a step fails; callers get
// no exception derived from std::exception.
shop::ByteArray TKVA_Class::getStadtplan() {
    shop::ByteArray bild;
    if (!MarktdatenClient) {
        return bild;
    }
    try {
        MarktdatenClient->setonlyAdresse(OP_PLZ, OP_Ort, OP_Strasse, OP_HNR);
        std::shared_ptr<shop::kartenWS> karte;
        // Latitude 0.0 stands for "no coordinates", whatever the longitude holds; the request then
        // carries no location of its own.
        if (OP_Lat != 0.0) {
            auto standort = std::make_shared<shop::standortWS>();
            standort->position = std::make_shared<shop::coordinatesWS>(
                shop::coordinatesWS{OP_Lat, OP_Lon, OP_Qualitaet});
            karte = MarktdatenClient->getStadtplan(standort);
        } else {
            karte = MarktdatenClient->getStadtplan();
        }
        if (!karte) {
            // Both throws end in the handler below, which logs them like a failed call and leaves
            // bild empty.
            throw KvaError("Kartenobjekt nil");
        }
        if (karte->status != shop::status::OK) {
            throw KvaError("Status nicht OK");
        }
        bild = karte->ergebnis.value_or(shop::ByteArray{});
    } catch (const std::exception& e) {
        log::error(e.what());
    }
    return bild;
}

} // namespace kva::session
