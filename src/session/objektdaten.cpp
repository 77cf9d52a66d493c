// The object's address, the first input of every retrieval.
#include "hostdb/dm_datenbank.h"
#include "hostdb/dm_datenbank_bexo.h"
#include "session/KVA_Class.h"
#include "session/hinweise.h"
#include "session/zahlen.h"

namespace kva::session {

bool TKVA_Class::Objektdaten_ermitteln() {
    const int id = alsGanzzahl(P_ID);
    bool vollstaendig = false;
    if (datenmodul_ == Datenmodul::Bexo) {
        vollstaendig = modulB().Get_Objekt(id, OP_PLZ, OP_Ort, OP_Strasse, OP_HNR, P_MNR);
    } else {
        // Map and download calls also need the location stored for the address. They read it
        // as a map call: the texts trimmed, and an empty street is no fault, since the position
        // and the postal code and place find the object.
        int nehmestandort = 0;
        vollstaendig = modulA().Get_Objekt(id, OP_PLZ, OP_Ort, OP_Strasse, OP_HNR, P_MNR, OP_Hash,
                                           OP_Lat, OP_Lon, OP_Qualitaet, nehmestandort, true);
    }
    if (vollstaendig) {
        return true;
    }
    if (OP_HNR == "-1") {
        Hinweis(hinweis::kHausnummerZuLang);
    } else if (OP_HNR == "-2") {
        Hinweis(hinweis::kHausnummerFehlt);
    } else if (P_MNR == "4") {
        Hinweis(hinweis::kObjektdatenBexo);
    } else {
        Hinweis(hinweis::kObjektdaten);
    }
    return false;
}

} // namespace kva::session
