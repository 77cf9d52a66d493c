// The map-product shop: the products offered for the object, the product window, the purchase.
#include <exception>

#include "common/error.h"
#include "common/text.h"
#include "dialogs/KVA_Form_Main.h"
#include "logging/nxLogging.h"
#include "ports/crypto.h"
#include "session/KVA_Class.h"
#include "session/berichtsordner.h"
#include "session/karten_meldungen.h"
#include "session/kartenfenster_sitzung.h"
#include "shop/UnitMarktdatenClient.h"
#include "shop/soap_transport.h"
#include "ui/backend.h"
#include "ui/progress_window.h"

namespace kva::session {
namespace {

// Every character outside 7-bit ASCII becomes "?", so that each character is one byte.
std::string alsAscii(const std::string& utf8) {
    // Works on UTF-16 units: "Köln" becomes "K?ln". A character made of two units gets its "?"
    // from the first half, while the second half is skipped, so it also counts as one byte.
    std::string ascii;
    for (const char16_t c : text::utf8ToUtf16(utf8)) {
        if (c >= 0xDC00 && c <= 0xDFFF) {
            continue; // the second half of a character already written as "?"
        }
        ascii += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return ascii;
}

// Besides map products, a service is let through by its exact name; either kind needs the status
// OK.
bool istAngeboten(const shop::dienstleistungWS& d) {
    return (d.istKartenprodukt || d.name_.value_or("") == "Grundbuchauszug") &&
           d.status == shop::status::OK;
}

} // namespace

// The four parts are trimmed and joined without a separator, as in "12345K?lnRingstr.7". The
// result is stored with the order and compared with OP_Hash, so any change to the trimming, the
// sequence or the replacement character gives an unchanged address a different hash.
std::string TKVA_Class::adressHash() const {
    return platform::md5Hex(alsAscii(text::trim(OP_PLZ) + text::trim(OP_Ort) +
                                     text::trim(OP_Strasse) + text::trim(OP_HNR)));
}

// Returns false on every path, even after a purchase; failures leave as exceptions. The progress
// window lives here so that it is closed whichever way kartenproduktAnzeigen ends.
bool TKVA_Class::ablaufKaufeKartenprodukte() {
    if (!MarktdatenClient) {
        return false;
    }
    ui::TForm_Progress fortschritt;
    try {
        if (checkAGBs()) {
            kartenproduktAnzeigen(fortschritt);
        }
    } catch (...) {
        fortschritt.Close();
        throw;
    }
    fortschritt.Close();
    return false;
}

// Sends the address to the shop, lets the user fix the position if the shop finds it too vague,
// then offers the matching products and loads what was bought. Returning early means the user
// declined or the geocoding brought no new address.
void TKVA_Class::kartenproduktAnzeigen(ui::TForm_Progress& fortschritt) {
    shop::TMarktdatenClient& client = *MarktdatenClient;
    hostdb::Tdm_datenbanken& modul = kartenmodul();
    fortschritt.s_Text = "Abrufen der verfügbaren Produkte ...";
    client.Clearid();
    fortschritt.Show();
    fortschritt.Form_Aktivieren();
    const std::string hash = adressHash();
    // An unchanged hash means that the address is still the one the stored hash was made from, so
    // the stored location is used; otherwise the shop works from the address.
    OP_NehmeStandort = hash == OP_Hash ? 1 : 0;
    if (!client.setAdresse(OP_PLZ, OP_Ort, OP_Strasse, OP_HNR, OP_Lat, OP_Lon, OP_Qualitaet,
                           OP_NehmeStandort)) {
        throw KvaError(geokodierungsFehler(80));
    }
    if (client.qualiungenau) {
        // The progress window is hidden before each dialog and shown again only when more shop
        // calls follow.
        fortschritt.Hide();
        if (ui::showMessage(ui::MessageKind::Question, "Bestätigung",
                            "Für die angegebene Adresse sind keine Kartenprodukte verfügbar.\r\n"
                            "Möchten sie die Adresse über die Positionsmarkierung festlegen?",
                            ui::MessageButtons::YesNo) != ui::ModalResult::Yes) {
            return;
        }
        // True makes ablaufGeocoding search for exactly this text, which has no blank after the
        // comma.
        if (!ablaufGeocoding(geocodingSuchtext(""), true)) {
            return;
        }
        fortschritt.Show();
        // Has to run between the geocoding and setStandort: the geocoding hands the new position
        // only to the module, while setStandort reads OP_Lat and OP_Lon. On failure the reason is
        // taken from the notice text.
        if (!Objektdaten_ermitteln()) {
            throw KvaError(RP_LabelText.text());
        }
        // Stores the hash computed before the geocoding, that is, of the address as it was
        // entered.
        modul.setHash(P_ID, hash);
        client.setStandort(OP_Lat, OP_Lon, OP_Qualitaet);
        // This flag selects the list by location below and later makes kaufeKartenprodukte attach
        // the coordinates to each product.
        client.standortdienstleistung = true;
    }
    shop::dienstleistungWSListe dienste;
    if (OP_NehmeStandort == 1 || client.standortdienstleistung) {
        client.Clearid();
        dienste = client.getDienstleistungenListeStandort();
    } else {
        dienste = client.dienstleistungenZuAdresse;
    }
    shop::dienstleistungWSListe angeboten;
    for (const auto& d : dienste) {
        if (d && istAngeboten(*d)) {
            angeboten.push_back(d);
        }
    }
    if (angeboten.empty()) {
        throw KvaError(keineKartenprodukte());
    }
    modul.GetKonfigDatei();
    KartenfensterSitzung sitzung(*this, modul);
    dialogs::TKVA_Form_Main fenster(1, &sitzung, modul.KonfigUrl);
    fenster.setProdukte(angeboten);
    fortschritt.Hide();
    if (fenster.ShowModal() == ui::ModalResult::OK) {
        // The user has just bought these products, so the downloads start without the overview and
        // its question.
        checkForDownloads(false, false, false);
    }
}

// The shop may have booked the products: ordering them again for this order asks first.
void TKVA_Class::vermerkeKaufOhneAntwort(const shop::dienstleistungWSListe& produkte) {
    std::vector<std::string> services;
    for (const auto& produkt : produkte) {
        services.push_back(produkt->idservice.value_or(""));
    }
    // Errors are only logged, because the caller still has to show the user that the shop's answer
    // was lost; an exception from here would prevent that message.
    try {
        kartenmodul().vermerkeKaufOhneAntwort(P_ID, services);
    } catch (const std::exception& e) {
        log::error("vermerkeKaufOhneAntwort", e.what());
    }
}

// On success the list is replaced by the shop's answer, which carries the ids needed for recording
// and download. On failure the caller keeps its own list. Errors are shown and logged here, and an
// empty answer gives false without a message.
bool TKVA_Class::kaufeKartenprodukte(shop::dienstleistungWSListe& produkte) {
    if (!MarktdatenClient) {
        return false;
    }
    try {
        shop::TMarktdatenClient& client = *MarktdatenClient;
        client.reset();
        // The entries are shared pointers, so address and coordinates are written into the
        // caller's products and stay there even if the purchase fails.
        for (const auto& produkt : produkte) {
            produkt->adresseWS = client.getAdresse();
            if (client.standortdienstleistung) {
                produkt->coordinatesWS = client.getKoordinaten();
            }
        }
        shop::dienstleistungWSListe antwort = client.dienstleistungenKaufen(produkte);
        if (antwort.empty()) {
            return false;
        }
        produkte = std::move(antwort);
        return true;
    } catch (const shop::KaufAntwortVerloren& e) {
        // A lost answer has its own handler ahead of the general one because the purchase may have
        // gone through; the note is made before the message box, so it does not depend on the user
        // closing it.
        vermerkeKaufOhneAntwort(produkte);
        ui::showMessage(ui::MessageKind::Error, "Fehler",
                        std::string("Folgender Fehler ist aufgetreten: ") + e.what());
        log::error(e.what());
        return false;
    } catch (const std::exception& e) {
        ui::showMessage(ui::MessageKind::Error, "Fehler",
                        std::string("Folgender Fehler ist aufgetreten: ") + e.what());
        log::error(e.what());
        return false;
    }
}

} // namespace kva::session
