/*
 * Builds the German sentences of the purchase step from a service code, a price and a flag for
 * free calls. The code picks the noun together with its article or case ending, which is why whole
 * phrases are listed instead of one shared name. Apart from the purchase question, the
 * code-dependent texts are empty for codes they do not cover, and callers test for that. Nothing
 * is stored between calls.
 */
#include "session/kauf_texte.h"

namespace kva::session::kauftext {

std::string nichtVerfuegbar(const std::string& art) {
    const char* was = art == "10"   ? "des Sachwertfaktors"
                      : art == "12" ? "der Vergleichsmiete"
                      : art == "16" ? "des Liegenschaftszinssatzes"
                      : art == "35" ? "des Vergleichpreises"
                                    : nullptr;
    // The check has to come before the text is joined, since a null pointer must not be turned
    // into a string.
    if (was == nullptr) {
        return {};
    }
    return std::string("Der Abruf ") + was + " ist derzeit nicht verfügbar.";
}

// The phrases end in a colon and a blank, ready for the value to be appended.
std::string bereitsErworben(const std::string& art) {
    if (art == "10") {
        return "Der bereits erworbene Sachwertfaktor lautet: ";
    }
    if (art == "12") {
        return "Die bereits erworbene Vergleichsmiete lautet: ";
    }
    if (art == "35") {
        return "Der bereits erworbene Vergeichspreis lautet: ";
    }
    if (art == "16") {
        return "Der bereits erworbene Liegenschaftszinssatz lautet: ";
    }
    return {};
}

std::string schaltflaeche(const std::string& name, bool kostenlos) {
    return "Durch Aktivieren der Schaltfläche \"" + name + " erwerben\" wird der " +
           (kostenlos ? "kostenlose Abruf" : "Kauf") + " vollautomatisch durchgeführt.";
}

// There is no empty result here: the last branch serves "12" and also every other code, so callers
// must pick the codes they ask about.
std::string kauffrage(const std::string& art, const std::string& preis) {
    std::string frage;
    if (art == "10") {
        frage = "Wollen Sie den Sachwertfaktor für " + preis + " € nun erwerben?";
    } else if (art == "16") {
        frage = "Wollen Sie den Liegenschaftszinssatz für " + preis + " € nun erwerben?";
    } else {
        frage = "Wollen Sie mit dem Abruf der Vergleichsmiete für " + preis + " € fortfahren?";
    }
    return frage + "\r\n" + kHinweisStichtag;
}

// "35" has no noun here and yields empty text, although the other texts know it.
std::string dank(const std::string& art, bool kostenlos) {
    const char* artikel = art == "12" ? "Die " : "Der ";
    const char* wert = art == "10"   ? " Sachwertfaktor"
                       : art == "12" ? " Vergleichsmiete"
                       : art == "16" ? " Liegenschaftszinssatz"
                                     : nullptr;
    if (wert == nullptr) {
        return {};
    }
    const std::string erworben = kostenlos ? "kostenlos abgerufene" : "gekaufte";
    // The article ends with a blank and the noun starts with one, so the adjective fits between
    // them. "12" as a free call gives "Die kostenlos abgerufene Vergleichsmiete wurde ins
    // Eingabefeld übertragen."; a paid "16" gives "Der gekaufte Liegenschaftszinssatz" after a
    // line of thanks.
    const std::string satz = artikel + erworben + wert + " wurde ins Eingabefeld übertragen.";
    return (kostenlos ? "" : "Vielen Dank für den Kauf!\r\n") + satz + kDokumentenmanager;
}

} // namespace kva::session::kauftext
