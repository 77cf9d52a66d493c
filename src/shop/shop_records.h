#pragma once
// The records that travel between this system and the shop. An optional field is present exactly
// when it has a value (also an empty one); only present fields are sent. Nested records and list
// items are shared, because the shop client hangs one address or service into several places.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shop/byte_array.h"
#include "shop/shop_enums.h"

namespace kva::shop {

using OptionalText = std::optional<std::string>;

struct benutzerdatenWS {
    OptionalText benutzerkennung;
    OptionalText passwort;
    bool encryptedPasswort = false;
    std::optional<shop::clientTyp> clientTyp;
};

struct attributWS {
    OptionalText cID;
    OptionalText cName;
    OptionalText cTyp;
    OptionalText cValue;
};

struct adresseWS {
    OptionalText land;
    OptionalText bundesland;
    OptionalText kgs;
    OptionalText landkreis;
    OptionalText postleitzahl;
    OptionalText ort;
    OptionalText strasse;
    OptionalText hausnummer;
};

struct coordinatesWS {
    double lat = 0.0;
    double lon = 0.0;
    int qualitaet = 0;
};

struct standortWS {
    std::shared_ptr<shop::adresseWS> adresseWS;
    std::shared_ptr<coordinatesWS> position;
};

using Array_Of_attributWS = std::vector<std::shared_ptr<attributWS>>;

class dienstleistungWS {
public:
    OptionalText idservice;
    OptionalText preis;
    OptionalText name_; // travels as "name"
    Array_Of_attributWS attributeWS;
    std::shared_ptr<shop::adresseWS> adresseWS;
    std::shared_ptr<shop::coordinatesWS> coordinatesWS;
    std::optional<shop::status> status;
    OptionalText gutscheinCode;
    bool gutscheinValid = false;
    OptionalText objektkennung;
    OptionalText tolvernSoftwareUid;
    OptionalText idZugriffsLog;
    OptionalText transaktionsCode;
    int erlaubeKostenloseAbrufeDiffStunden = 0;
    int erlaubeKostenloseAbrufeAnzahl = 0;
    int anzahlOffenerKostenloserAbrufe = 0;
    OptionalText zeitBisAblaufOffenerKostenloserAbrufe;
    OptionalText beschreibung;
    OptionalText propertiesKeyword;
    OptionalText configUrl;
    bool istKartenprodukt = false;
    // Kept by the client only; sent after istKartenprodukt, never expected in an answer.
    std::string dateiname;
    std::string ergebnisstring;

    // The text of the bought result (any XML content, kept as its text); empty when absent.
    const OptionalText& ergebnis() const { return ergebnis_; }
    // Stores the result and derives ergebnisstring: the received text when it reads as a number
    // in the user's number format once "." became ","; unchanged otherwise; empty when absent.
    void setErgebnis(OptionalText value);

private:
    OptionalText ergebnis_;
};

using dienstleistungWSListe = std::vector<std::shared_ptr<dienstleistungWS>>;
using dienstleistungenFuerStandortResponse = dienstleistungWSListe;

struct stringStatusWS {
    OptionalText stringValue;
    std::optional<status> statusValue;
};

struct byteArrayStatusWS {
    std::optional<ByteArray> byteArrayValue;
    std::optional<status> statusValue;
};

struct kartenWS {
    std::optional<shop::status> status;
    OptionalText aktualitaet;
    std::optional<ByteArray> ergebnis;
    std::optional<ByteArray> report;
};

struct vornixRueckgabeparameterWS {
    std::optional<shop::status> status;
    std::shared_ptr<adresseWS> adresse;
    OptionalText objektart;
    OptionalText nutzungsart;
    bool erbbaurecht = false;
    OptionalText baujahr;
    OptionalText wohnflaeche;
    OptionalText grundstuecksflaeche;
    OptionalText bewertungsUID;
    OptionalText vornixBenutzername;
    OptionalText vornixPasswort;
    OptionalText vornixMandantenkennung;
};

} // namespace kva::shop
