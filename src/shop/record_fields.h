/*
 * Lists the fields of each record type and leaves the work to the visitor. FieldWriter emits them
 * from top to bottom; FieldReader is made anew for each child element, is offered the whole list
 * and takes the field whose name matches. The order therefore shapes only requests, while the
 * names count in both directions. The member's type selects the overload of field, and with it
 * whether an absent value is left out or a nested record is described in turn.
 */
#pragma once
// The fields of every record in wire order, described once for the writer and the reader. A
// visitor offers field(name, member) for each kind of member; ergebnis and the client-side
// fields of a service record have their own visits.
#include <concepts>
#include <type_traits>

#include "shop/shop_records.h"

namespace kva::shop {

// Ignores const, so that one describe serves both the writer, which passes a const record, and the
// reader, which fills a mutable one.
template <typename R, typename T>
concept RecordOf = std::same_as<std::remove_const_t<R>, T>;

// Nothing checks the text against the member: a mistyped name compiles, is sent as typed, and the
// real element is skipped as unknown on reading.
template <typename V, RecordOf<benutzerdatenWS> R> void describe(V& v, R& r) {
    v.field("benutzerkennung", r.benutzerkennung);
    v.field("passwort", r.passwort);
    v.field("encryptedPasswort", r.encryptedPasswort);
    v.field("clientTyp", r.clientTyp);
}

template <typename V, RecordOf<attributWS> R> void describe(V& v, R& r) {
    v.field("cID", r.cID);
    v.field("cName", r.cName);
    v.field("cTyp", r.cTyp);
    v.field("cValue", r.cValue);
}

// For a child "postleitzahl" the reader refuses the first four calls and takes the fifth; the
// calls after it do nothing, as the element has been matched.
template <typename V, RecordOf<adresseWS> R> void describe(V& v, R& r) {
    v.field("land", r.land);
    v.field("bundesland", r.bundesland);
    v.field("kgs", r.kgs);
    v.field("landkreis", r.landkreis);
    v.field("postleitzahl", r.postleitzahl);
    v.field("ort", r.ort);
    v.field("strasse", r.strasse);
    v.field("hausnummer", r.hausnummer);
}

template <typename V, RecordOf<coordinatesWS> R> void describe(V& v, R& r) {
    v.field("lat", r.lat);
    v.field("lon", r.lon);
    v.field("qualitaet", r.qualitaet);
}

template <typename V, RecordOf<standortWS> R> void describe(V& v, R& r) {
    // The children of this element are read with the address's own describe, so equal names on the
    // two levels do not clash.
    v.field("adresseWS", r.adresseWS);
    v.field("position", r.position);
}

template <typename V, RecordOf<dienstleistungWS> R> void describe(V& v, R& r) {
    v.field("idservice", r.idservice);
    v.field("preis", r.preis);
    v.field("name", r.name_);
    v.field("attributeWS", r.attributeWS);
    v.field("adresseWS", r.adresseWS);
    v.field("coordinatesWS", r.coordinatesWS);
    v.field("status", r.status);
    // Passes the whole record, because the value is reached through ergebnis() and setErgebnis()
    // and not as a member the reader could fill.
    v.ergebnis("ergebnis", r);
    v.field("gutscheinCode", r.gutscheinCode);
    v.field("gutscheinValid", r.gutscheinValid);
    v.field("objektkennung", r.objektkennung);
    v.field("tolvernSoftwareUid", r.tolvernSoftwareUid);
    v.field("idZugriffsLog", r.idZugriffsLog);
    v.field("transaktionsCode", r.transaktionsCode);
    v.field("erlaubeKostenloseAbrufeDiffStunden", r.erlaubeKostenloseAbrufeDiffStunden);
    v.field("erlaubeKostenloseAbrufeAnzahl", r.erlaubeKostenloseAbrufeAnzahl);
    v.field("anzahlOffenerKostenloserAbrufe", r.anzahlOffenerKostenloserAbrufe);
    v.field("zeitBisAblaufOffenerKostenloserAbrufe", r.zeitBisAblaufOffenerKostenloserAbrufe);
    v.field("beschreibung", r.beschreibung);
    v.field("propertiesKeyword", r.propertiesKeyword);
    v.field("configUrl", r.configUrl);
    v.field("istKartenprodukt", r.istKartenprodukt);
    // The writer sends these two even when they are empty. The reader leaves them alone, so an
    // answer cannot replace the dateiname that the client sets itself.
    v.clientSide("dateiname", r.dateiname);
    v.clientSide("ergebnisstring", r.ergebnisstring);
}

template <typename V, RecordOf<stringStatusWS> R> void describe(V& v, R& r) {
    v.field("stringValue", r.stringValue);
    v.field("statusValue", r.statusValue);
}

template <typename V, RecordOf<byteArrayStatusWS> R> void describe(V& v, R& r) {
    v.field("byteArrayValue", r.byteArrayValue);
    v.field("statusValue", r.statusValue);
}

template <typename V, RecordOf<kartenWS> R> void describe(V& v, R& r) {
    v.field("status", r.status);
    v.field("aktualitaet", r.aktualitaet);
    // An ordinary field here, unlike the ergebnis of dienstleistungWS.
    v.field("ergebnis", r.ergebnis);
    v.field("report", r.report);
}

template <typename V, RecordOf<vornixRueckgabeparameterWS> R> void describe(V& v, R& r) {
    v.field("status", r.status);
    v.field("adresse", r.adresse);
    v.field("objektart", r.objektart);
    v.field("nutzungsart", r.nutzungsart);
    v.field("erbbaurecht", r.erbbaurecht);
    v.field("baujahr", r.baujahr);
    v.field("wohnflaeche", r.wohnflaeche);
    v.field("grundstuecksflaeche", r.grundstuecksflaeche);
    v.field("bewertungsUID", r.bewertungsUID);
    v.field("vornixBenutzername", r.vornixBenutzername);
    v.field("vornixPasswort", r.vornixPasswort);
    v.field("vornixMandantenkennung", r.vornixMandantenkennung);
}

} // namespace kva::shop
