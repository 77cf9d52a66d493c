#include "session/download_abschluss.h"

#include "hostdb/dm_datenbank.h"

namespace kva::session {

bool DatenbankDownloadAbschluss::setDownloadAbgeschlossen(const std::string& transaktionsID,
                                                          const std::string& zugriffslogID) {
    auto& modul = hostdb::dm_datenbanken();
    // Without the module of a map or download call nothing can be marked.
    if (!modul) {
        return false;
    }
    return modul->setDownloadAbgeschlossen(transaktionsID, zugriffslogID);
}

} // namespace kva::session
