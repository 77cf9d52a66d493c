/*
 * Holds the fixed German texts that the input steps pass to Hinweis before they return false, one
 * for each kind of missing or unusable input. The address texts are chosen in
 * Objektdaten_ermitteln, those for useful lives, areas and the commercial share in LZS_ermitteln
 * and Gewerbedaten_ermitteln. Each text names the input first and then says that the retrieval is
 * impossible. As inline constants they can be included in several sources without duplicate
 * definitions.
 */
#pragma once
// The notices of the factor flow's input steps: what the host and the user read when the job's
// data does not allow a retrieval.
namespace kva::session::hinweis {

// Chosen when the address lookup leaves "-1" in OP_HNR, which is therefore a marker there and not
// a house number.
inline constexpr const char* kHausnummerZuLang =
    "Die Hausnummer darf nicht mehr als 5 Zeichen umfassen! Abruf der Daten aus dem Korvana und "
    "dem Online-Bewertungs-System nicht möglich.";
// Chosen for the marker "-2" in OP_HNR. Both markers are tested before the general address texts,
// so the more precise reason wins.
inline constexpr const char* kHausnummerFehlt =
    "Die Hausnummer wurde nicht erfasst! Abruf der Daten aus dem Korvana und dem "
    "Online-Bewertungs-System nicht möglich.";
// The general address text when P_MNR is "4"; it also asks for the district, which the text below
// does not mention.
inline constexpr const char* kObjektdatenBexo =
    "Die Objektdaten (Postleitzahl, Ort/Gemeindeteil, Straße, Haus-Nr.) wurden nicht "
    "vollständig erfasst!\r\nAbruf der Daten aus dem Korvana und dem Online-Bewertungs-System "
    "nicht möglich.";
// The last choice for an incomplete address, used when neither marker is set and P_MNR is not "4".
inline constexpr const char* kObjektdaten =
    "Die Objektdaten (Straße und Hausnummer, Postleitzahl, Ort) wurden nicht vollständig "
    "erfasst!\r\nAbruf der Daten aus dem Korvana und dem Online-Bewertungs-System nicht möglich.";
inline constexpr const char* kVorlSachwert =
    "Der vorläufige Sachwert wurde nicht erfasst! Abruf der Daten aus dem Korvana und dem "
    "Online-Bewertungs-System nicht möglich.";
inline constexpr const char* kBodenwert =
    "Der abgabenfreie Bodenwert wurde nicht erfasst oder beinhaltet einen negativen Wert!\r\n"
    "Abruf der Daten aus dem Korvana und dem Online-Bewertungs-System nicht möglich.";
inline constexpr const char* kBodenrichtwertBexo =
    "Der abgabenfreie Bodenwert (Bodenrichtwert) wurde nicht erfasst oder beinhaltet einen "
    "negativen Wert!\r\nAbruf der Daten aus dem Korvana nicht möglich.";
inline constexpr const char* kBaujahr =
    "Das Baujahr wurde nicht erfasst! Abruf der Daten aus dem Korvana und dem "
    "Online-Bewertungs-System nicht möglich.";
// Shared by several area lookups of the capitalisation rate, so a change of wording shows up in
// more than one step.
inline constexpr const char* kWohnflaeche =
    "Die Wohnfläche wurde nicht erfasst! Abruf der Daten aus dem Korvana und dem "
    "Online-Bewertungs-System nicht möglich.";
inline constexpr const char* kGesamtnutzungsdauer =
    "Die Gesamtnutzungsdauer wurde nicht erfasst! Abruf der Daten aus dem Korvana und dem "
    "Online-Bewertungs-System nicht möglich.";
inline constexpr const char* kRestnutzungsdauer =
    "Die Restnutzungsdauer wurde nicht erfasst! Abruf der Daten aus dem Korvana und dem "
    "Online-Bewertungs-System nicht möglich.";
inline constexpr const char* kReinertragsanteil =
    "Reinertragsanteil Gewerbe wurde nicht erfasst! Abruf der Daten aus dem Korvana und dem "
    "Online-Bewertungs-System nicht möglich.";
inline constexpr const char* kUebertragung =
    "Die im Programm erfassten Daten konnten nicht an den Korvana bzw. an das "
    "Online-Bewertungs-System übertragen werden!\r\nAbruf der Daten aus dem Korvana und dem "
    "Online-Bewertungs-System nicht möglich.";

} // namespace kva::session::hinweis
