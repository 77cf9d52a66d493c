/*
 * Finds the land value of a job and hands it out as text in the local number format. Get_Bodenwert
 * either reads one stored value for module "4" or settles on a partial area, asking the user when
 * there are several, and lets bodenwertDerTabellen work out the value from the joined tables. A
 * value typed by the user bypasses those tables. Whichever path was taken, the same check at the
 * end decides between success and false.
 */
#include "common/locale.h"
#include "hostdb/OV_Mathe.h"
#include "hostdb/dm_basis.h"
#include "hostdb/umwandlung.h"

namespace kva::hostdb {
namespace {

int ganzzahlOderNull(const DbValue& value) {
    return static_cast<int>(asInteger(value).value_or(0));
}
double zahlOderNull(const DbValue& value) {
    return asNumber(value).value_or(0.0);
}

} // namespace

// Lists the partial areas for the choice dialog, with the same filter and order as the queries in
// Get_Bodenwert. A NULL ANGEP_BW is passed on as missing instead of as 0, while a missing name or
// ID becomes empty text or 0.
std::vector<dialogs::Teilflaeche> TDmBasis::Query_GetTeilflaechen(int ID_VERFAHREN) {
    const ResultSet rows = db_.query("SELECT BEZEICHNUNG, ANGEP_BW, ID \n"
                                     "FROM BODENWERT_TF t \n"
                                     "WHERE t.id_verfahren = :ID_VERFAHREN\n"
                                     "AND SELBSTNUTZ = 0 ORDER BY LFDNR",
                                     {{"ID_VERFAHREN", ID_VERFAHREN}});
    std::vector<dialogs::Teilflaeche> liste;
    for (std::size_t i = 0; i < rows.rows.size(); ++i) {
        liste.push_back({asText(rows.value(i, "BEZEICHNUNG")).value_or(""),
                         asNumber(rows.value(i, "ANGEP_BW")),
                         asInteger(rows.value(i, "ID")).value_or(0)});
    }
    return liste;
}

// Builds one query from fixed pieces and evaluates its first row. ID is the key of the procedure
// and serves only to look up ART_BODENWERT; t is the key of the partial area and is what the
// joined query is bound to. With b equal to 1 the adjustment table is joined, and its columns,
// table and join condition must be added together.
double TDmBasis::bodenwertDerTabellen(int ID, int t, int b) {
    const bool angepasst = b == 1;
    std::string sql = variante_ == Variante::A
                          ? "select d.anbauart, c.vgg_anbauart, d.richtwert, c.bl_art, "
                            "c.brw_gew_mittel, c.bw_relativ\n"
                          : "select d.anbauart, c.vgg_anbauart, d.richtwert, c.bl_art, "
                            "c.brw_gew_mittel\n";
    if (angepasst) {
        sql += ",e.anbauart_proz, e.groesse_proz, e.gfz_proz,e.brw_anp_ba_frei, e.lage_proz, "
               "e.stichtag_proz\n";
    }
    sql += "from bodenwerte b, bodenwert c, bodenrichtwert d\n";
    if (angepasst) {
        sql += ", bodenrichtwert_anpassung e\n";
    }
    sql += "where b.id_bodenwert_tf = :ID\n"
           "and d.id_bodenwert = c.id\n";
    if (angepasst) {
        sql += "and d.id = e.id_bodenrichtwert\n";
    }
    const int a = ganzzahlOderNull(
        db_.query("SELECT ART_BODENWERT FROM BODENWERTE WHERE ID_VERFAHREN = :ID", {{"ID", ID}})
            .first("ART_BODENWERT"));
    // ART_BODENWERT selects which of three references in BODENWERTE leads to the value row: 2
    // takes ID_BODENWERT_NUTZ, 3 takes ID_BAUREIFES_LAND, and anything else, NULL included, takes
    // ID_BODENWERT_FREI.
    sql += a == 2   ? "AND c.id = B.ID_BODENWERT_NUTZ"
           : a == 3 ? "AND c.id = B.ID_BAUREIFES_LAND"
                    : "AND c.id = B.ID_BODENWERT_FREI";
    const ResultSet rows = db_.query(sql, {{"ID", t}});
    if (rows.empty()) {
        return 0.0;
    }
    const int blArt = ganzzahlOderNull(rows.first("BL_ART"));
    // Without the adjustment columns (b not 1) an adjusted row has nothing to adjust; it counts
    // with its weighted mean like any other row.
    if (angepasst) {
        // Each step takes the result of the one before, starting from BRW_ANP_BA_FREI.
        double v = zahlOderNull(rows.first("BRW_ANP_BA_FREI"));
        v = RundenMult(2, zahlOderNull(rows.first("LAGE_PROZ")), v);
        v = RundenMult(2, zahlOderNull(rows.first("STICHTAG_PROZ")), v);
        const std::string anbauart = asText(rows.first("ANBAUART")).value_or("");
        const std::string vggAnbauart = asText(rows.first("VGG_ANBAUART")).value_or("");
        // The three further factors apply only when both types are known and differ: "A" against
        // "B" applies them, "A" against "A" or against an empty text does not.
        if (anbauart != vggAnbauart && !anbauart.empty() && !vggAnbauart.empty()) {
            v = RundenMult(2, zahlOderNull(rows.first("ANBAUART_PROZ")), v);
            v = RundenMult(2, zahlOderNull(rows.first("GROESSE_PROZ")), v);
            v = RundenMult(2, zahlOderNull(rows.first("GFZ_PROZ")), v);
        }
        // Without a usable adjusted value the plain RICHTWERT of the same row stands in.
        return IstNull(v) ? zahlOderNull(rows.first("RICHTWERT")) : v;
    }
    // BW_RELATIV is selected only for variant A, so the variant test has to stay with this read.
    if (variante_ == Variante::A && blArt == 2) {
        return zahlOderNull(rows.first("BW_RELATIV"));
    }
    return zahlOderNull(rows.first("BRW_GEW_MITTEL"));
}

bool TDmBasis::Get_Bodenwert(int ID, int IDA, std::string& SV_abgfreierBodenwert,
                             const std::string& Modul) {
    double v = 0.0;
    if (Modul != "4") {
        const int n =
            ganzzahlOderNull(db_.query("SELECT COUNT(ID) FSUM FROM BODENWERT_TF t WHERE "
                                       "t.id_verfahren = :ID_VERFAHREN AND SELBSTNUTZ = 0",
                                       {{"ID_VERFAHREN", ID}})
                                 .first("FSUM"));
        int t = ganzzahlOderNull(db_.query("SELECT ID FID FROM BODENWERT_TF t WHERE "
                                           "t.id_verfahren = :ID_VERFAHREN AND SELBSTNUTZ = 0 "
                                           "ORDER BY LFDNR",
                                           {{"ID_VERFAHREN", ID}})
                                     .first("FID"));
        bool eingegeben = false;
        if (n > 1) {
            const dialogs::BodenwertWahl wahl = bodenwertauswahl_(Query_GetTeilflaechen(ID));
            // Cancelling leaves the caller's text untouched.
            if (wahl.art == dialogs::BodenwertWahl::Art::Abbrechen) {
                return false;
            }
            if (wahl.art == dialogs::BodenwertWahl::Art::Teilflaeche) {
                t = static_cast<int>(wahl.teilflaecheID);
            } else {
                v = textZuZahl(wahl.freieEingabe);
                eingegeben = true;
            }
        }
        const int b = ganzzahlOderNull(db_.query("SELECT C.BL_ART FROM BODENWERTE B, BODENWERT C "
                                                 "WHERE B.ID_BODENWERT_TF = :ID AND C.ID = "
                                                 "B.ID_BAUREIFES_LAND",
                                                 {{"ID", t}})
                                           .first("BL_ART"));
        // The flag is needed because v alone cannot show that something was typed: an entered 0
        // equals the starting value and must not be replaced by a table value.
        if (!eingegeben) {
            v = bodenwertDerTabellen(ID, t, b);
        }
    } else {
        v = zahlOderNull(
            db_.query("SELECT BRW_WERT FROM UNBEBAURLAND WHERE ID_VERTRAGSDATEN = :IDA",
                      {{"IDA", IDA}})
                .first("BRW_WERT"));
    }
    // Negative values count as not found, like those IstNull accepts, and the output keeps its old
    // content.
    if (IstNull(v) || v < 0) {
        return false;
    }
    SV_abgfreierBodenwert = Locale::current().formatGeneral(v);
    return true;
}

} // namespace kva::hostdb
