// Geocoding: the user fixes the object's position on the shop's page; the address and position
// the shop then reports become the order's new address and location.
#include "common/error.h"
#include "common/text.h"
#include "dialogs/KVA_Form_Main.h"
#include "session/KVA_Class.h"
#include "session/berichtsordner.h"
#include "session/karten_meldungen.h"
#include "shop/UnitMarktdatenClient.h"

namespace kva::session {

// The separator stands only between the comma and the street: with " " the result is "12345
// Musterstadt, Ringstr. 7", with "" it is "12345 Musterstadt,Ringstr. 7".
std::string TKVA_Class::geocodingSuchtext(const std::string& trenner) const {
    // Without a street the house number follows the place after one blank.
    if (OP_Strasse.empty()) {
        return OP_PLZ + " " + OP_Ort + " " + OP_HNR;
    }
    return OP_PLZ + " " + OP_Ort + "," + trenner + OP_Strasse + " " + OP_HNR;
}

// True means the module accepted the new address for the order; false also covers a missing client
// and a cancelled window. The OP_ fields are not changed here, so a caller that needs the new
// position must have them filled again.
bool TKVA_Class::ablaufGeocoding(const std::string& suchAdresse, bool qualitaetungenau) {
    if (!MarktdatenClient) {
        return false;
    }
    // With qualitaetungenau the caller's text is used as it is. Otherwise suchAdresse is ignored
    // and the text is built from the object's fields; trimming removes the blank left behind when
    // the house number is empty.
    const std::string suchtext =
        qualitaetungenau ? suchAdresse : text::trim(geocodingSuchtext(" "));
    const std::string antwort = MarktdatenClient->getGeocodingURL(suchtext);
    hostdb::Tdm_datenbanken& modul = kartenmodul();
    modul.GetKonfigDatei();
    const std::string adresse = modul.KonfigUrl + antwort;
    if (adresse.empty()) {
        throw KvaError(geokodierungsFehler(50));
    }
    {
        // The block ends the window's life before the shop is asked for the result.
        dialogs::TKVA_Form_Main fenster(3, nullptr, modul.KonfigUrl);
        fenster.setKonfigURL(adresse);
        if (fenster.ShowModal() != ui::ModalResult::OK) {
            return false;
        }
    }
    // The chosen position comes from the shop, not from the window, so this call only makes sense
    // after the user has confirmed.
    const auto standort = MarktdatenClient->getGeocodingResult();
    if (!standort) {
        throw KvaError(geokodierungsFehler(40));
    }
    if (!standort->adresseWS) {
        throw KvaError(geokodierungsFehler(30));
    }
    // Address and position are both optional in the answer and are checked before they are
    // dereferenced below.
    if (!standort->position) {
        throw KvaError("Der Standort des Korvanaportals enthält keine Position.");
    }
    const shop::adresseWS& a = *standort->adresseWS;
    const shop::coordinatesWS& p = *standort->position;
    const std::string hausnummer = a.hausnummer.value_or("");
    // The house number is passed twice, once as part of the street ("Ringstr. 7") and once on its
    // own ("7").
    return modul.setNeueAdresse(P_ID, a.postleitzahl.value_or(""), a.ort.value_or(""),
                                a.strasse.value_or("") + " " + hausnummer, hausnummer, p.lat, p.lon,
                                p.qualitaet, 1);
}

} // namespace kva::session
