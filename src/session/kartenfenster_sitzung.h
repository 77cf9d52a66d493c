/*
 * Adapts the session and the database module to the interface that the map window works with, so
 * the window needs neither type. The object is built just before the window is shown and handed to
 * it by pointer, and each override forwards to one of the two references.
 */
#pragma once
// The session as the map window sees it: purchase steps and product names.
#include "dialogs/KVA_Form_Main.h"
#include "hostdb/dm_datenbank.h"
#include "session/KVA_Class.h"

namespace kva::session {

class KartenfensterSitzung : public dialogs::KartenSitzung {
public:
    KartenfensterSitzung(TKVA_Class& kva, hostdb::Tdm_datenbanken& modul)
        : kva_(kva), modul_(modul) {}

    bool CheckDoppelbestellungen(const std::string& idservice) override;
    bool kaufeKartenprodukte(shop::dienstleistungWSListe& produkte) override;
    std::shared_ptr<shop::kartenWS> lieferstatus(const shop::dienstleistungWS& produkt) override;
    void insertGekaufteProdukte(const shop::dienstleistungWSListe& kauf) override;
    std::string getProduktName(const std::string& serviceID) override;
    std::string getAktenzeichen(const std::string& IDAuftrag) override;

private:
    // Neither object is owned; both must outlive this one and the window that uses it.
    TKVA_Class& kva_;
    hostdb::Tdm_datenbanken& modul_;
};

} // namespace kva::session
