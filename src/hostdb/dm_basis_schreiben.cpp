/*
 * Stores results in the job database: factors and rents of a valuation, the UID of an ordered
 * service, valuation figures and entries of the document table. Two setters pass a SELECT and an
 * UPDATE to wertZurueckschreiben, which writes when the stored number differs. Set_UID,
 * Set_OBS_Werte and InDokManagerSpeichern look for an existing row first and then choose between
 * UPDATE and INSERT, so a repeated call renews the row. Schreibziel_sperren can be called ahead of
 * a setter to learn whether a target row exists and to hold it. None of the functions commits;
 * that is left to the connection and its owner.
 */
#include "common/error.h"
#include "common/locale.h"
#include "common/text.h"
#include "hostdb/datum_text.h"
#include "hostdb/dm_basis.h"
#include "hostdb/umwandlung.h"
#include "logging/nxLogging.h"

namespace kva::hostdb {
namespace {

// The creation time comes as local text; read in the local formats it is stored exactly, else
// the database converts the text itself.
DbValue erstelltAm(const std::string& text) {
    if (const auto typed = parseDatumZeit(Locale::current(), text)) {
        return *typed;
    }
    return text;
}

// The key of the document's row, compared exactly: the database's "=" ignores trailing blanks,
// so "a.pdf " would otherwise find the row of "a.pdf". The name is compared in the form the
// Windows-1252 column stores it.
std::optional<DbValue> dokumentZeile(const ResultSet& kandidaten, const std::string& Dateiname) {
    // A character outside Windows-1252 comes back as "?", so "Ω.pdf" is compared as "?.pdf".
    // Compared raw, such a name would not match its own stored row, and each save would add
    // another one.
    const std::string gespeichert = text::cp1252ToUtf8(text::utf8ToCp1252(Dateiname));
    for (std::size_t row = 0; row < kandidaten.rows.size(); ++row) {
        // A NULL name yields no text and therefore equals no file name. The first exact match ends
        // the search.
        if (asText(kandidaten.value(row, "PFAD_DATEINAME")) == gespeichert) {
            return kandidaten.value(row, "ID");
        }
    }
    return std::nullopt;
}

} // namespace

// A failed write passes on: the flow must not report a bought value as written when it is not.
bool TDmBasis::wertZurueckschreiben(const std::string& lesen, const std::string& schreiben,
                                    const std::string& wertParameter, int ID, double wert) {
    const ResultSet rows = db_.query(lesen, {{"ID", ID}});
    // A missing row, NULL and a value that is no number count as 0. Writing 0 to an empty column
    // therefore returns false and leaves the NULL in place.
    const double aktuell = rows.empty() ? 0.0 : asNumber(rows.rows.front().front()).value_or(0.0);
    // The comparison is exact, without tolerance: stored 1.05 and new 1.05 give false and no
    // UPDATE, while 1.05 and 1.051 lead to a write.
    if (aktuell == wert) {
        return false;
    }
    // wertParameter is the placeholder's name in the UPDATE without its colon, such as "MAF" for
    // ":MAF"; the two texts have to be changed together.
    db_.execute(schreiben, DbParams{{"ID", ID}}.set(wertParameter, wert));
    return true;
}

// False means that there is no row to write to, which a caller can learn before anything has been
// bought or calculated. The locks last until the transaction ends, so they outlive this call only
// on a connection that does not commit after each statement.
bool TDmBasis::Schreibziel_sperren(Wertziel ziel, int ID) {
    struct Spalte {
        const char* tabelle;
        const char* schluessel;
        const char* spalte;
    };
    // The position in this array is the number of the Wertziel, so a new or moved enum value needs
    // its row at the same place. The key column decides what ID means: MIETEINHEITEN is matched by
    // ID_GEBAEUDE, the other three by the id of the VERFAHREN.
    static constexpr Spalte kSpalten[] = {
        {"VERFAHREN", "ID", "MARKTANPASSUNG_SW"},
        {"ERTRAG", "ID_VERFAHREN", "LIEGENSCHAFTSZINS"},
        {"MIETEINHEITEN", "ID_GEBAEUDE", "MIETE_STD_QM"},
        {"VWV_BODENWERT", "ID_VERFAHREN", "VW_WE_RW_WERT_RICHTWERT"},
    };
    const Spalte& s = kSpalten[static_cast<int>(ziel)];
    const std::string bedingung = std::string(" WHERE ") + s.schluessel + " = :ID";
    // Table and column names cannot be bound as parameters, so they are joined into the text; they
    // come from the constants above, and the id stays bound.
    const ResultSet rows = db_.query(
        std::string("SELECT COUNT(*) AS ANZAHL FROM ") + s.tabelle + bedingung, {{"ID", ID}});
    // COUNT returns a row even when nothing matches, so the number is tested and not whether the
    // result is empty.
    if (asInteger(rows.first("ANZAHL")).value_or(0) == 0) {
        return false;
    }
    // Writing the value onto itself takes the rows' locks without changing them.
    db_.execute(std::string("UPDATE ") + s.tabelle + " SET " + s.spalte + " = " + s.spalte +
                    bedingung,
                {{"ID", ID}});
    return true;
}

// ID is the key of the VERFAHREN row itself here, while ERTRAG is matched by its ID_VERFAHREN
// column.
bool TDmBasis::Set_Sachwertfaktor(int ID, double Sachwertfaktor) {
    return wertZurueckschreiben("SELECT MARKTANPASSUNG_SW\nFROM VERFAHREN\nWHERE ID =:ID",
                                "UPDATE VERFAHREN\nSET MARKTANPASSUNG_SW = :MAF\nWHERE ID =:ID",
                                "MAF", ID, Sachwertfaktor);
}

bool TDmBasis::Set_Liegenschaftszinssatz(int ID, double Liegenschaftszinssatz) {
    return wertZurueckschreiben(
        "SELECT LIEGENSCHAFTSZINS\nFROM ERTRAG\nWHERE ID_VERFAHREN =:ID",
        "UPDATE ERTRAG\nSET LIEGENSCHAFTSZINS = :LZS\nWHERE ID_VERFAHREN =:ID", "LZS", ID,
        Liegenschaftszinssatz);
}

// Writes without comparing first, because the UPDATE can match several MIETEINHEITEN rows of the
// building and the value of one row would say nothing about the rest. The result is true unless
// the database throws.
bool TDmBasis::Set_Vergleichsmiete(int /*IDV*/, int IDG, double Vergleichsmiete) {
    db_.execute("UPDATE MIETEINHEITEN\nSET MIETE_STD_QM = :VGM\nWHERE ID_GEBAEUDE =:IDG",
                {{"VGM", Vergleichsmiete}, {"IDG", IDG}});
    return true;
}

// The four ids together identify a row. A second call with the same ids replaces the UID instead
// of adding a row.
void TDmBasis::Set_UID(const std::string& IDV, const std::string& IDG, const std::string& IDA,
                       const std::string& Dienstleistung, const std::string& UID) {
    DbParams keys{{"DIENST", textZuInteger(Dienstleistung)},
                  {"IDA", textZuInteger(IDA)},
                  {"IDG", textZuInteger(IDG)},
                  {"IDV", textZuInteger(IDV)}};
    const ResultSet rows = db_.query("SELECT UID FROM KORVANA WHERE DIENSTLEISTUNG = :DIENST AND "
                                     "ID_AUFTRAG = :IDA AND ID_GEBAEUDE = :IDG AND ID_VERFAHREN "
                                     "= :IDV",
                                     keys);
    // The set now holds the four keys and the new value, and serves the UPDATE as well as the
    // INSERT.
    keys.set("UID", UID);
    if (!rows.empty()) {
        db_.execute("UPDATE KORVANA SET UID = :UID WHERE DIENSTLEISTUNG = :DIENST AND ID_AUFTRAG "
                    "= :IDA AND ID_GEBAEUDE = :IDG AND ID_VERFAHREN = :IDV",
                    keys);
        return;
    }
    db_.execute("INSERT INTO KORVANA (DIENSTLEISTUNG, ID_AUFTRAG, ID_GEBAEUDE, ID_VERFAHREN, UID) "
                "VALUES (:DIENST, :IDA, :IDG, :IDV, :UID)",
                keys);
}

// A refused write passes on: the flow must not report the valuation's values as stored when
// they are not. Values that are no numbers are not written (false).
bool TDmBasis::Set_OBS_Werte(int IDV,
                             const std::string& ERGEBNIS_MARKTVERKEHRSWERT_MARKTVERKEHRSWERT,
                             const std::string& ERGEBNIS_MARKTVERKEHRSWERT_MARKTVERKEHRSWERT_QM,
                             const std::string& ERGEBNIS_MARKTVERKEHRSWERT_MARKTVERKEHRSWERT_RD) {
    DbParams werte;
    // The three texts are converted before the first database access, so one unreadable number
    // leaves the database untouched. Database errors further down are outside this block and reach
    // the caller.
    try {
        werte =
            DbParams{{"EMM", punktTextZuZahl(ERGEBNIS_MARKTVERKEHRSWERT_MARKTVERKEHRSWERT)},
                     {"EMMQ", punktTextZuZahl(ERGEBNIS_MARKTVERKEHRSWERT_MARKTVERKEHRSWERT_QM)},
                     {"EMMR", punktTextZuZahl(ERGEBNIS_MARKTVERKEHRSWERT_MARKTVERKEHRSWERT_RD)}};
    } catch (const KvaError& e) {
        log::error("Set_OBS_Werte", e.what());
        return false;
    }
    // KORVANA_OBS is keyed by the Teilgrundstueck, not by the procedure, so the id is looked up
    // through the Bewertungseinheit. Two procedures that lead to the same Teilgrundstueck share
    // one row, and the later call overwrites the earlier values.
    const ResultSet einheit =
        db_.query("select b.id_teilgrundstueck from verfahren v, bewertungseinheit b \n"
                  "where v.id =:id and v.id_bewertungseinheit=b.id",
                  {{"id", IDV}});
    if (einheit.empty()) {
        return false;
    }
    const DbValue t = einheit.first("ID_TEILGRUNDSTUECK");
    if (isNull(t)) {
        // A row keyed by NULL could never be found again: each call would add another.
        return false;
    }
    werte.set("IDT", t);
    if (db_.query("SELECT * FROM KORVANA_OBS WHERE ID_TGS=:IDT", {{"IDT", t}}).empty()) {
        db_.execute("INSERT INTO KORVANA_OBS (E_M_M, E_M_M_Q, E_M_M_R, ID_TGS) VALUES (:EMM, "
                    ":EMMQ, :EMMR, :IDT)",
                    werte);
    } else {
        db_.execute("UPDATE KORVANA_OBS SET E_M_M = :EMM, E_M_M_Q = :EMMQ, E_M_M_R = :EMMR "
                    "WHERE ID_TGS = :IDT",
                    werte);
    }
    return true;
}

// Keeps one entry per order and file name: saving the same file again renews its row. The result
// is true unless something throws.
bool TDmBasis::InDokManagerSpeichern(const std::string& Dateiname,
                                     const std::string& Dateibeschreibung,
                                     const std::string& Erstelldatum,
                                     const std::string& ErstelltVon, int aufNr, int DokTyp,
                                     int ModulNr) {
    // The query narrows the rows to this order and roughly to the name; dokumentZeile then picks
    // the exact one. The same file name in another order is not found and gets its own row.
    const std::optional<DbValue> vorhanden =
        dokumentZeile(db_.query("SELECT ID, PFAD_DATEINAME FROM DOKUMENTENMANAGER WHERE "
                                "ID_AUFTRAG = :AUFNR AND PFAD_DATEINAME = :DATEINAME",
                                {{"AUFNR", aufNr}, {"DATEINAME", Dateiname}}),
                      Dateiname);
    const DbParams werte{{"AUFNR", aufNr},
                         {"MODULNR", ModulNr},
                         {"VON", ErstelltVon},
                         {"BESCHREIBUNG", Dateibeschreibung},
                         {"AM", erstelltAm(Erstelldatum)},
                         {"TYP", DokTyp},
                         {"DATEINAME", Dateiname}};
    if (!vorhanden) {
        DbParams neu = werte;
        // The number is drawn only for a new row, so renewing an entry uses up no id.
        neu.set("ID", Get_Generatorwert("P_DOKUMENTENMANAGER"));
        db_.execute("INSERT INTO DOKUMENTENMANAGER (ID, ID_AUFTRAG, MODUL_NR, ERSTELLT_DURCH, "
                    "DATEIBESCHREIBUNG, ERSTELLT_AM, DOKUMENTEN_TYP, PFAD_DATEINAME) VALUES (:ID, "
                    ":AUFNR, :MODULNR, :VON, :BESCHREIBUNG, :AM, :TYP, :DATEINAME)",
                    neu);
        return true;
    }
    DbParams bestehend = werte;
    // The row keeps its ID, so whatever refers to the document by that ID still finds it.
    bestehend.set("ID", *vorhanden);
    db_.execute("UPDATE DOKUMENTENMANAGER SET ID_AUFTRAG = :AUFNR, MODUL_NR = :MODULNR, "
                "ERSTELLT_DURCH = :VON, DATEIBESCHREIBUNG = :BESCHREIBUNG, ERSTELLT_AM = :AM, "
                "DOKUMENTEN_TYP = :TYP, PFAD_DATEINAME = :DATEINAME WHERE ID = :ID",
                bestehend);
    return true;
}

} // namespace kva::hostdb
