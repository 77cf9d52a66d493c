/*
 * Sets up and tears down the session of one exported call. The constructor with arguments copies
 * them into the P_ fields, chooses the Bexo data module and logs them; the default constructor
 * keeps the header's initial values and so the Ravix module. Destroy releases what the session
 * opened and may run more than once, since it empties each holder it frees.
 */
#include "session/KVA_Class.h"

#include "hostdb/dm_datenbank_bexo.h"
#include "logging/nxLogging.h"
#include "shop/UnitMarktdatenClient.h"

namespace kva::session {

namespace {

// The host's way of writing a boolean as a number.
const char* alsZahl(bool value) {
    return value ? "-1" : "0";
}

} // namespace

// Defined here because the unique_ptr member needs the complete TMarktdatenClient, which the
// header only declares.
TKVA_Class::TKVA_Class() = default;

// Thirteen parameters in a row are strings, so two swapped arguments still compile.
TKVA_Class::TKVA_Class(const std::string& Datenbank, const std::string& DBNutzer,
                       const std::string& DBPW, const std::string& IDAuftrag,
                       const std::string& IDVerfahren, const std::string& Dokumentenpfad,
                       const std::string& TempPfad, const std::string& SV_Art,
                       const std::string& Modul, const std::string& IDGebaeude,
                       const std::string& Marktdatenserver, const std::string& Benutzer,
                       const std::string& Passwort, bool DatenAnzeigen, bool ProgressWindow,
                       bool KaufmeldungAnzeigen)
    : P_DB(Datenbank), P_IDV(IDVerfahren), P_Art(SV_Art), P_EMAIL(Benutzer), P_PW(Passwort),
      P_PDF(Dokumentenpfad), P_IDG(IDGebaeude), P_KVA(Marktdatenserver), P_DBUSER(DBNutzer),
      P_DBPASSWORT(DBPW), P_TEMP(TempPfad), P_DatenAnzeigen(DatenAnzeigen),
      P_PROGRESSWINDOW(ProgressWindow), P_KaufmeldungAnzeigen(KaufmeldungAnzeigen), P_ID(IDAuftrag),
      P_MNR(Modul), datenmodul_(Datenmodul::Bexo) {
    // Neither password reaches the log: the database password is masked, the shop password left
    // out.
    log::info("KVA: " + P_KVA + " || MNR: " + P_MNR + " || IDA: " + P_ID + " || IDV: " + P_IDV +
              " || IDG: " + P_IDG + " || DB: " + P_DB + " || DBUSER: " + P_DBUSER +
              " || DBPW: *** || DOK: " + P_PDF + " || ART: " + P_Art + " || ANZ: " +
              alsZahl(P_DatenAnzeigen) + " || PROGRESS: " + alsZahl(P_PROGRESSWINDOW) +
              " || KAUFMELDUNG: " + alsZahl(P_KaufmeldungAnzeigen) + " || TEMP: " + P_TEMP);
}

TKVA_Class::~TKVA_Class() {
    Destroy();
}

void TKVA_Class::Destroy() {
    // A failing step ends the clean-up; the host must not see the error.
    try {
        // The client goes first, so it is freed even when closing the database fails.
        MarktdatenClient.reset();
        // A reference to the shared holder: reset() below empties the holder itself, and a second
        // Destroy skips the block.
        auto& bexo = hostdb::dm_datenbanken_bexo();
        if (bexo) {
            bexo->Close_Ravix();
            bexo.reset();
        }
    } catch (const std::exception& e) {
        log::error("Destroy", e.what());
    } catch (...) {
        log::error("Destroy", "Unbekannter Fehler.");
    }
}

} // namespace kva::session
