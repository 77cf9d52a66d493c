/*
 * Sorts a failed database call into a kind of fault and builds the German text for it. The status
 * vector is first reduced to its engine codes, these are matched against groups of known codes,
 * and the resulting kind selects the sentence that DbError puts before the technical text. No
 * state is kept between calls. The exception carries the kind as well, so a caller can branch on
 * it without parsing the message.
 */
#include "hostdb/db_fehler.h"

#include <algorithm>

namespace kva::hostdb {
namespace {

// Status vector argument kinds.
constexpr isc::Status kArgEnd = 0;
constexpr isc::Status kArgGds = 1;
constexpr isc::Status kArgCString = 3;

// Engine error codes (gds codes) of the kinds the user is told apart.
constexpr isc::Status kLogin = 335544472L;
constexpr isc::Status kPasswordDb = 335544936L;
constexpr isc::Status kDeadlock = 335544336L;
constexpr isc::Status kLockConflict = 335544345L;
constexpr isc::Status kUpdateConflict = 335544451L;
constexpr isc::Status kLockTimeout = 335544510L;
constexpr isc::Status kReadOnlyField = 335544359L;
constexpr isc::Status kReadOnlyTrans = 335544361L;
constexpr isc::Status kReadOnlyDatabase = 335544765L;
constexpr isc::Status kBadDbHandle = 335544324L;
constexpr isc::Status kShutdown = 335544528L;
constexpr isc::Status kConnLost = 335544648L;
constexpr isc::Status kNetworkError = 335544721L;
constexpr isc::Status kNetReadErr = 335544726L;
constexpr isc::Status kNetWriteErr = 335544727L;
constexpr isc::Status kLostDbConnection = 335544741L;
constexpr isc::Status kAttShutdown = 335544856L;

bool enthaelt(const std::vector<isc::Status>& codes, std::initializer_list<isc::Status> gesucht) {
    return std::any_of(codes.begin(), codes.end(), [&](isc::Status code) {
        return std::find(gesucht.begin(), gesucht.end(), code) != gesucht.end();
    });
}

} // namespace

DbError::DbError(DbFehlerart art, const std::string& technisch)
    : DbError(art, fehlersatz(art), "Meldung der Datenbank: " + technisch) {}

DbError::DbError(DbFehlerart art, const std::string& satz, const std::string& technisch)
    : KvaError(satz + "\r\n" + technisch), art_(art) {}

// Walks the vector argument by argument, because a code is recognised only by the kind word before
// it. For example {1, 335544345, 3, 12, pointer, 0} yields one code: the index goes from 0 to 2,
// then to 5, where the walk ends.
std::vector<isc::Status> fehlercodes(const isc::Status* status) {
    std::vector<isc::Status> codes;
    // Testing i + 1 keeps the value word inside the array even when no end mark turns up.
    for (int i = 0; i + 1 < isc::kStatusLength && status[i] != kArgEnd;) {
        // A zero after this kind means success, so a vector without an error gives an empty list.
        if (status[i] == kArgGds && status[i + 1] != 0) {
            codes.push_back(status[i + 1]);
        }
        // A counted string takes a length and a pointer, every other argument one word.
        i += status[i] == kArgCString ? 3 : 2;
    }
    return codes;
}

DbFehlerart fehlerartVon(const isc::Status* status, bool beimVerbinden) {
    const std::vector<isc::Status> codes = fehlercodes(status);
    if (enthaelt(codes, {kLogin, kPasswordDb})) {
        return DbFehlerart::AnmeldungAbgelehnt;
    }
    // A network error while connecting therefore becomes NichtGeoeffnet, not VerbindungVerloren;
    // only the login codes are looked at before this point.
    if (beimVerbinden) {
        return DbFehlerart::NichtGeoeffnet;
    }
    // Tested ahead of the lock and read-only groups, so a vector with codes from several groups
    // counts as a broken connection.
    if (enthaelt(codes, {kNetworkError, kNetReadErr, kNetWriteErr, kConnLost, kLostDbConnection,
                         kAttShutdown, kShutdown, kBadDbHandle})) {
        return DbFehlerart::VerbindungVerloren;
    }
    if (enthaelt(codes, {kDeadlock, kLockConflict, kUpdateConflict, kLockTimeout})) {
        return DbFehlerart::Gesperrt;
    }
    if (enthaelt(codes, {kReadOnlyDatabase, kReadOnlyTrans, kReadOnlyField})) {
        return DbFehlerart::Schreibgeschuetzt;
    }
    return DbFehlerart::Sonstiger;
}

const char* fehlersatz(DbFehlerart art) {
    switch (art) {
    case DbFehlerart::NichtGeoeffnet:
        return "Die Datenbank konnte nicht geöffnet werden.";
    case DbFehlerart::AnmeldungAbgelehnt:
        return "Die Anmeldung an der Datenbank wurde abgelehnt. Bitte prüfen Sie Benutzername und "
               "Passwort der Datenbank.";
    case DbFehlerart::KeinClient:
        return "Die Firebird-Clientbibliothek ist nicht installiert.";
    case DbFehlerart::Gesperrt:
        return "Die Daten werden gerade von einem anderen Benutzer oder Programm bearbeitet "
               "(gesperrt oder zur gleichen Zeit geändert).";
    case DbFehlerart::Schreibgeschuetzt:
        return "Die Datenbank ist schreibgeschützt.";
    case DbFehlerart::VerbindungVerloren:
        return "Die Verbindung zur Datenbank ist abgebrochen.";
    case DbFehlerart::Sonstiger:
        break;
    }
    return "Die Datenbank meldet einen Fehler.";
}

// The names a and b give "(a oder b)"; an empty list leaves empty parentheses.
std::string keinClientSatz(const std::vector<std::string>& bibliotheken) {
    std::string namen;
    for (const std::string& name : bibliotheken) {
        namen += (namen.empty() ? "" : " oder ") + name;
    }
    return "Die Firebird-Clientbibliothek (" + namen + ") ist nicht installiert.";
}

} // namespace kva::hostdb
