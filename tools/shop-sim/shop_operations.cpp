/*
 * Turns one parsed SOAP request into the answer sent back, taking its content from the scenario
 * and falling back to built-in defaults. answer() is the way in: it checks the login, lets
 * result() choose a JSON value and the name of its type, and has both rendered into an envelope.
 * Purchases can be remembered, so that a later question about the same service is answered
 * differently. The mutex is taken in answer() alone; the helpers that count, remember or look up
 * purchases rely on it being held already.
 */
#include "shop_operations.h"

#include <cctype>

#include "soap_answer.h"

namespace shopsim {

namespace {

// Scenario answers above this size are kept after the first request.
constexpr std::size_t kCacheThreshold = 1 << 20;

// Bytes outside letters, digits and "-_.~" become %XX, so a space gives "%20" and a UTF-8 "ü" (C3
// BC) gives "%C3%BC". The loop variable must be unsigned: a negative char would be invalid for
// isalnum and would index outside hex.
std::string urlEncode(const std::string& text) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += {'%', hex[c >> 4], hex[c & 15]};
        }
    }
    return out;
}

// A field the request left out stays out of the echo, too. Json keeps insertion order, so the
// order of this list is the order of the fields in the result.
Json serviceEcho(const XmlNode& service) {
    Json echo = Json::object();
    for (const char* field : {"idservice", "preis", "name"}) {
        if (service.child(field)) {
            echo[field] = service.childText(field);
        }
    }
    return echo;
}

// Replaces whole values, without merging nested objects. A key already in target keeps its
// position and a new one goes to the end.
void overlay(Json& target, const Json& values) {
    for (const auto& [key, value] : values.items()) {
        target[key] = value;
    }
}

} // namespace

ShopOperations::ShopOperations(Json scenario, std::string baseUrl)
    : scenario_(std::move(scenario)), baseUrl_(std::move(baseUrl)) {}

std::string ShopOperations::serviceNamespace() const {
    return setting("namespace", "http://ws.korvana.example/").get<std::string>();
}

// The contains check is needed because the const operator[] must not be used with a missing key.
// The fallback applies only when the key is absent; a key set to null counts as set.
Json ShopOperations::setting(const char* key, Json fallback) const {
    return scenario_.contains(key) ? scenario_[key] : fallback;
}

// Without "users" every login passes, whereas an empty list rejects every one. The first entry
// matching both name and password decides; its "bexo" flag matters only if bexo is asked for, and
// counts as true when missing.
bool ShopOperations::credentialsValid(const XmlNode& bd, bool bexo) const {
    if (!scenario_.contains("users")) {
        return true;
    }
    for (const auto& user : scenario_["users"]) {
        if (user.value("benutzerkennung", "") == bd.childText("benutzerkennung") &&
            user.value("passwort", "") == bd.childText("passwort")) {
            return !bexo || user.value("bexo", true);
        }
    }
    return false;
}

// An entry for the exact postcode wins over "*", and with neither the list is empty. The setting
// has to be an object, since value() throws on other JSON types.
Json ShopOperations::servicesFor(const char* key, const XmlNode* adresse) const {
    const Json table = setting(key, Json::object());
    const std::string plz = adresse ? adresse->childText("postleitzahl") : std::string();
    if (table.contains(plz)) {
        return table[plz];
    }
    return table.value("*", Json::array());
}

// An array in the scenario is the complete answer, whatever was asked. An object is looked up by
// idservice, and each requested service gets one entry, built in layers where the later one wins.
Json ShopOperations::bought(const XmlNode& request) {
    const Json table = setting("gekaufteDaten", Json::object());
    if (table.is_array()) {
        return table;
    }
    Json list = Json::array();
    for (const XmlNode* service : request.all("dienstleistungenWS")) {
        Json answer = serviceEcho(*service);
        answer["status"] = "KEINE_DATEN";
        const std::string id = service->childText("idservice");
        if (table.contains(id)) {
            overlay(answer, table[id]);
        }
        // Laid on last, so a remembered purchase overrides both the default status and the
        // scenario's entry.
        if (const auto gekauft = remembered_.find(id); gekauft != remembered_.end()) {
            overlay(answer, gekauft->second);
        }
        list.push_back(answer);
    }
    return list;
}

