// The attributes that describe the object to the shop, per service.
#include <string>
#include <utility>
#include <vector>

#include "hostdb/dm_datenbank_bexo.h"
#include "session/KVA_Class.h"
#include "session/hinweise.h"
#include "session/zahlen.h"
#include "shop/UnitMarktdatenClient.h"

namespace kva::session {

namespace {

using Attribute = std::vector<std::pair<const char*, std::string>>;

// Equal to the number of characters RP_LabelText can hold, where the message ends up.
constexpr std::size_t kMeldungsplatz = 255;

} // namespace

// Collects name and value pairs for the service first and sends them at the end, so a failed range
// check or input step sends nothing. MarktdatenClient must exist by then. A service code without a
// branch leaves the list empty and returns true.
bool TKVA_Class::Attribute_zuweisen() {
    Attribute liste;
    if (P_Art == "10") {
        liste = {{"marktanpassungsfaktor_objektart", OP_S_Objektart},
                 {"marktanpassungsfaktor_sachwert", OP_S_VorlSachwert},
                 {"marktanpassungsfaktor_nhkmodell", OP_SV_NHKModell},
                 {"marktanpassungsfaktor_nhkmodellversion", "1"},
                 {"marktanpassungsfaktor_bodenrichtwert", OP_SV_abgfreierBodenwert},
                 {"marktanpassungsfaktor_bauweise", OP_S_Anbauart}};
    } else if (P_Art == "12") {
        liste = {{"vergleichsmiete_ausstattung", OP_V_Ausstattung},
                 {"vergleichsmiete_baujahr", OP_V_Baujahr}};
    } else if (P_Art == "35") {
        liste = {{"vergleichspreisetw_bodenwert", OP_VP_Bodenwert},
                 {"vergleichspreisetw_sondernutzungsrechtgarten", OP_VP_Sondernutzungsrechtgarten},
                 {"vergleichspreisetw_aufzug", OP_VP_Aufzug},
                 {"vergleichspreisetw_baujahr", OP_VP_Baujahr},
                 {"vergleichspreisetw_modernisierung", OP_VP_Modernisierung},
                 {"vergleichspreisetw_geschosslage", OP_VP_Geschosslage},
                 {"vergleichspreisetw_anzahlwohneinheiten", OP_VP_AnzahlWohneinheiten},
                 {"vergleichspreisetw_ausstattung", OP_VP_Ausstattung},
                 {"vergleichspreisetw_wohnflaeche", OP_VP_Wohnflaeche}};
    } else if (P_Art == "16") {
        // For other object types both the range check and the lists below are skipped, so no
        // attributes are sent and the result is still true.
        const bool typ =
            OP_S_Objektart == "ETW" || OP_S_Objektart == "MFH" || OP_S_Objektart == "GGO";
        if (typ) {
            // Wohnflaeche counts for condominiums only, the commercial share for mixed use.
            const double wohnflaeche = OP_S_Objektart == "ETW" ? alsZahl(OP_L_Wohnflaeche) : 0.0;
            // A value that does not count is checked as 0: an "MFH" with a living area of "80"
            // passes 0.0 for it, although "80" is still sent as an attribute further down.
            const double gewerbeanteil = OP_S_Objektart == "GGO" ? alsZahl(OP_L_GAnteil) : 0.0;
            std::string meldung;
            if (!modulB().CheckEingabebereiche_LZS(meldung, kMeldungsplatz, alsZahl(OP_L_GND),
                                                   alsZahl(OP_L_RND), alsZahl(OP_L_AnzahlWG),
                                                   wohnflaeche, gewerbeanteil, OP_S_Objektart)) {
                // Hinweis also fills MessageText, so ablaufFaktoren shows the reason to the user.
                Hinweis(meldung);
                return false;
            }
        }
        // These pairs copy the fields as they are now; later changes to the fields do not reach
        // them.
        const std::pair<const char*, std::string> objektart = {"liegenschaftszinssatz_objektart",
                                                               OP_S_Objektart};
        const std::pair<const char*, std::string> gnd = {"liegenschaftszinssatz_gnd", OP_L_GND};
        const std::pair<const char*, std::string> rnd = {"liegenschaftszinssatz_rnd", OP_L_RND};
        const std::pair<const char*, std::string> einheiten = {
            "liegenschaftszinssatz_anzahl_wohneinheiten", OP_L_AnzahlWG};
        const std::pair<const char*, std::string> nhk = {"liegenschaftszinssatz_nhkmodell",
                                                         OP_SV_NHKModell};
        const std::pair<const char*, std::string> version = {
            "liegenschaftszinssatz_nhkmodellversion", "1"};
        // Used by the types without a commercial part; mixed use sends its own share instead.
        const std::pair<const char*, std::string> ohneGewerbe = {
            "liegenschaftszinssatz_gewerbeanteil", "0"};
        const std::pair<const char*, std::string> wohnflaeche = {
            "liegenschaftszinssatz_wohnflaeche", OP_L_Wohnflaeche};
        if (OP_S_Objektart == "ETW") {
            // The same eight pairs as for "MFH", with the living area placed earlier.
            liste = {objektart, gnd, rnd, einheiten, wohnflaeche, nhk, version, ohneGewerbe};
        } else if (OP_S_Objektart == "MFH") {
            liste = {objektart, gnd, rnd, einheiten, nhk, version, ohneGewerbe, wohnflaeche};
        } else if (OP_S_Objektart == "GGO") {
            // Has to run before the list is built: the three fields named directly in it are read
            // after this call. A change it made to OP_L_GND, for example, would not be sent,
            // because gnd was copied earlier.
            if (!Gewerbedaten_ermitteln()) {
                return false;
            }
            liste = {objektart,
                     gnd,
                     rnd,
                     nhk,
                     version,
                     einheiten,
                     {"liegenschaftszinssatz_wohnflaeche", OP_L_Wohnflaeche_W},
                     {"liegenschaftszinssatz_nutzflaeche", OP_L_Gewerbeflaeche},
                     {"liegenschaftszinssatz_gewerbeanteil", OP_L_Reinertragsanteilgewerbeprozent}};
        }
    }
    // Pairs go out in list order, and the first one refused ends the transfer. Those before it
    // have already been given to the client and are not taken back here.
    for (const auto& [name, wert] : liste) {
        if (!MarktdatenClient->addAttribut(name, wert)) {
            Hinweis(hinweis::kUebertragung);
            return false;
        }
    }
    return true;
}

} // namespace kva::session
