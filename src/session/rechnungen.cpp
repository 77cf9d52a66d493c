// The receipts of an order's downloaded map products: the collective receipt and the single
// receipts the user picks, stored in the report folder and registered as document type 8.
#include "dialogs/KVA_Form_Main.h"
#include "hostdb/umwandlung.h"
#include "session/KVA_Class.h"
#include "session/berichtsordner.h"
#include "session/kartenfenster_sitzung.h"
#include "shop/UnitMarktdatenClient.h"
#include "shop/receipt_file_name.h"
#include "shop/shop_datei.h"
#include "ui/backend.h"

namespace kva::session {
namespace {

constexpr int kNachweis = 8;

} // namespace

// Lets the user pick products, then fetches and files the collective receipt before the single
// ones. A missing client, a cancelled window or an empty selection ends it before any receipt is
// requested.
bool TKVA_Class::ablaufDownloadRechnungen() {
    if (!MarktdatenClient) {
        return false;
    }
    hostdb::Tdm_datenbanken& modul = kartenmodul();
    modul.GetKonfigDatei();
    KartenfensterSitzung sitzung(*this, modul);
    dialogs::TKVA_Form_Main fenster(2, &sitzung, modul.KonfigUrl);
    fenster.setDownloads(modul.getAvailableDownloads(true, hostdb::textZuInteger(P_ID)));
    // Without a row in the grid there is nothing to pick, so the user gets a message instead of an
    // empty window.
    if (!fenster.addDownloadsToGrid()) {
        ui::showMessage(ui::MessageKind::Information, "Information",
                        "Für den derzeit geöffneten Auftrag stehen keine Einzelnachweise zum "
                        "Abruf bereit.");
        return false;
    }
    if (fenster.ShowModal() != ui::ModalResult::OK) {
        return false;
    }
    const shop::dienstleistungWSListe gewaehlt = fenster.getCheckedProducts();
    if (gewaehlt.empty()) {
        return false;
    }
    // The first ticked product supplies the transaction code for the collective receipt, requested
    // with an empty access id; the single receipts pass both values.
    const std::string sammelCode = gewaehlt.front()->transaktionsCode.value_or("");
    const shop::ByteArray sammel = MarktdatenClient->getPDFNachweis(sammelCode, "", false);
    if (sammel.empty()) {
        return false;
    }
    auto ordner = berichtsordner(modul, P_ID, P_MNR);
    if (!ordner) {
        return false;
    }
    const std::string sammelPfad = shop::speichereShopDatei(
        *ordner, shop::dateistamm({sammelCode}) + "_Sammelnachweis.pdf", sammel);
    imDokumentenmanager(modul, sammelPfad, "Sammelnachweis", P_ID, kNachweis, P_MNR);
    int registriert = 0;
    for (const auto& produkt : gewaehlt) {
        const std::string code = produkt->transaktionsCode.value_or("");
        const std::string zugriff = produkt->idZugriffsLog.value_or("");
        const shop::ByteArray einzel = MarktdatenClient->getPDFNachweis(code, zugriff, false);
        // A receipt without content is skipped and not counted, while the remaining products are
        // still processed.
        if (einzel.empty()) {
            continue;
        }
        // The folder is determined again for each receipt. If that fails, the loop ends without
        // the closing message, but files already stored and registered stay.
        ordner = berichtsordner(modul, P_ID, P_MNR);
        if (!ordner) {
            return false;
        }
        // The name is built from code and access id together, since several products can share one
        // transaction code.
        const std::string pfad = shop::speichereShopDatei(
            *ordner, shop::dateistamm({code, zugriff}) + "_Nachweis.pdf", einzel);
        // Only registered receipts count: with three ticked and one empty, the message reports 2.
        if (imDokumentenmanager(modul, pfad, "Einzelnachweis " + produkt->name_.value_or(""), P_ID,
                                kNachweis, P_MNR)) {
            ++registriert;
        }
    }
    if (registriert > 0) {
        ui::showMessage(ui::MessageKind::Information, "Information",
                        "Download von Sammelnachweis und " + std::to_string(registriert) +
                            " weiteren Nachweisen abgeschlossen.\r\nDie Dateien stehen nun im "
                            "Register \"Abrechnung\" des Dokumentenmanagers zur Verfügung!");
    }
    return false;
}

} // namespace kva::session
