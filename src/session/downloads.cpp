// Downloads of bought map products into the orders' report folders.
#include <algorithm>
#include <exception>

#include "common/error.h"
#include "dialogs/KVA_Form_Download.h"
#include "dialogs/KVA_Form_Main.h"
#include "hostdb/umwandlung.h"
#include "logging/nxLogging.h"
#include "session/KVA_Class.h"
#include "session/berichtsordner.h"
#include "session/download_wiederholungen.h"
#include "session/kartenfenster_sitzung.h"
#include "session/zeilen_ids.h"
#include "shop/UnitMarktdatenClient.h"
#include "ui/backend.h"
#include "ui/progress_references.h"

namespace kva::session {
namespace {

// The text of the SOAP runtime's XML reader for an answer that ends too early.
constexpr const char* kAbgeschnitten = "Die folgenden Tags wurden nicht geschlossen";

// Turns the zero-based index into a count from one: position 0 of 3 gives "1 / 3". Callers pass
// the index in the full candidate list, so a skipped candidate leaves a gap in the numbers shown.
std::string zaehltext(std::size_t position, std::size_t anzahl) {
    return std::to_string(position + 1) + " / " + std::to_string(anzahl);
}

// The access log id is not required here; a product without a transaction or service id is passed
// over by the callers.
bool hatKaufdaten(const DownloadObjekt& d) {
    return !d.transaktionsID.empty() && !d.serviceID.empty();
}

} // namespace

// Returns a reference so that checkForDownloads can both raise and zero the counter. Because the
// value outlives a single run, the repeated run knows that an earlier answer was already cut off.
int& abgeschnitteneDownloadAntworten() {
    static int zaehler = 0;
    return zaehler;
}

// Gives the product a row in the window, downloads it and writes the outcome into that row. False
// means only that the order has no report folder, and both callers then stop the whole run; a
// failed download still returns true and shows in the row. An error from doDownload passes through
// and leaves the row as it was added.
bool TKVA_Class::ladeInFenster(DownloadObjekt& produkt, const std::string& zaehler,
                               dialogs::TKVA_Form_Download& fenster, ZeilenIds& ids) {
    hostdb::Tdm_datenbanken& modul = kartenmodul();
    const auto ordner = berichtsordner(modul, produkt.IDAuftrag, P_MNR);
    if (!ordner) {
        return false;
    }
    // Must be set before doDownload, which writes its files into this member's folder and takes no
    // folder as a parameter.
    Path_To_Gutachten = *ordner;
    // The row id is kept in the product because the update after the download has to find the same
    // row again.
    produkt.IDNode = ids.neue(fenster);
    fenster.addToVST(produkt.IDNode, modul.getAktenzeichen(produkt.IDAuftrag),
                     hostdb::Tdm_datenbanken::getProduktName(produkt.serviceID), "",
                     produkt.kaufdatum);
    const bool fertig = doDownload(produkt.IDAuftrag, produkt.transaktionsID, produkt.zugriffslogID,
                                   produkt.serviceID, zaehler);
    // The folder and the 1 go into the row only when doDownload reports the purchase as marked
    // finished; otherwise the path stays empty and the value is 0.
    fenster.updateNode(produkt.IDNode, "", "", fertig ? Path_To_Gutachten : "", "", fertig ? 1 : 0);
    return true;
}

// Fetches the candidates, asks the user where wanted, and loads them one after the other into one
// window. When an answer is cut off, the method calls itself with Responseabgeschnitten set and
// hands its window on, so the rows already shown stay visible.
void TKVA_Class::checkForDownloads(bool Messagezeigen, bool Dialoganzeigen,
                                   bool Responseabgeschnitten,
                                   std::unique_ptr<dialogs::TKVA_Form_Download> DownloadForm) {
    if (!MarktdatenClient) {
        return;
    }
    hostdb::Tdm_datenbanken& modul = kartenmodul();
    // Without an open order the module is asked with 0. With one, the client gets true whatever
    // the caller passed as Messagezeigen, and an empty result is reported to the user instead of
    // ending silently.
    const int auftrag = P_ID.empty() ? 0 : hostdb::textZuInteger(P_ID);
    DownloadObjektListe kandidaten = MarktdatenClient->getAvailableDownloads(
        modul.getAvailableDownloads(false, auftrag), P_ID.empty() ? Messagezeigen : true);
    if (kandidaten.empty()) {
        if (!P_ID.empty()) {
            ui::showMessage(ui::MessageKind::Information, "Information",
                            "Für den aktuell geöffneten Auftrag stehen keine Produkte zum "
                            "Download bereit.");
        }
        return;
    }
    // A repeated run never asks again, since the user has already agreed or the caller wanted no
    // question.
    if (Dialoganzeigen && !Responseabgeschnitten && !downloadsBestaetigt(kandidaten)) {
        return;
    }
    ZeilenIds ids;
    // The handed-over window is used only in a repeated run; in other cases a new one is created,
    // even if a window was passed.
    std::unique_ptr<dialogs::TKVA_Form_Download> fenster =
        Responseabgeschnitten && DownloadForm ? std::move(DownloadForm)
                                              : std::make_unique<dialogs::TKVA_Form_Download>();
    for (std::size_t k = 0; k < kandidaten.size(); ++k) {
        DownloadObjekt& produkt = kandidaten[k];
        if (!hatKaufdaten(produkt)) {
            continue;
        }
        // The try block lies inside the loop so that one product's error does not keep the
        // following ones from being loaded.
        try {
            if (!ladeInFenster(produkt, zaehltext(k, kandidaten.size()), *fenster, ids)) {
                return;
            }
        } catch (const std::exception& e) {
            // When the shop call throws, the progress window's own closing step is skipped and the
            // window stays in its library-wide reference, so it is closed here before any message
            // appears.
            ui::closeDownloadProgressWindows();
            // Only the XML reader's text tells a cut-off answer from other errors. Those are
            // logged and the loop goes on, so a change of that text would end the automatic
            // repeat.
            if (std::string(e.what()).find(kAbgeschnitten) == std::string::npos) {
                log::error(e.what());
                continue;
            }
            // With the counter at 0, a cut-off answer raises it to 1 and starts the run again. The
            // next one raises it to 2, which is no longer below 2: the counter goes back to 0, the
            // user is told, and the loop continues with the next product.
            if (++abgeschnitteneDownloadAntworten() < 2) {
                ui::showMessage(ui::MessageKind::Error, "Fehler",
                                "Mindestens ein Produkt konnte nicht richtig heruntergeladen "
                                "werden.\r\nDer Download wird automatisch wiederholt.");
                checkForDownloads(false, false, true, std::move(fenster));
                // The window now belongs to the inner run, which shows it itself. Continuing the
                // loop here would use an empty pointer.
                return;
            }
            abgeschnitteneDownloadAntworten() = 0;
            ui::showMessage(ui::MessageKind::Error, "Fehler",
                            "Mindestens ein Produkt konnte nicht heruntergeladen werden.\r\n"
                            "Bitte versuchen sie es erneut.");
        }
    }
    fenster->ShowModal();
}

// The overview of the orders with products to download and the user's answer.
bool TKVA_Class::downloadsBestaetigt(const DownloadObjektListe& kandidaten) {
    hostdb::Tdm_datenbanken& modul = kartenmodul();
    std::vector<std::string> auftraege;
    // Collects each order once, in the order of first appearance; candidates that would not be
    // loaded anyway do not bring their order into the overview.
    for (const DownloadObjekt& d : kandidaten) {
        if (hatKaufdaten(d) &&
            std::find(auftraege.begin(), auftraege.end(), d.IDAuftrag) == auftraege.end()) {
            auftraege.push_back(d.IDAuftrag);
        }
    }
    std::string uebersicht;
    for (const std::string& a : auftraege) {
        uebersicht += modul.getAktenzeichen(a) + "   " + modul.getStrasse(a) + "   " +
                      modul.getPLZ(a) + "   " + modul.getOrtsname(a) + "\r" + std::string(59, '-') +
                      "\r";
        // The purchases listed under an order come from a new query of the job database for that
        // order, not from the candidates passed in.
        for (const DownloadObjekt& d :
             modul.getAvailableDownloads(false, hostdb::textZuInteger(a))) {
            uebersicht += "Kaufdatum: " + d.kaufdatum + "   " +
                          hostdb::Tdm_datenbanken::getProduktName(d.serviceID) + "\r";
        }
        uebersicht += "\r";
    }
    return ui::showMessage(ui::MessageKind::Information, "Information",
                           "Für Folgende Aufträge stehen Kartenprodukte zum Download bereit:\r\r" +
                               uebersicht + "Sollen diese jetzt heruntergeladen werden?",
                           ui::MessageButtons::YesNo) == ui::ModalResult::Yes;
}

// Lets the user pick earlier purchases in a window and loads them again. The result is false on
// every path, so a caller cannot read success from it. Unlike checkForDownloads it catches no
// errors and repeats nothing.
bool TKVA_Class::Downloadwiederholen() {
    if (!MarktdatenClient) {
        return false;
    }
    hostdb::Tdm_datenbanken& modul = kartenmodul();
    const int auftrag = hostdb::textZuInteger(P_ID);
    modul.GetKonfigDatei();
    // Declared before the window because the window holds a pointer to it; locals are destroyed in
    // reverse order, so it outlives the window.
    KartenfensterSitzung sitzung(*this, modul);
    dialogs::TKVA_Form_Main auswahl(5, &sitzung, modul.KonfigUrl);
    auswahl.setDownloads(modul.getAvailableDownloads(true, auftrag));
    // The window is not shown at all if no rows could be put into the grid.
    if (!auswahl.addDownloadsToGrid() || auswahl.ShowModal() != ui::ModalResult::OK) {
        return false;
    }
    const shop::dienstleistungWSListe gewaehlt = auswahl.getCheckedProducts();
    dialogs::TKVA_Form_Download fenster;
    ZeilenIds ids;
    DownloadObjektListe kandidaten =
        MarktdatenClient->getAvailableDownloads(modul.getAllDownloads(false, auftrag), true);
    for (const auto& zeile : gewaehlt) {
        for (std::size_t j = 0; j < kandidaten.size(); ++j) {
            DownloadObjekt& produkt = kandidaten[j];
            // The chosen rows are matched to the candidates by access log id alone. The search
            // does not stop at the first match, so several candidates sharing that id are all
            // loaded.
            if (produkt.zugriffslogID != zeile->idZugriffsLog.value_or("") ||
                !hatKaufdaten(produkt)) {
                continue;
            }
            if (!ladeInFenster(produkt, zaehltext(j, kandidaten.size()), fenster, ids)) {
                return false;
            }
        }
    }
    fenster.ShowModal();
    return false;
}

} // namespace kva::session
