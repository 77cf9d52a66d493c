#pragma once
// The report folder of an order, where bought map products and their receipts are stored, and
// their registration in the host's document manager.
#include <optional>
#include <string>

#include "hostdb/dm_datenbank.h"

namespace kva::session {

// getGutachtPfad with a path delimiter appended, created with its parents when missing. When it
// still does not exist, the error box with "Fehlercode: 100" is shown and the result is empty.
std::optional<std::string> berichtsordner(hostdb::Tdm_datenbanken& modul,
                                          const std::string& IDAuftrag, const std::string& P_MNR);

// Registers a file of the report folder: today's date, created by "Korvana".
bool imDokumentenmanager(hostdb::Tdm_datenbanken& modul, const std::string& Dateiname,
                         const std::string& Dateibeschreibung, const std::string& IDAuftrag,
                         int DokTyp, const std::string& P_MNR);

// The map and download module of the call; KvaError when there is none.
hostdb::Tdm_datenbanken& kartenmodul();

} // namespace kva::session
