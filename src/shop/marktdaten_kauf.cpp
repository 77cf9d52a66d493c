// TMarktdatenClient: bought data, purchases and the receipt PDFs.
#include <algorithm>
#include <exception>
#include <initializer_list>

#include "common/error.h"
#include "logging/nxLogging.h"
#include "shop/UnitMarktdatenClient.h"
#include "shop/receipt_file_name.h"
#include "shop/shop_datei.h"
#include "shop/soap_transport.h"

namespace kva::shop {

namespace {

constexpr const char* kShopOffline =
    "Der Korvana und das Online-Bewertungs-System sind derzeit offline. Bitte versuchen Sie es "
    "zu einem späteren Zeitpunkt noch einmal.";

// An absent status counts as not bought, so no receipt is fetched for it.
bool istGekauft(const std::optional<status>& wert, std::initializer_list<status> gekauft) {
    return wert && std::find(gekauft.begin(), gekauft.end(), *wert) != gekauft.end();
}

// Marks the optional fields the callers read present (also when the shop left them out). An
// absent status stays absent: taken as ordinal 0 it would pass for "OK", a bought service.
void markiereVorhanden(dienstleistungWS& dienstleistung) {
    for (OptionalText* feld :
         {&dienstleistung.idservice, &dienstleistung.preis, &dienstleistung.name_,
          &dienstleistung.zeitBisAblaufOffenerKostenloserAbrufe}) {
        *feld = feld->value_or("");
    }
    dienstleistung.setErgebnis(dienstleistung.ergebnis());
}

} // namespace

std::string TMarktdatenClient::ladePDFNachweis(const std::string& transaktionsCode,
                                               const std::string& idZugriffsLog) {
    try {
        const ByteArray pdf =
            webShop().getPdfNachweis(Benutzerdaten, transaktionsCode, idZugriffsLog, true);
        if (pdf.empty()) {
            return kKeinePdfDatei;
        }
        const std::string name = dateistamm({transaktionsCode, idZugriffsLog}) + ".pdf";
        if (hashMapPDF.contains(name)) {
            throw KvaError("Der Transaktionsnachweis \"" + name + "\" ist bereits vorhanden.");
        }
        hashMapPDF.emplace(name, pdf);
        return name;
    } catch (const std::exception& e) {
        log::error(e.what());
        return kKeinePdfDatei;
    }
}

// Queries the services selected in dienstleistungenZuKaufen. The caller's list is replaced only at
// the very end, so it stays as it was if the call throws.
void TMarktdatenClient::getGekaufteDaten(dienstleistungWSListe& DienstleistungsArray) {
    dienstleistungWSListe antwort =
        webShop().getGekaufteDaten(Benutzerdaten, dienstleistungenZuKaufen);
    for (const auto& dienstleistung : antwort) {
        // Outdated data (DATEN_NICHT_AKTUELL) counts as bought here, but not in
        // dienstleistungenKaufen.
        if (istGekauft(dienstleistung->status,
                       {status::OK, status::DATEN_VORHANDEN, status::DATEN_NICHT_AKTUELL})) {
            // The id is needed to fetch the receipt and is then overwritten by the receipt's name,
            // or by kKeinePdfDatei if there is none.
            dienstleistung->idZugriffsLog =
                ladePDFNachweis(dienstleistung->transaktionsCode.value_or(""),
                                dienstleistung->idZugriffsLog.value_or(""));
        }
        markiereVorhanden(*dienstleistung);
        // Has to come after the block above, because dateiname takes over the receipt's name from
        // idZugriffsLog.
        dienstleistung->dateiname = dienstleistung->idZugriffsLog.value_or("");
    }
    DienstleistungsArray = std::move(antwort);
}

dienstleistungWSListe
TMarktdatenClient::dienstleistungenKaufen(dienstleistungWSListe& DienstleistungsArray) {
    dienstleistungWSListe antwort;
    try {
        antwort = webShop().dienstleistungenKaufen(Benutzerdaten, DienstleistungsArray);
    } catch (const KaufAntwortVerloren& e) {
        log::error("dienstleistungenKaufen: Antwort verloren, der Kauf ist womöglich gebucht",
                   e.what());
        throw KaufAntwortVerloren(kKaufAntwortVerloren);
    } catch (const std::exception& e) {
        log::error(e.what());
        throw KvaError(kShopOffline);
    }
    reset();
    for (const auto& dienstleistung : antwort) {
        if (istGekauft(dienstleistung->status, {status::DATEN_VORHANDEN, status::OK})) {
            dienstleistung->dateiname =
                ladePDFNachweis(dienstleistung->transaktionsCode.value_or(""),
                                dienstleistung->idZugriffsLog.value_or(""));
        }
    }
    return antwort;
}

// Receipts not saved by now are gone afterwards, since SpeicherPDFdatei looks only in hashMapPDF.
void TMarktdatenClient::reset() {
    aktuelleDienstleistung.reset();
    dienstleistungenZuKaufen.clear();
    hashMapPDF.clear();
}

// Dateiname must be the key that ladePDFNachweis returned. The result is the cleaned name, which
// can differ from it: "A/1_77.pdf" comes back as "A_1_77.pdf". The entry stays in the map, so the
// same receipt can be saved again.
std::string TMarktdatenClient::SpeicherPDFdatei(const std::string& Verzeichnis,
                                                const std::string& Dateiname) {
    if (Verzeichnis.empty()) {
        return kKeinePdfDatei;
    }
    try {
        const auto eintrag = hashMapPDF.find(Dateiname);
        if (eintrag == hashMapPDF.end()) {
            throw KvaError("Kein Transaktionsnachweis \"" + Dateiname + "\" vorhanden.");
        }
        if (eintrag->second.empty()) {
            return kKeinePdfDatei;
        }
        speichereShopDatei(Verzeichnis, Dateiname, eintrag->second);
        return sichererDateiname(Dateiname);
    } catch (const std::exception& e) {
        log::error(e.what());
        return kKeinePdfDatei;
    }
}

// Goes straight to the shop and neither reads nor fills hashMapPDF. An empty array can mean a
// logged failure as well as an empty receipt.
ByteArray TMarktdatenClient::getPDFNachweis(const std::string& transaktionsID,
                                            const std::string& zugriffslogID, bool daten) {
    try {
        return webShop().getPdfNachweis(Benutzerdaten, transaktionsID, zugriffslogID, daten);
    } catch (const std::exception& e) {
        log::error(e.what());
        return {};
    }
}

// The result starts as FEHLER and turns to OK only after speichereShopDatei has returned, so every
// early return reports a failure. Exceptions from the shop call or from writing pass to the
// caller.
std::shared_ptr<stringStatusWS>
TMarktdatenClient::SpeicherPDFBewertungVNX(const std::string& Verzeichnis,
                                           const std::string& Dateiname,
                                           const std::string& tolvernSoftwareUid) {
    auto ergebnis = std::make_shared<stringStatusWS>();
    ergebnis->stringValue = kKeinePdfDatei;
    ergebnis->statusValue = status::FEHLER;
    if (!bereit() || Verzeichnis.empty() || Dateiname.empty() || tolvernSoftwareUid.empty()) {
        return ergebnis;
    }
    const auto antwort =
        WebShop->getPdfNachweisByTolvernSoftwareUid(Benutzerdaten, tolvernSoftwareUid);
    if (!antwort || antwort->statusValue != status::OK || !antwort->byteArrayValue ||
        antwort->byteArrayValue->empty()) {
        return ergebnis;
    }
    speichereShopDatei(Verzeichnis, Dateiname, *antwort->byteArrayValue);
    ergebnis->stringValue = sichererDateiname(Dateiname);
    ergebnis->statusValue = status::OK;
    return ergebnis;
}

} // namespace kva::shop
