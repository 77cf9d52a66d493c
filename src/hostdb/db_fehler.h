#pragma once
// Errors of the job database: the kind of fault, told by the engine's status codes, with a German
// sentence for the user and the engine's own text appended.
#include <string>
#include <vector>

#include "common/error.h"
#include "hostdb/isc_api.h"

namespace kva::hostdb {

enum class DbFehlerart {
    Sonstiger,          // any other fault of the engine or of a statement
    NichtGeoeffnet,     // the database cannot be opened (missing, no database, server down)
    AnmeldungAbgelehnt, // the server refused the user name or password
    KeinClient,         // no database client library could be loaded
    Gesperrt,           // a row is locked or was changed by another user at the same time
    Schreibgeschuetzt,  // the database or the transaction allows no writes
    VerbindungVerloren, // the connection broke off (server stopped, network)
};

class DbError : public KvaError {
public:
    // The kind's sentence, then "Meldung der Datenbank: " and the engine's text.
    DbError(DbFehlerart art, const std::string& technisch);
    // A sentence of the caller's, then the technical text as it is.
    DbError(DbFehlerart art, const std::string& satz, const std::string& technisch);
    DbFehlerart art() const { return art_; }

private:
    DbFehlerart art_;
};

// The engine's error codes in a status vector, in their order.
std::vector<isc::Status> fehlercodes(const isc::Status* status);
// The kind of a failed statement's or commit's status; beimVerbinden: the status of an attach,
// where every fault but a refused login means the database cannot be opened.
DbFehlerart fehlerartVon(const isc::Status* status, bool beimVerbinden);
// The German sentence of a kind, without the technical text.
const char* fehlersatz(DbFehlerart art);
// The client library is missing: names every library tried.
std::string keinClientSatz(const std::vector<std::string>& bibliotheken);

} // namespace kva::hostdb
