/*
 * Stores and reloads the details entered for a building, one record in KORVANA per combination of
 * job, procedure, building and service. Both public insert methods go through
 * fehlendeDatenSpeichern, which looks for the record first and then updates or inserts it. The
 * reading and writing sides share one key condition and one set of key parameters, so they address
 * the same record.
 */
#include "hostdb/dm_basis.h"
#include "hostdb/umwandlung.h"

namespace kva::hostdb {
namespace {

// The placeholder names must match those set in schluessel; the lookup, the update and the reading
// query all append this text.
const char* const kSchluessel = "ID_AUFTRAG = :IDA AND ID_VERFAHREN = :IDV AND ID_GEBAEUDE = :IDG "
                                "AND DIENSTLEISTUNG = :DIENST";

DbParams schluessel(int ID_Auftrag, int ID_Verfahren, int ID_Gebaeude, int Dienstleistung) {
    return {{"IDA", ID_Auftrag},
            {"IDV", ID_Verfahren},
            {"IDG", ID_Gebaeude},
            {"DIENST", Dienstleistung}};
}

} // namespace

bool TDmBasis::Get_FehlendeDaten(int ID_Auftrag, int ID_Verfahren, int ID_Gebaeude,
                                 int Dienstleistung, std::string& Anbauart,
                                 std::string& Ausstattung, std::string& Objektart,
                                 std::string& Anzahl_WG, std::string& Gewerbeanteil) {
    const ResultSet rows = db_.query(
        std::string("SELECT ANBAUART, AUSSTATTUNG, OBJEKTART, ANZAHL_WG, GEWERBEANTEIL FROM "
                    "KORVANA WHERE ") +
            kSchluessel,
        schluessel(ID_Auftrag, ID_Verfahren, ID_Gebaeude, Dienstleistung));
    // Without a record the five outputs keep what the caller put in them.
    if (rows.empty()) {
        return false;
    }
    // A NULL column comes back as empty text, so the caller cannot tell it from a stored empty
    // text.
    Anbauart = asText(rows.first("ANBAUART")).value_or("");
    Ausstattung = asText(rows.first("AUSSTATTUNG")).value_or("");
    Objektart = asText(rows.first("OBJEKTART")).value_or("");
    Anzahl_WG = asText(rows.first("ANZAHL_WG")).value_or("");
    Gewerbeanteil = asText(rows.first("GEWERBEANTEIL")).value_or("");
    return true;
}

// Collects the columns to write as pairs of name and placeholder, then builds either statement
// from that one list. Values are bound and only the column list varies: the optional year and land
// value, units and share give eight lists, each as an update or an insert, so the prepared
// statements of the connection stay few and reusable.
void TDmBasis::fehlendeDatenSpeichern(int ID_Auftrag, int ID_Verfahren, int ID_Gebaeude,
                                      int Dienstleistung, const std::string& Anbauart,
                                      const std::string& Ausstattung, const std::string& Objektart,
                                      const std::string& Anzahl_WG,
                                      const std::string& Gewerbeanteil,
                                      const std::optional<std::pair<double, double>>& bexo) {
    DbParams werte = schluessel(ID_Auftrag, ID_Verfahren, ID_Gebaeude, Dienstleistung);
    // These three columns are written on every call, so an empty text here does overwrite a stored
    // one, unlike the units and the share below.
    werte.set("ANBAUART", Anbauart).set("AUSSTATTUNG", Ausstattung).set("OBJEKTART", Objektart);
    // Only fixed clauses vary; an empty units or share text keeps what is stored.
    std::vector<std::pair<std::string, std::string>> spalten = {
        {"ANBAUART", ":ANBAUART"}, {"AUSSTATTUNG", ":AUSSTATTUNG"}, {"OBJEKTART", ":OBJEKTART"}};
    // A column needs its value in werte and its pair in spalten; with only the pair, the statement
    // would name a parameter that has no value.
    if (bexo) {
        werte.set("BAUJAHR", bexo->first).set("BODENWERT", bexo->second);
        spalten.push_back({"BAUJAHR", ":BAUJAHR"});
        spalten.push_back({"BODENWERT", ":BODENWERT"});
    }
    // On an insert the skipped column is not named at all, so the database gives it its default or
    // NULL.
    if (!Anzahl_WG.empty()) {
        werte.set("ANZAHL_WG", Anzahl_WG);
        spalten.push_back({"ANZAHL_WG", ":ANZAHL_WG"});
    }
    if (!Gewerbeanteil.empty()) {
        werte.set("GEWERBEANTEIL", Gewerbeanteil);
        spalten.push_back({"GEWERBEANTEIL", ":GEWERBEANTEIL"});
    }
    // The same parameter set serves the lookup and the write, though the lookup names only the
    // four key parameters.
    const bool vorhanden =
        !db_.query(std::string("SELECT DIENSTLEISTUNG FROM KORVANA WHERE ") + kSchluessel, werte)
             .empty();
    std::string sql;
    if (vorhanden) {
        sql = "UPDATE KORVANA SET ";
        for (std::size_t i = 0; i < spalten.size(); ++i) {
            // The separator is left out before the first pair, giving "ANBAUART = :ANBAUART,
            // AUSSTATTUNG = :AUSSTATTUNG" and so on.
            sql += (i ? ", " : "") + spalten[i].first + " = " + spalten[i].second;
        }
        sql += std::string(" WHERE ") + kSchluessel;
    } else {
        // A new record must carry its four key columns, or later lookups would miss it. Both lists
        // run in the same order, DIENSTLEISTUNG with :DIENST, ID_AUFTRAG with :IDA, since SQL
        // matches them by position.
        std::string namen = "DIENSTLEISTUNG, ID_AUFTRAG, ID_GEBAEUDE, ID_VERFAHREN";
        std::string platz = ":DIENST, :IDA, :IDG, :IDV";
        for (const auto& [spalte, parameter] : spalten) {
            namen += ", " + spalte;
            platz += ", " + parameter;
        }
        sql = "INSERT INTO KORVANA (" + namen + ") VALUES (" + platz + ")";
    }
    db_.execute(sql, werte);
}

void TDmBasis::Insert_FehlendeDaten(int ID_Auftrag, int ID_Verfahren, int ID_Gebaeude,
                                    int Dienstleistung, const std::string& Anbauart,
                                    const std::string& Ausstattung, const std::string& Objektart,
                                    const std::string& Anzahl_WG,
                                    const std::string& Gewerbeanteil) {
    // Without the pair, BAUJAHR and BODENWERT are not named, so an update keeps the values stored
    // there.
    fehlendeDatenSpeichern(ID_Auftrag, ID_Verfahren, ID_Gebaeude, Dienstleistung, Anbauart,
                           Ausstattung, Objektart, Anzahl_WG, Gewerbeanteil, std::nullopt);
}

void TDmBasis::Insert_FehlendeDatenBexo(int ID_Auftrag, int ID_Verfahren, int ID_Gebaeude,
                                        int Dienstleistung, const std::string& Anbauart,
                                        const std::string& Ausstattung,
                                        const std::string& Objektart, const std::string& Anzahl_WG,
                                        const std::string& Gewerbeanteil,
                                        const std::string& Baujahr, const std::string& Bodenwert) {
    // Both texts are converted before the shared routine starts, so an exception from the
    // conversion leaves the table unchanged.
    fehlendeDatenSpeichern(ID_Auftrag, ID_Verfahren, ID_Gebaeude, Dienstleistung, Anbauart,
                           Ausstattung, Objektart, Anzahl_WG, Gewerbeanteil,
                           std::make_pair(punktTextZuZahl(Baujahr), punktTextZuZahl(Bodenwert)));
}

} // namespace kva::hostdb
