/*
 * Answers the questions of the product window during a purchase by passing them on to the session,
 * its shop client or the job database module. The session supplies the order id and the purchase
 * itself, the client the delivery status, and the module the duplicate check, the file number and
 * the record of what was bought. Recording comes after the shop has confirmed, so a failure there
 * is reported to the user as a purchase that stands but was not noted.
 */
#include "session/kartenfenster_sitzung.h"

#include <exception>

#include "common/error.h"
#include "common/text.h"
#include "logging/nxLogging.h"
#include "shop/UnitMarktdatenClient.h"
#include "ui/backend.h"

namespace kva::session {
namespace {

// The longest transaction code a message shows; the log has it whole.
constexpr std::size_t kGezeigteIdLaenge = 80;

} // namespace

// The window knows only the service; the order checked is the one open in the session.
bool KartenfensterSitzung::CheckDoppelbestellungen(const std::string& idservice) {
    return modul_.CheckDoppelbestellungen(kva_.P_ID, idservice);
}

bool KartenfensterSitzung::kaufeKartenprodukte(shop::dienstleistungWSListe& produkte) {
    return kva_.kaufeKartenprodukte(produkte);
}

// Uses the same shop call as the downloads, but with "STATUS" in place of a file format. Missing
// ids are sent as empty text, and a missing client is an error here, not an empty answer.
std::shared_ptr<shop::kartenWS>
KartenfensterSitzung::lieferstatus(const shop::dienstleistungWS& produkt) {
    if (!kva_.MarktdatenClient) {
        throw KvaError("Keine Verbindung zum Korvanaportal.");
    }
    return kva_.MarktdatenClient->getErgebnis(produkt.transaktionsCode.value_or(""),
                                              produkt.idZugriffsLog.value_or(""), "STATUS");
}

// A product whose ids the job database cannot hold is not recorded under changed ids (they
// would no longer match the shop's): the user learns its transaction code for the support, the
// log keeps the ids whole. The others are recorded together.
void KartenfensterSitzung::insertGekaufteProdukte(const shop::dienstleistungWSListe& kauf) {
    std::vector<hostdb::GekauftesProdukt> produkte;
    std::string abgelehnt;
    for (const auto& d : kauf) {
        hostdb::GekauftesProdukt produkt{d->idservice.value_or(""),
                                         d->transaktionsCode.value_or(""),
                                         d->idZugriffsLog.value_or("")};
        // An empty text means the ids can be stored. Such a product is moved into the list, so it
        // must not be read again after that, which the continue ensures.
        const std::string problem = hostdb::speicherproblem(produkt);
        if (problem.empty()) {
            produkte.push_back(std::move(produkt));
            continue;
        }
        log::error("insertGekaufteProdukte", problem + ": Produkt " + produkt.idservice +
                                                 ", Transaktionscode " + produkt.transaktionsCode +
                                                 ", Zugriffs-Id " + produkt.idZugriffsLog);
        // A product without a name is listed under its service id, so that the user can still tell
        // which one is meant.
        abgelehnt += "\r\n" + d->name_.value_or(produkt.idservice) + ", Transaktionscode " +
                     text::cutCodePoints(produkt.transaktionsCode, kGezeigteIdLaenge) + ": " +
                     problem + ".";
    }
    // The money may already be spent at this point, so a database error is not passed on bare: the
    // new error carries the transaction codes, joined by ", ", and says that no automatic download
    // will follow.
    try {
        modul_.insertGekaufteProdukte(kva_.P_ID, produkte);
    } catch (const std::exception& e) {
        std::string codes;
        for (const hostdb::GekauftesProdukt& produkt : produkte) {
            codes += (codes.empty() ? "" : ", ") +
                     text::cutCodePoints(produkt.transaktionsCode, kGezeigteIdLaenge);
        }
        log::error("insertGekaufteProdukte", "Transaktionscodes " + codes + ": " + e.what());
        throw KvaError("Der Shop hat den Kauf bestätigt (Transaktionscode " + codes +
                       "), aber die Auftragsdatenbank hat ihn nicht vermerkt; die Produkte "
                       "werden daher nicht automatisch heruntergeladen. Bitte wenden Sie sich "
                       "mit dem Transaktionscode an den Support.\r\n" +
                       e.what());
    }
    // Shown only after the storable products have been recorded, so they do not wait for the user
    // to close the box. The method then returns normally, since the purchase itself succeeded.
    if (!abgelehnt.empty()) {
        ui::showMessage(ui::MessageKind::Error, "Fehler",
                        "Der Shop hat den Kauf bestätigt, aber die Auftragsdatenbank kann diese "
                        "Produkte nicht vermerken; sie werden daher nicht automatisch "
                        "heruntergeladen:" +
                            abgelehnt +
                            "\r\nBitte wenden Sie sich mit dem Transaktionscode an den Support.");
    }
}

std::string KartenfensterSitzung::getProduktName(const std::string& serviceID) {
    return hostdb::Tdm_datenbanken::getProduktName(serviceID);
}

std::string KartenfensterSitzung::getAktenzeichen(const std::string& IDAuftrag) {
    return modul_.getAktenzeichen(IDAuftrag);
}

} // namespace kva::session
