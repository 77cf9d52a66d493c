/*
 * Opens and closes the job database for both data modules and supplies reading helpers for new
 * keys and whole-number columns. The variant chosen at construction decides when the connection
 * commits and how a failed connect reaches the caller. The helpers query through the shared
 * connection, so connecting comes first.
 */
#include "hostdb/dm_basis.h"

#include <charconv>
#include <cmath>

#include "common/error.h"
#include "logging/nxLogging.h"

namespace kva::hostdb {

std::string ganzzahlText(double value) {
    // Printed from the rounded double itself, so values beyond the 64-bit range stay right;
    // adding zero turns a rounded -0 into 0.
    const double rounded = std::nearbyint(value) + 0.0;
    // The largest double has 309 digits before the point, so every finite value fits with its
    // sign. to_chars writes no terminator, hence the explicit end below. Ties go to even: 2.5
    // gives "2", 3.5 gives "4".
    char buffer[400];
    const auto printed =
        std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 0);
    return std::string(buffer, printed.ptr);
}

TDmBasis::TDmBasis(Variante variante)
    : db_(variante == Variante::A ? DbConnection::CommitMode::PerStatement
                                  : DbConnection::CommitMode::AtClose),
      variante_(variante), bodenwertauswahl_([](const std::vector<dialogs::Teilflaeche>& liste) {
          dialogs::TFormBW_TF dialog(liste);
          return dialog.ShowModal();
      }) {}

bool TDmBasis::Connect_Ravix(const std::string& Pfad, const std::string& User,
                             const std::string& Passwort) {
    if (variante_ == Variante::B) {
        // The caller reports the failure with its own message and the reason kept here.
        verbindungsfehler_.clear();
        try {
            db_.connect(Pfad, User, Passwort);
        } catch (const KvaError& e) {
            log::error("connectDB", e.what());
            verbindungsfehler_ = e.what();
            return false;
        }
        return true;
    }
    // Variant A logs the failure and passes the exception on, so here false is never returned.
    try {
        db_.connect(Pfad, User, Passwort);
    } catch (const std::exception& e) {
        log::error("connectDB", e.what());
        throw;
    }
    return true;
}

bool TDmBasis::Close_Ravix() {
    db_.disconnect();
    return true;
}

int TDmBasis::Get_Generatorwert(const char* Prozedurname) {
    const ResultSet rows = db_.query(std::string("SELECT GEN FROM ") + Prozedurname);
    const auto key = asInteger(rows.first("GEN"));
    if (!key) {
        throw KvaError(std::string("Die Prozedur ") + Prozedurname + " lieferte keinen Schlüssel.");
    }
    return static_cast<int>(*key);
}

bool TDmBasis::ganzzahlLesen(const std::string& sql, int ID, std::string& ziel) {
    const ResultSet rows = db_.query(sql, {{"ID", ID}});
    // No row and a NULL column both end as a missing value; ziel then keeps its old content.
    const auto value = asNumber(rows.empty() ? DbValue{} : rows.rows.front().front());
    if (!value) {
        return false;
    }
    ziel = ganzzahlText(*value);
    return true;
}

} // namespace kva::hostdb
