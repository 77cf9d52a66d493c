/*
 * Keeps one constant table from record type to field list and hands out pointers into it. Request
 * checking compares a record's children with this field order, and answer writing emits fields in
 * the same order, so moving a field changes both what is accepted and what is sent. A field type
 * that is itself a key of the table leads to a nested record; one without an entry, such as status
 * or clientTyp, counts as a simple value.
 */
#include "record_schemas.h"

#include <map>

namespace shopsim {
namespace {

const std::map<std::string, Schema>& schemas() {
    // The order within a record matters, the order of the records does not. The kClientSide fields
    // close dienstleistungWS, so a request may carry them after istKartenprodukt, while
    // renderRecord leaves them out of answers. A required field missing from the scenario is still
    // written: coordinatesWS without lon gets a lon of 0.
    static const std::map<std::string, Schema> all = {
        {"attributWS",
         {{"cID", "string", false},
          {"cName", "string", false},
          {"cTyp", "string", false},
          {"cValue", "string", false}}},
        {"adresseWS",
         {{"land", "string", false},
          {"bundesland", "string", false},
          {"kgs", "string", false},
          {"landkreis", "string", false},
          {"postleitzahl", "string", false},
          {"ort", "string", false},
          {"strasse", "string", false},
          {"hausnummer", "string", false}}},
        {"coordinatesWS",
         {{"lat", "double", true}, {"lon", "double", true}, {"qualitaet", "int", true}}},
        {"standortWS", {{"adresseWS", "adresseWS", false}, {"position", "coordinatesWS", false}}},
        {"stringStatusWS", {{"stringValue", "string", false}, {"statusValue", "status", false}}},
        {"byteArrayStatusWS",
         {{"byteArrayValue", "base64Binary", false}, {"statusValue", "status", false}}},
        {"kartenWS",
         {{"status", "status", false},
          {"aktualitaet", "string", false},
          {"ergebnis", "base64Binary", false},
          {"report", "base64Binary", false}}},
        {"dienstleistungWS",
         {{"idservice", "string", false},
          {"preis", "string", false},
          {"name", "string", false},
          {"attributeWS", "list:attributWS", false},
          {"adresseWS", "adresseWS", false},
          {"coordinatesWS", "coordinatesWS", false},
          {"status", "status", false},
          {"ergebnis", "string", false},
          {"gutscheinCode", "string", false},
          {"gutscheinValid", "boolean", true},
          {"objektkennung", "string", false},
          {"tolvernSoftwareUid", "string", false},
          {"idZugriffsLog", "string", false},
          {"transaktionsCode", "string", false},
          {"erlaubeKostenloseAbrufeDiffStunden", "int", true},
          {"erlaubeKostenloseAbrufeAnzahl", "int", true},
          {"anzahlOffenerKostenloserAbrufe", "int", true},
          {"zeitBisAblaufOffenerKostenloserAbrufe", "string", false},
          {"beschreibung", "string", false},
          {"propertiesKeyword", "string", false},
          {"configUrl", "string", false},
          {"istKartenprodukt", "boolean", true},
          {"dateiname", kClientSide, false},
          {"ergebnisstring", kClientSide, false}}},
        {"benutzerdatenWS",
         {{"benutzerkennung", "string", false},
          {"passwort", "string", false},
          {"encryptedPasswort", "boolean", true},
          {"clientTyp", "clientTyp", false}}},
    };
    return all;
}

} // namespace

const Schema* schemaOf(const std::string& type) {
    // The result points into the static table, so it stays valid between calls. A "list:" type has
    // no entry; callers strip the prefix before they look up the record.
    const auto found = schemas().find(type);
    return found == schemas().end() ? nullptr : &found->second;
}

} // namespace shopsim