// The number rises per service, not per request: if the last was 4, a request with two services
// yields T5/Z5 and T6/Z6. The scenario's entry is applied afterwards and may replace these codes.
Json ShopOperations::purchase(const XmlNode& request) {
    const Json table = setting("kaufen", Json::object());
    Json list = Json::array();
    for (const XmlNode* service : request.all("dienstleistungenWS")) {
        const int number = ++purchases_;
        Json answer = serviceEcho(*service);
        answer["status"] = "OK";
        answer["transaktionsCode"] = "T" + std::to_string(number);
        answer["idZugriffsLog"] = "Z" + std::to_string(number);
        const std::string id = service->childText("idservice");
        if (table.contains(id)) {
            overlay(answer, table[id]);
        }
        if (setting("kaeufeMerken", false).get<bool>()) {
            // As the shop books it: later questions about the service answer "bought before".
            Json gebucht = answer;
            // Set on a copy after the overlay, so the buyer still sees the purchase status while
            // the remembered entry keeps the codes and other fields.
            gebucht["status"] = "DATEN_VORHANDEN";
            remembered_[id] = gebucht;
        }
        list.push_back(answer);
    }
    return list;
}

// The key joins both ids, for example "T5_Z5" for the fifth purchase. The picture or PDF is
// included only when asked for by name, but the report accompanies every request other than
// "STATUS".
Json ShopOperations::ergebnis(const XmlNode& request) const {
    const std::string key =
        request.childText("transaktionsID") + "_" + request.childText("zugriffsLogID");
    const Json table = setting("ergebnisse", Json::object());
    if (!table.contains(key)) {
        return Json{{"status", "KEINE_DATEN"}};
    }
    // Refers into the local table, so whatever is returned must be copied out, as karte does.
    const Json& entry = table[key];
    Json karte = Json::object();
    for (const char* field : {"status", "aktualitaet"}) {
        if (entry.contains(field)) {
            karte[field] = entry[field];
        }
    }
    const std::string wanted = request.childText("angefragteDaten");
    if (wanted == "PNG" && entry.contains("png")) {
        karte["ergebnis"] = entry["png"];
    }
    if (wanted == "PDF" && entry.contains("pdf")) {
        karte["ergebnis"] = entry["pdf"];
    }
    if (wanted != "STATUS" && entry.contains("report")) {
        karte["report"] = entry["report"];
    }
    return karte;
}

Json ShopOperations::pdfNachweis(const XmlNode& request) const {
    const std::string key =
        request.childText("transaktionsID") + "_" + request.childText("zugriffsLogID");
    const Json table = setting("pdfNachweis", Json::object());
    if (table.contains(key)) {
        return table[key];
    }
    return Json{{"pdf", "Transaktionsnachweis " + key}};
}

