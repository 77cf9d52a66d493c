/*
 * Translates German descriptions into code words by comparing bytes, so upper and lower case
 * differ. Some functions look for a fragment anywhere in the text and take the first rule that
 * fits, which makes the order of rules matter; others need the whole text to be equal, and the
 * storey is parsed by hand. An empty result means that nothing matched.
 */
#include "hostdb/mappings.h"

#include <initializer_list>
#include <utility>

namespace kva::hostdb {
namespace {

using Rule = std::pair<const char*, const char*>; // text, code

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// The first rule whose text the value contains (case-sensitive) wins.
std::string firstContained(const std::string& text, std::initializer_list<Rule> rules) {
    for (const auto& [part, code] : rules) {
        if (contains(text, part)) {
            return code;
        }
    }
    return {};
}

// Needed where one value contains another: a search for fragments would find "gehoben" inside
// "stark gehoben" and return GEHOBEN.
std::string equalTo(const std::string& text, std::initializer_list<Rule> rules) {
    for (const auto& [value, code] : rules) {
        if (text == value) {
            return code;
        }
    }
    return {};
}

} // namespace

std::string Mapping_Objektart(const std::string& text) {
    // Both kinds of house share one code; "Mehrfamilienhaus" matches neither rule and gives an
    // empty result.
    return firstContained(text, {{"Einfamilien", "EFH_ZHF"}, {"Zweifamilien", "EFH_ZHF"}});
}

std::string Mapping_Objektart_Liegenschaftszinssatz(const std::string& text) {
    return firstContained(text,
                          {{"Mehrfamilien", "MFH"}, {"Eigentum", "ETW"}, {"Gemischt", "GGO"}});
}

std::string Mapping_OBS_Objektart(const std::string& text) {
    // Has to come before the table, whose "Einfamilien" rule would otherwise claim the text:
    // "Einfamilienhaus mit Einliegerwohnung" would become EINFAMILIEN_WOHNHAUS.
    if (contains(text, "Einfamilien") && contains(text, "Einlieger")) {
        return "EINFAMILIEN_WOHNHAUS_MIT_EINLIEGERWOHNUNG";
    }
    return firstContained(text, {{"Einfamilien", "EINFAMILIEN_WOHNHAUS"},
                                 {"Zweifamilien", "ZWEIFAMILIEN_WOHNHAUS"},
                                 {"Dreifamilien", "DREIFAMILIEN_WOHNHAUS"},
                                 {"Eigentum", "EIGENTUMSWOHNUNG"},
                                 {"Mehrfamilien", "MEHRFAMILIEN_WOHNHAUS"},
                                 {"unbebaut", "UNBEBAUTE_GRUNDST"}});
}

std::string Mapping_Anbauart(const std::string& text) {
    // The fragments stop early to cover several endings, so "Doppelhaus" and "Doppelhaushälfte"
    // both give DOPPELHAUS. A plain "Reihenhaus" fits no rule and stays empty.
    return firstContained(text, {{"freistehend", "FREISTEHEND"},
                                 {"Doppelh", "DOPPELHAUS"},
                                 {"Reihenend", "REIHEN_ENDHAUS"},
                                 {"Reihenmittel", "REIHEN_MITTELHAUS"}});
}

std::string Mapping_Ausstattung(const std::string& text) {
    return equalTo(text, {{"einfach", "EINFACH"},
                          {"mittel", "MITTEL"},
                          {"gehoben", "GEHOBEN"},
                          {"stark gehoben", "STARK_GEHOBEN"}});
}

std::string Mapping_Geschosslage(const std::string& text) {
    if (text == "UG") {
        return "UNTERGESCHOSS";
    }
    if (text == "EG") {
        return "ERDGESCHOSS";
    }
    // Accepts exactly one digit from 1 to 8 followed by ".G": "3.G" becomes OBERGESCHOSS_3, while
    // "9.G", "10.G" and "3.OG" give an empty result. The length is tested first so that text[0]
    // exists.
    if (text.size() == 3 && text[0] >= '1' && text[0] <= '8' && text.substr(1) == ".G") {
        return std::string("OBERGESCHOSS_") + text[0];
    }
    return {};
}

std::string Mapping_Modernisierung(const std::string& text) {
    // Whole texts in lower case only; "Mittlerer Grad" would not match.
    return equalTo(text, {{"nicht modernisiert", "NICHT_MODERNISIERT"},
                          {"leicht modernisiert", "LEICHT_MODERNISIERT"},
                          {"mittlerer grad", "MITTLERER_GRAD"},
                          {"überwiegend modernisiert", "UEBERWIEGEND_MODERNISIERT"},
                          {"umfassend modernisiert", "UMFASSEND_MODERNISIERT"}});
}

} // namespace kva::hostdb
