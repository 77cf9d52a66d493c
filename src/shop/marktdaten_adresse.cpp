// TMarktdatenClient: address, location and the services offered there.
#include <exception>
#include <functional>

#include "logging/nxLogging.h"
#include "shop/UnitMarktdatenClient.h"

namespace kva::shop {

namespace {

// A location list of this many services makes the location the basis of the offer.
constexpr std::size_t kStandortMindestanzahl = 5;

// The list must not be empty, since front() is taken unchecked. A service without coordinates
// counts as quality 0.
int qualitaetDesErsten(const dienstleistungWSListe& liste) {
    const auto& koordinaten = liste.front()->coordinatesWS;
    return koordinaten ? koordinaten->qualitaet : 0;
}

} // namespace

// Puts a new object in place of the old one instead of changing it, so a location or service that
// still holds the earlier address keeps its values.
void TMarktdatenClient::ersetzeAdresse(const std::string& Plz, const std::string& Ort,
                                       const std::string& Strasse, const std::string& Hausnummer) {
    auto neu = std::make_shared<adresseWS>();
    neu->postleitzahl = Plz;
    neu->ort = Ort;
    neu->strasse = Strasse;
    neu->hausnummer = Hausnummer;
    Adresse = std::move(neu);
}

void TMarktdatenClient::logAdresseFehlt(const std::string& Plz, const std::string& Ort,
                                        const std::string& Strasse,
                                        const std::string& Hausnummer) const {
    log::error("setAdresse, PLZ: " + Plz + "  ORT: " + Ort + "  STRASSE: " + Strasse +
               "  HNR: " + Hausnummer);
}

// Replaces the address without asking the shop, so the service lists stay as they are.
bool TMarktdatenClient::setonlyAdresse(const std::string& Plz, const std::string& Ort,
                                       const std::string& Strasse, const std::string& Hausnummer) {
    ersetzeAdresse(Plz, Ort, Strasse, Hausnummer);
    return true;
}

// Common frame of both setAdresse forms: abfrage returns true when it has settled the matter
// itself, and false to let dienstleistungenZuAdresse decide, where an empty list means not found.
// The address is replaced first because the queries read it from Adresse.
bool TMarktdatenClient::abfrageZurAdresse(const std::string& Plz, const std::string& Ort,
                                          const std::string& Strasse, const std::string& Hausnummer,
                                          const std::function<bool()>& abfrage) {
    ersetzeAdresse(Plz, Ort, Strasse, Hausnummer);
    // For this client type the new address is enough: no query runs and the result is true.
    if (Benutzerdaten && Benutzerdaten->clientTyp == clientTyp::TOLVERN_BEXO) {
        return true;
    }
    try {
        if (abfrage()) {
            return true;
        }
    } catch (const std::exception& e) {
        // Logged here with the address for context, then passed on, so the caller still has to
        // handle the exception.
        log::error(std::string("setAdresse: ") + e.what());
        logAdresseFehlt(Plz, Ort, Strasse, Hausnummer);
        throw;
    }
    const bool gefunden = !dienstleistungenZuAdresse.empty();
    if (!gefunden) {
        logAdresseFehlt(Plz, Ort, Strasse, Hausnummer);
    }
    return gefunden;
}

bool TMarktdatenClient::setAdresse(const std::string& Plz, const std::string& Ort,
                                   const std::string& Strasse, const std::string& Hausnummer) {
    // The false is no failure; it makes abfrageZurAdresse judge by the list just fetched.
    return abfrageZurAdresse(Plz, Ort, Strasse, Hausnummer, [this] {
        dienstleistungenZuAdresse = webShop().dienstleistungenFuerAdresse(Benutzerdaten, Adresse);
        return false;
    });
}

// Asks the shop for the services at Standort, which must be set before. Five services make the
// location the basis and clear qualiungenau; with four the result is false and qualiungenau is
// set.
bool TMarktdatenClient::standortReichtAus() {
    dienstleistungenZuStandort = webShop().dienstleistungenFuerStandort(Benutzerdaten, Standort);
    if (dienstleistungenZuStandort.size() >= kStandortMindestanzahl) {
        qualiungenau = false;
        standortdienstleistung = true;
        return true;
    }
    qualiungenau = true;
    return false;
}

bool TMarktdatenClient::setAdresse(const std::string& Plz, const std::string& Ort,
                                   const std::string& Strasse, const std::string& Hausnummer,
                                   double Lat, double Lon, int Qualitaet, int Nehmestandort) {
    // True when the location alone settles the offer.
    return abfrageZurAdresse(Plz, Ort, Strasse, Hausnummer, [&] {
        // A coordinate of exactly 0.0 stands for "not given", so both must differ from it before
        // the location is tried ahead of the address.
        if (Lat != 0.0 && Lon != 0.0) {
            setStandort(Lat, Lon, Qualitaet);
            if (standortReichtAus()) {
                return true;
            }
        }
        dienstleistungenZuAdresse = webShop().dienstleistungenFuerAdresse(Benutzerdaten, Adresse);
        // The size test comes first and also keeps qualitaetDesErsten from an empty list. With two
        // services, the first of quality 1, Nehmestandort 0 only marks the result as imprecise,
        // while 1 turns to the location.
        if (dienstleistungenZuAdresse.size() >= 2 &&
            qualitaetDesErsten(dienstleistungenZuAdresse) > 0) {
            if (Nehmestandort != 1) {
                qualiungenau = true;
            } else if (Lat != 0.0) {
                setStandort(Lat, Lon, Qualitaet);
                // Called for the list and flags it sets. Its result is not needed, because the
                // address list has at least two entries here and setAdresse therefore returns
                // true.
                standortReichtAus();
            }
        }
        return false;
    });
}

// Koordinaten and the position in Standort share one object, so a change through one shows in the
// other. The location takes the address current at this moment, so Adresse has to be set first.
void TMarktdatenClient::setStandort(double Lat, double Lon, int Qualitaet) {
    auto koordinaten = std::make_shared<coordinatesWS>();
    koordinaten->lat = Lat;
    koordinaten->lon = Lon;
    koordinaten->qualitaet = Qualitaet;
    Koordinaten = koordinaten;
    auto standort = std::make_shared<standortWS>();
    standort->adresseWS = Adresse;
    standort->position = std::move(koordinaten);
    Standort = std::move(standort);
}

std::shared_ptr<coordinatesWS> TMarktdatenClient::getKoordinaten() const {
    return Standort ? Standort->position : nullptr;
}

// Asks the shop anew on each call and leaves dienstleistungenZuStandort unchanged.
dienstleistungWSListe TMarktdatenClient::getDienstleistungenListeStandort() {
    return webShop().dienstleistungenFuerStandort(Benutzerdaten, Standort);
}

// Searches the services last fetched for the address. The loop runs on after a match, so with two
// entries of the same idservice both are added to the purchase and the later one becomes current
// and is returned. Without a match the result is null and the current service stays.
std::shared_ptr<dienstleistungWS>
TMarktdatenClient::addDienstleistung(const std::string& DienstleistungName) {
    std::shared_ptr<dienstleistungWS> gefunden;
    for (const auto& dienstleistung : dienstleistungenZuAdresse) {
        if (dienstleistung->idservice != DienstleistungName) {
            continue;
        }
        dienstleistung->adresseWS = Adresse;
        dienstleistungenZuKaufen.push_back(dienstleistung);
        aktuelleDienstleistung = dienstleistung;
        gefunden = dienstleistung;
    }
    return gefunden;
}

// Adds to the service chosen last by addDienstleistung; without one it returns false before asking
// the shop for the attribute's ID.
bool TMarktdatenClient::addAttribut(const std::string& Name, const std::string& Wert) {
    if (!aktuelleDienstleistung) {
        return false;
    }
    auto attribut = std::make_shared<attributWS>();
    attribut->cID = webShop().getIDAttribut(Benutzerdaten, Name);
    attribut->cName = Name;
    attribut->cValue = Wert;
    aktuelleDienstleistung->attributeWS.push_back(std::move(attribut));
    return true;
}

// Checks the current service with the address it was given in addDienstleistung, which may differ
// from Adresse if that was replaced since.
status TMarktdatenClient::datenVorhanden() {
    try {
        if (!aktuelleDienstleistung) {
            return status::FEHLER;
        }
        return webShop().ueberpruefeDienstleistung(Benutzerdaten, aktuelleDienstleistung->adresseWS,
                                                   aktuelleDienstleistung,
                                                   aktuelleDienstleistung->attributeWS);
    } catch (const std::exception&) {
        // The callers treat FEHLER as "cannot tell"; the shop's text adds nothing for them.
        return status::FEHLER;
    }
}

} // namespace kva::shop
