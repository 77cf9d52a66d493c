// The two data modules as the session's steps reach them, and the notice texts they leave.
#include "common/error.h"
#include "hostdb/dm_datenbank.h"
#include "hostdb/dm_datenbank_bexo.h"
#include "session/KVA_Class.h"

namespace kva::session {

hostdb::Tdm_datenbanken_bexo& TKVA_Class::modulB() {
    auto& modul = hostdb::dm_datenbanken_bexo();
    if (!modul) {
        throw KvaError("Das Datenmodul der Marktdaten ist nicht angelegt.");
    }
    return *modul;
}

hostdb::Tdm_datenbanken& TKVA_Class::modulA() {
    auto& modul = hostdb::dm_datenbanken();
    if (datenmodul_ == Datenmodul::Ravix) {
        // Map and download calls: the entry point created it and ConnectToKVA connected it.
        if (!modul) {
            throw KvaError("Das Datenmodul der Kartenprodukte ist nicht angelegt.");
        }
        return *modul;
    }
    if (!modul) {
        modul = std::make_unique<hostdb::Tdm_datenbanken>();
    }
    if (!modul->verbindung().connected()) {
        modul->Connect_Ravix(P_DB, P_DBUSER, P_DBPASSWORT);
        modulAGeoeffnet_ = true;
    }
    return *modul;
}

void TKVA_Class::schliesseModulA() {
    if (!modulAGeoeffnet_) {
        return;
    }
    modulAGeoeffnet_ = false;
    if (auto& modul = hostdb::dm_datenbanken()) {
        modul->Close_Ravix();
    }
}

void TKVA_Class::Hinweis(const std::string& text) {
    RP_LabelText = text;
    MessageText = RP_LabelText.text();
}

void TKVA_Class::HinweisAnhaengen(const std::string& text) {
    RP_LabelText = RP_LabelText.text() + "\r\n" + text;
}

} // namespace kva::session
