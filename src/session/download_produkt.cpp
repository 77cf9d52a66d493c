// The download of one bought product: map image, product document and receipt into the report
// folder, registered in the document manager; the purchase is then marked finished.
#include "common/error.h"
#include "session/KVA_Class.h"
#include "session/berichtsordner.h"
#include "shop/UnitMarktdatenClient.h"
#include "shop/receipt_file_name.h"
#include "shop/shop_datei.h"
#include "ui/backend.h"
#include "ui/progress_references.h"

namespace kva::session {
namespace {

// Handed over as DokTyp: the image and the product document share one type, the receipt has its
// own.
constexpr int kProduktdatei = 3;
constexpr int kNachweis = 8;

// Shows one of the library's two download progress windows, asks the shop and closes it.
std::shared_ptr<shop::kartenWS>
mitFortschritt(std::unique_ptr<ui::TForm_Progress>& referenz, const std::string& text,
               const std::function<std::shared_ptr<shop::kartenWS>()>& abruf) {
    // The window is held by the shared reference, not by a local. If abruf throws, it therefore
    // stays open until someone else closes it, as checkForDownloads does in its catch block.
    referenz = std::make_unique<ui::TForm_Progress>();
    referenz->s_Text = text;
    referenz->Show();
    referenz->Form_Aktivieren();
    // Gives the window a chance to paint before abruf runs, which returns only once the request is
    // over.
    ui::backend().processMessages();
    auto antwort = abruf();
    referenz->Close();
    referenz.reset();
    return antwort;
}

bool istBereit(const std::shared_ptr<shop::kartenWS>& antwort) {
    return antwort && (antwort->status == shop::status::OK ||
                       antwort->status == shop::status::DATEN_VORHANDEN);
}

} // namespace

bool TKVA_Class::doDownload(const std::string& IDAuftrag, const std::string& transaktionsID,
                            const std::string& zugriffslogID, const std::string& serviceID,
                            const std::string& Anzahlinfo) {
    if (!MarktdatenClient) {
        throw KvaError("Keine Verbindung zum Korvanaportal.");
    }
    shop::TMarktdatenClient& client = *MarktdatenClient;
    hostdb::Tdm_datenbanken& modul = kartenmodul();
    const std::string name = hostdb::Tdm_datenbanken::getProduktName(serviceID);
    // Two products of the order with the same ids get files and a finished mark of their own.
    const bool geteilt = modul.teilenKaufIds(IDAuftrag, transaktionsID, zugriffslogID, serviceID);
    const std::string basis = geteilt ? shop::dateistamm({transaktionsID, zugriffslogID, serviceID})
                                      : shop::dateistamm({transaktionsID, zugriffslogID});
    // The map image goes to its file while it is decoded; it keeps its name only when the
    // product is ready and its receipt came.
    shop::MitlaufendeShopDatei bildDatei(Path_To_Gutachten, basis + ".png");
    const auto png = mitFortschritt(
        ui::downloadProgressPNG(), "Download PNG " + name + "... " + Anzahlinfo,
        [&] { return client.getErgebnis(transaktionsID, zugriffslogID, "PNG", &bildDatei); });
    const auto pdf =
        mitFortschritt(ui::downloadProgressPDF(), "Download PDF " + name + "... " + Anzahlinfo,
                       [&] { return client.getErgebnis(transaktionsID, zugriffslogID, "PDF"); });
    const shop::ByteArray nachweis = client.getPDFNachweis(transaktionsID, zugriffslogID, false);
    if (!istBereit(png) || nachweis.empty()) {
        return false;
    }
    // The products go to their files from where they were decoded, and each is let go once
    // written: a large product never exists twice in the host's memory.
    std::string bildPfad;
    if (png->ergebnis && !png->ergebnis->empty()) {
        bildPfad = bildDatei.behalten(*png->ergebnis);
    }
    png->ergebnis.reset();
    static const shop::ByteArray kLeer;
    const std::string dokumentPfad = shop::speichereShopDatei(
        Path_To_Gutachten, basis + ".pdf", pdf && pdf->report ? *pdf->report : kLeer);
    if (pdf) {
        pdf->report.reset();
    }
    const std::string nachweisPfad =
        shop::speichereShopDatei(Path_To_Gutachten, basis + "_Nachweis.pdf", nachweis);
    const bool bildRegistriert =
        !bildPfad.empty() &&
        imDokumentenmanager(modul, bildPfad, name, IDAuftrag, kProduktdatei, P_MNR);
    const bool dokumentRegistriert =
        imDokumentenmanager(modul, dokumentPfad, name, IDAuftrag, kProduktdatei, P_MNR);
    const bool nachweisRegistriert = imDokumentenmanager(
        modul, nachweisPfad, "Einzelnachweis_" + name, IDAuftrag, kNachweis, P_MNR);
    if (bildRegistriert || (dokumentRegistriert && nachweisRegistriert)) {
        return geteilt ? modul.setDownloadAbgeschlossen(transaktionsID, zugriffslogID, serviceID)
                       : modul.setDownloadAbgeschlossen(transaktionsID, zugriffslogID);
    }
    return false;
}

} // namespace kva::session