// type is set ahead of each group of operations and stays valid for the returns below it, so a new
// operation must go under the assignment that fits its value. An unknown name falls through to the
// end, where the cleared type tells answer() to send a fault.
Json ShopOperations::result(const SoapRequest& request, std::string& type) {
    const XmlNode& op = request.element;
    const XmlNode* bd = op.child("benutzerdatenWS");
    const std::string& name = request.operation;
    type = "string";
    if (name == "getVersion") {
        return setting("version", "1.0.0");
    }
    if (name == "isUserValid" || name == "isUserValidBexo") {
        type = "boolean";
        return bd && credentialsValid(*bd, name == "isUserValidBexo");
    }
    if (name == "clearSession") {
        return setting("clearSession", "OK");
    }
    if (name == "getIDAttribut") {
        const std::string attribut = op.childText("attributName");
        const Json table = setting("attribute", Json::object());
        return table.contains(attribut) ? table[attribut] : Json("ID_" + attribut);
    }
    if (name == "getGeocodingURL") {
        return setting("geocodingUrl", "/QZKorvana/geocoding.xhtml?adresse=" +
                                           urlEncode(op.childText("suchAdresse")));
    }
    type = "list:dienstleistungWS";
    if (name == "dienstleistungenFuerAdresse") {
        return servicesFor("dienstleistungenFuerAdresse", op.child("adresseWS"));
    }
    if (name == "dienstleistungenFuerStandort") {
        const XmlNode* standort = op.child("standortWS");
        return servicesFor("dienstleistungenFuerStandort",
                           standort ? standort->child("adresseWS") : nullptr);
    }
    if (name == "getGekaufteDaten") {
        return bought(op);
    }
    if (name == "dienstleistungenKaufen") {
        return purchase(op);
    }
    type = "status";
    if (name == "ueberpruefeDienstleistung") {
        const XmlNode* service = op.child("dienstleistungWS");
        const Json table = setting("ueberpruefeDienstleistung", Json::object());
        const std::string id = service ? service->childText("idservice") : std::string();
        return table.contains(id) ? table[id] : Json("KEINE_DATEN");
    }
    type = "base64Binary";
    if (name == "getPdfNachweis") {
        return pdfNachweis(op);
    }
    type = "kartenWS";
    if (name == "getErgebnis") {
        return ergebnis(op);
    }
    if (name == "getStadtplan") {
        return setting("stadtplan", Json{{"status", "OK"}, {"ergebnis", Json{{"png", 2000}}}});
    }
    type = "standortWS";
    if (name == "getGeocodingResult") {
        return setting("geocodingResult",
                       Json{{"adresseWS", {{"postleitzahl", "10115"}, {"ort", "Berlin"}}},
                            {"position", {{"lat", 52.53}, {"lon", 13.38}, {"qualitaet", 1}}}});
    }
    type = "stringStatusWS";
    if (name == "getTolvernSoftwareUid") {
        return setting("tolvernSoftwareUid", Json{{"stringValue", "UID-1"}, {"statusValue", "OK"}});
    }
    if (name == "getVornixURLByTolvernSoftwareUid") {
        return setting("vornixUrl",
                       Json{{"stringValue", baseUrl_ + "/vornix/bewertung?uid=" +
                                                urlEncode(op.childText("tolvernSoftwareUid"))},
                            {"statusValue", "OK"}});
    }
    if (name == "getVornixErgebnisParameter") {
        const Json table = setting("vornixErgebnisParameter", Json::object());
        const std::string parameter = op.childText("parameterName");
        return table.contains(parameter)
                   ? table[parameter]
                   : Json{{"stringValue", "250000.00"}, {"statusValue", "OK"}};
    }
    if (name == "getVergleichsmieteBexo") {
        return setting("vergleichsmieteBexo", Json{{"stringValue", "7.85"}, {"statusValue", "OK"}});
    }
    type = "byteArrayStatusWS";
    if (name == "getPdfNachweisByTolvernSoftwareUid") {
        return setting("pdfBewertung",
                       Json{{"byteArrayValue", Json{{"pdf", "Bewertung"}}}, {"statusValue", "OK"}});
    }
    type.clear();
    return Json();
}

// Login operations skip the credential check because they must report false, not a fault. A
// request without benutzerdatenWS is let through.
Answer ShopOperations::answer(const SoapRequest& request) {
    std::lock_guard lock(mutex_);
    const XmlNode* bd = request.element.child("benutzerdatenWS");
    const bool loginOperation =
        request.operation == "isUserValid" || request.operation == "isUserValidBexo";
    if (bd && !loginOperation && !credentialsValid(*bd, false)) {
        return Answer{500, faultEnvelope("Benutzerdaten ungültig")};
    }
    std::string type;
    const Json value = result(request, type);
    if (type.empty()) {
        return Answer{500, faultEnvelope("Operation nicht unterstützt: " + request.operation)};
    }
    // The value is usually a short description, so {"mb": 20} makes a small key for a body of over
    // 20 MiB. result() has already run by now, so purchases are counted even when the body comes
    // from the cache.
    const std::string cacheKey = request.operation + "|" + value.dump();
    if (auto cached = bigAnswers_.find(cacheKey); cached != bigAnswers_.end()) {
        return Answer{200, cached->second};
    }
    Answer answer{
        200, responseEnvelope(serviceNamespace(), request.operation, renderReturn(value, type))};
    if (answer.body.size() > kCacheThreshold) {
        bigAnswers_[cacheKey] = answer.body;
    }
    return answer;
}

} // namespace shopsim
