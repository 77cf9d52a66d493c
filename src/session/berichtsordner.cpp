/*
 * Finds the folder for an order's files and enters files in the host's document manager, both
 * through a database module passed in by the caller; kartenmodul supplies the module of the call.
 */
#include "session/berichtsordner.h"

#include "common/error.h"
#include "common/locale.h"
#include "hostdb/datum_text.h"
#include "hostdb/umwandlung.h"
#include "ports/files.h"
#include "session/karten_meldungen.h"
#include "ui/backend.h"

namespace kva::session {

std::optional<std::string> berichtsordner(hostdb::Tdm_datenbanken& modul,
                                          const std::string& IDAuftrag, const std::string& P_MNR) {
    std::string ordner = modul.getGutachtPfad(IDAuftrag, hostdb::textZuInteger(P_MNR));
    // Either slash counts as a delimiter, so a path ending in "/" does not get a second one.
    if (!ordner.ends_with('\\') && !ordner.ends_with('/')) {
        ordner += platform::pathSeparator();
    }
    if (!platform::folderExists(ordner)) {
        platform::createFolders(ordner);
    }
    // The result of createFolders is not used; this second look at the folder decides.
    if (!platform::folderExists(ordner)) {
        ui::showMessage(ui::MessageKind::Error, "Fehler", pfadNichtErreichbar(ordner));
        return std::nullopt;
    }
    return ordner;
}

bool imDokumentenmanager(hostdb::Tdm_datenbanken& modul, const std::string& Dateiname,
                         const std::string& Dateibeschreibung, const std::string& IDAuftrag,
                         int DokTyp, const std::string& P_MNR) {
    return modul.InDokManagerSpeichern(
        Dateiname, Dateibeschreibung, hostdb::formatDatum(Locale::current(), hostdb::heute()),
        "Korvana", hostdb::textZuInteger(IDAuftrag), DokTyp, hostdb::textZuInteger(P_MNR));
}

// Checks the shared module pointer first, so callers get an exception with a readable text instead
// of dereferencing null.
hostdb::Tdm_datenbanken& kartenmodul() {
    if (!hostdb::dm_datenbanken()) {
        throw KvaError("Es konnte keine Verbindung zur Datenbank hergestellt werden.");
    }
    return *hostdb::dm_datenbanken();
}

} // namespace kva::session
