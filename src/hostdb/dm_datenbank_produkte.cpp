/*
 * Keeps the record of bought products in KORVANA_PRODUKTE and reads and writes the order's address
 * in AUFTRAG. A purchase is inserted as open (0) or as unanswered (kKaufOhneAntwort), listed by
 * downloads and set to 1 by setDownloadAbgeschlossen. When two products of an order share the
 * shop's ids, teilenKaufIds tells so and the overload with the service number marks just one of
 * them. The database methods run inside alsKvaFehler, so callers have one error type to catch.
 */
#include "common/error.h"
#include "common/locale.h"
#include "common/text.h"
#include "hostdb/datum_text.h"
#include "hostdb/dm_datenbank.h"
#include "hostdb/umwandlung.h"

namespace kva::hostdb {
namespace {

// These routines hand every failure on as the application's plain error with the same text.
template <typename Body> auto alsKvaFehler(Body body) -> decltype(body()) {
    try {
        // Returning the call directly also works for a body without a result, as in
        // vermerkeKaufOhneAntwort.
        return body();
    } catch (const std::exception& e) {
        // Only the message survives; the original type and whatever else it carried are gone for
        // the caller.
        throw KvaError(e.what());
    }
}

// NULL and an empty text can no longer be told apart after this.
std::string textOderLeer(const DbValue& value) {
    return asText(value).value_or(std::string());
}

} // namespace

namespace {

// Why the column cannot hold the id as it is; empty when it can.
std::string spaltenproblem(const char* spalte, const std::string& id, std::size_t laenge) {
    // A character the code page lacks does not survive the way there and back, so any difference
    // means that the stored id would not be the shop's id.
    if (text::cp1252ToUtf8(text::utf8ToCp1252(id)) != id) {
        return std::string(spalte) + " enthält Zeichen, die die Datenbank nicht speichern kann";
    }
    // Counts characters and not bytes: "ä" takes two bytes in UTF-8 but one place in the column.
    // An id of exactly laenge characters still fits.
    if (text::codePointCount(id) > laenge) {
        return std::string(spalte) + " ist länger als " + std::to_string(laenge) + " Zeichen";
    }
    return {};
}

} // namespace

// Reports the first problem in the order transaction code, access id, product number.
// insertGekaufteProdukte does not call this itself, so a caller who wants to know has to ask
// beforehand.
std::string speicherproblem(const GekauftesProdukt& produkt) {
    for (const std::string& problem :
         {spaltenproblem("Der Transaktionscode", produkt.transaktionsCode, kLaengeKaufId),
          spaltenproblem("Die Zugriffs-Id", produkt.idZugriffsLog, kLaengeKaufId),
          spaltenproblem("Die Produktnummer", produkt.idservice, kLaengeServiceId)}) {
        if (!problem.empty()) {
            return problem;
        }
    }
    return {};
}

namespace {

// Shared by both kinds of record, which differ in the ids and in abgeschlossen. The purchase date
// is today's date, not one from the shop. The caller supplies the id and the enclosing
// transaction.
void fuegeKaufEin(DbConnection& db, int id, const std::string& IDAuftrag,
                  const GekauftesProdukt& produkt, int abgeschlossen) {
    db.execute("INSERT INTO KORVANA_PRODUKTE\n"
               "(id, idauftrag, zugriffslogid, transaktionsid, serviceid, kaufdatum, "
               "abgeschlossen)\n"
               "VALUES(:id, :idauftrag, :zugriffslogid, :transaktionsid, :serviceid, "
               ":kaufdatum, :abgeschlossen)",
               {{"id", id},
                {"idauftrag", textZuInteger(IDAuftrag)},
                {"zugriffslogid", produkt.idZugriffsLog},
                {"transaktionsid", produkt.transaktionsCode},
                {"serviceid", produkt.idservice},
                {"kaufdatum", heute()},
                {"abgeschlossen", abgeschlossen}});
}

} // namespace

// All products of one purchase are recorded together or not at all.
bool Tdm_datenbanken::insertGekaufteProdukte(const std::string& IDAuftrag,
                                             const std::vector<GekauftesProdukt>& produkte) {
    return alsKvaFehler([&] {
        bool eingefuegt = false;
        db_.together([&] {
            for (const GekauftesProdukt& produkt : produkte) {
                // A product without transaction code or service number is passed over and does not
                // fail the purchase; an empty access id is accepted. Of three products, one
                // without a code, two are stored and the result is true.
                if (produkt.transaktionsCode.empty() || produkt.idservice.empty()) {
                    continue;
                }
                fuegeKaufEin(db_, Get_Generatorwert("P_KORVANA_PRODUKTE"), IDAuftrag, produkt, 0);
                eingefuegt = true;
            }
        });
        // False means that nothing was stored, because the list was empty or every product was
        // passed over.
        return eingefuegt;
    });
}

void Tdm_datenbanken::vermerkeKaufOhneAntwort(const std::string& IDAuftrag,
                                              const std::vector<std::string>& serviceIDs) {
    alsKvaFehler([&] {
        db_.together([&] {
            for (const std::string& serviceID : serviceIDs) {
                // The shop's ids stay empty, but the service number is kept, and that is what
                // CheckDoppelbestellungen searches for. The status matches neither 0 nor 1, so
                // getAvailableDownloads leaves the row out.
                fuegeKaufEin(db_, Get_Generatorwert("P_KORVANA_PRODUKTE"), IDAuftrag,
                             {serviceID, "", ""}, kKaufOhneAntwort);
            }
        });
    });
}

// bedingung becomes part of the SQL text, so it must consist of fixed text with placeholders;
// values belong in params.
DownloadObjektListe Tdm_datenbanken::downloads(const std::string& bedingung,
                                               const DbParams& params) {
    return alsKvaFehler([&] {
        DownloadObjektListe liste;
        // Asks the database's own catalogue whether the table exists. A job database without it
        // gives an empty list, where the query below would fail. The catalogue holds the name in
        // capitals, so it has to be given that way.
        const ResultSet tabelle = db_.query("SELECT RDB$RELATION_NAME\n"
                                            "FROM RDB$RELATIONS\n"
                                            "WHERE RDB$RELATION_NAME = :TABELLE",
                                            {{"TABELLE", "KORVANA_PRODUKTE"}});
        if (textOderLeer(tabelle.first("RDB$RELATION_NAME")).empty()) {
            return liste;
        }
        const ResultSet rows = db_.query("SELECT *\nFROM KORVANA_PRODUKTE\n" + bedingung, params);
        for (std::size_t i = 0; i < rows.rows.size(); ++i) {
            DownloadObjekt objekt;
            objekt.IDAuftrag = textOderLeer(rows.value(i, "IDAUFTRAG"));
            objekt.transaktionsID = textOderLeer(rows.value(i, "TRANSAKTIONSID"));
            objekt.zugriffslogID = textOderLeer(rows.value(i, "ZUGRIFFSLOGID"));
            objekt.serviceID = textOderLeer(rows.value(i, "SERVICEID"));
            objekt.kaufdatum = textOderLeer(rows.value(i, "KAUFDATUM"));
            liste.push_back(std::move(objekt));
        }
        return liste;
    });
}

DownloadObjektListe Tdm_datenbanken::getAvailableDownloads(bool onlyDoneDownloads, int IDA) {
    // The flag selects one of two separate groups, not a subset: true lists finished downloads,
    // false lists open ones.
    std::string bedingung =
        onlyDoneDownloads ? "where abgeschlossen = 1" : "where abgeschlossen = 0";
    // An order number of 0 stands for no restriction and lists the downloads of all orders.
    if (IDA != 0) {
        bedingung += "\nand idauftrag = :IDA";
    }
    // IDA is handed over in either case, even when the condition does not mention it.
    return downloads(bedingung, {{"IDA", IDA}});
}

// Returns the order's records whatever their status. Here 0 is no wildcard: it is compared like
// any other order number.
DownloadObjektListe Tdm_datenbanken::getAllDownloads(bool /*onlyDoneDownloads*/, int IDA) {
    return downloads("where idauftrag = :IDA", {{"IDA", IDA}});
}

// The status is not part of the condition, so open, finished and unanswered purchases all count as
// an earlier order.
bool Tdm_datenbanken::CheckDoppelbestellungen(const std::string& IDAuftrag,
                                              const std::string& ServiceID) {
    return alsKvaFehler([&] {
        return !db_.query("SELECT*\n"
                          "FROM KORVANA_PRODUKTE\n"
                          "WHERE IDAUFTRAG = :IDAUFTRAG AND SERVICEID = :SERVICEID",
                          {{"IDAUFTRAG", IDAuftrag}, {"SERVICEID", ServiceID}})
                    .empty();
    });
}

// Marks every record that carries this pair of ids. True means that the statement ran without an
// error, not that a record was found.
bool Tdm_datenbanken::setDownloadAbgeschlossen(const std::string& transaktionsID,
                                               const std::string& zugriffslogID) {
    return alsKvaFehler([&] {
        db_.execute("UPDATE KORVANA_PRODUKTE\n"
                    "SET abgeschlossen = 1\n"
                    "WHERE zugriffslogid = :zugriffslogid\n"
                    "AND transaktionsid = :transaktionsid",
                    {{"zugriffslogid", zugriffslogID}, {"transaktionsid", transaktionsID}});
        return true;
    });
}

// The service number narrows the update where the pair of ids alone would match several products
// of one purchase.
bool Tdm_datenbanken::setDownloadAbgeschlossen(const std::string& transaktionsID,
                                               const std::string& zugriffslogID,
                                               const std::string& serviceID) {
    return alsKvaFehler([&] {
        db_.execute("UPDATE KORVANA_PRODUKTE\n"
                    "SET abgeschlossen = 1\n"
                    "WHERE zugriffslogid = :zugriffslogid\n"
                    "AND transaktionsid = :transaktionsid\n"
                    "AND serviceid = :serviceid",
                    {{"zugriffslogid", zugriffslogID},
                     {"transaktionsid", transaktionsID},
                     {"serviceid", serviceID}});
        return true;
    });
}

// The product's own record is excluded by its service number. If 20 and 25 were recorded with the
// same ids, asking for 25 finds 20 and gives true; with 25 alone the result is false.
bool Tdm_datenbanken::teilenKaufIds(const std::string& IDAuftrag, const std::string& transaktionsID,
                                    const std::string& zugriffslogID,
                                    const std::string& serviceID) {
    return alsKvaFehler([&] {
        return !db_.query("SELECT ID\n"
                          "FROM KORVANA_PRODUKTE\n"
                          "WHERE IDAUFTRAG = :IDAUFTRAG AND TRANSAKTIONSID = :TRANSAKTIONSID\n"
                          "AND ZUGRIFFSLOGID = :ZUGRIFFSLOGID AND SERVICEID <> :SERVICEID",
                          {{"IDAUFTRAG", textZuInteger(IDAuftrag)},
                           {"TRANSAKTIONSID", transaktionsID},
                           {"ZUGRIFFSLOGID", zugriffslogID},
                           {"SERVICEID", serviceID}})
                    .empty();
    });
}

// spalte goes into the SQL text and is also the name under which the result is read, so it has to
// be a plain column name from the code, never input.
std::string Tdm_datenbanken::auftragsspalte(const char* spalte, const std::string& IDAuftrag) {
    return alsKvaFehler([&] {
        const ResultSet rows =
            db_.query(std::string("SELECT ") + spalte + "\nFROM AUFTRAG\nWHERE ID = :ID",
                      {{"ID", IDAuftrag}});
        // An unknown order and a NULL column both give an empty text.
        return textOderLeer(rows.first(spalte));
    });
}

std::string Tdm_datenbanken::getAktenzeichen(const std::string& IDAuftrag) {
    return auftragsspalte("AKTENZEICHEN", IDAuftrag);
}
std::string Tdm_datenbanken::getStrasse(const std::string& IDAuftrag) {
    return auftragsspalte("STRASSE", IDAuftrag);
}
std::string Tdm_datenbanken::getPLZ(const std::string& IDAuftrag) {
    return auftragsspalte("POSTLEITZAHL", IDAuftrag);
}
std::string Tdm_datenbanken::getOrtsname(const std::string& IDAuftrag) {
    return auftragsspalte("ORTSNAME", IDAuftrag);
}

// Address and location change in one statement, so a reader cannot meet the new street with the
// old coordinates. The stored hash is not touched; setHash replaces it separately.
bool Tdm_datenbanken::setNeueAdresse(const std::string& IDAuftrag, const std::string& PLZ,
                                     const std::string& Ort, const std::string& Strasse,
                                     const std::string& Hausnummer, double lat, double lon,
                                     int qualitaet, int nehmestandort) {
    return alsKvaFehler([&] {
        DbParams params{{"plz", PLZ},
                        {"ort", Ort},
                        {"strasse", Strasse},
                        {"lat", lat},
                        {"lon", lon},
                        {"qualitaet", qualitaet},
                        {"nehmestandort", nehmestandort},
                        {"idauftrag", IDAuftrag}};
        // The order's own house number would otherwise outlive the new street in one statement:
        // the address is written whole. Without a new number the order keeps its own.
        std::string hausnummer;
        if (!Hausnummer.empty()) {
            // The piece stands between two assignments of the SET list, so it needs its own comma
            // and line break. Placeholder and parameter are added together; without a number
            // neither appears.
            hausnummer = "hausnummer = :hausnummer,\n";
            params.set("hausnummer", Hausnummer);
        }
        db_.execute("UPDATE auftrag\n"
                    "set postleitzahl = :plz,\n"
                    "ortsname = :ort,\n"
                    "strasse = :strasse,\n" +
                        hausnummer +
                        "lat = :lat,\n"
                        "lon = :lon,\n"
                        "qualitaet = :qualitaet,\n"
                        "nehmestandort = :nehmestandort\n"
                        "where ID = :idauftrag",
                    params);
        return true;
    });
}

// Changes the hash alone; like the other setters here it returns true even if no order has this
// id.
bool Tdm_datenbanken::setHash(const std::string& IDAuftrag, const std::string& hash) {
    return alsKvaFehler([&] {
        db_.execute("UPDATE auftrag\nset hash = :hash\nwhere ID = :idauftrag",
                    {{"hash", hash}, {"idauftrag", IDAuftrag}});
        return true;
    });
}

// Switches the flag and leaves the coordinates and their quality as stored, unlike setNeueAdresse,
// which writes them together.
bool Tdm_datenbanken::setflagStandort(const std::string& IDAuftrag, int nehmestandort) {
    return alsKvaFehler([&] {
        db_.execute("UPDATE auftrag\nset nehmestandort = :nehmestandort\nwhere ID = :idauftrag",
                    {{"nehmestandort", nehmestandort}, {"idauftrag", IDAuftrag}});
        return true;
    });
}

} // namespace kva::hostdb
