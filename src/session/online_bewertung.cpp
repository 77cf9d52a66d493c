// The online valuation (Online-Bewertungs-System) of the factor flow.
#include "session/online_bewertung.h"

#include <exception>

#include "common/error.h"
#include "common/text.h"
#include "dialogs/OBS.h"
#include "hostdb/datum_text.h"
#include "hostdb/dm_datenbank_bexo.h"
#include "logging/nxLogging.h"
#include "session/KVA_Class.h"
#include "session/fehlschlag.h"
#include "session/meldungen.h"
#include "session/zahlen.h"
#include "shop/UnitMarktdatenClient.h"
#include "shop/receipt_file_name.h"
#include "ui/progress_references.h"

namespace kva::session {

namespace {

const char* const kFertig =
    "Der vom Online-Bewertungs-System ermittelte Marktwert wurde ins Eingabefeld übertragen.\r\n"
    "Den Transaktionsnachweis finden Sie im Dokumentenmanager unter "
    "\"Bewertungsansätze/Marktinfos\".";
const char* const kGeschlossen = "Durch einen Klick auf den Schalter \"OBS-Bewertung erstellen\" "
                                 "können Sie im Korvana eine OBS-Bewertung durchführen.";
const char* const kKeineWerte = "Die Werte konnten nicht ermittelt werden! Abruf der Daten aus "
                                "dem Korvana und dem Online-Bewertungs-System nicht möglich.";
const char* const kKeinDokument = "Das PDF-Dokument konnte nicht im Dokumentenmanager abgelegt "
                                  "werden!";

const char* const kWerteNichtGespeichert =
    "Die vom Online-Bewertungs-System ermittelten Werte konnten nicht in die Datenbank "
    "übertragen werden. Öffnen Sie die OBS-Bewertung erneut, um sie zu übernehmen.";
const char* const kKasseOhneAntwort =
    "Die Bestellung der OBS-Bewertung wurde an den Shop gesendet, seine Antwort ist aber nicht "
    "angekommen. Hat der Shop sie gebucht, öffnet der nächste Aufruf die Bewertung, ohne sie "
    "erneut zu bestellen.";
const char* const kErneutOeffnen = "Öffnen Sie die OBS-Bewertung erneut, um die Werte abzurufen.";

// A missing answer counts as a failure, so callers may use the pointer once this is true.
bool isOk(const std::shared_ptr<shop::stringStatusWS>& antwort) {
    return antwort && antwort->statusValue == shop::status::OK;
}

// Empty text is not a number here; without that test it would pass, as it contains no wrong
// character.
bool nurZiffern(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Whether every "." of the text stands before a group of exactly three digits.
bool tausenderpunkte(const std::string& text) {
    const std::vector<std::string> teile = text::split(text, '.');
    // The loop starts after the first point, as the leading group may be shorter. "1.234.567" has
    // the groups "234" and "567" and passes, while "1234.5" fails on "5".
    for (std::size_t i = 1; i < teile.size(); ++i) {
        if (teile[i].size() != 3 || !nurZiffern(teile[i])) {
            return false;
        }
    }
    // Text without a point has a single part and is reported as not grouped.
    return teile.size() > 1;
}

// Closes the library's download progress windows when the online valuation ends, whichever way.
struct FortschrittSchliessen {
    // An exception leaving a destructor would end the program, so a failure to close the windows
    // is only logged.
    ~FortschrittSchliessen() {
        try {
            ui::closeDownloadProgressWindows();
        } catch (const std::exception& e) {
            log::error("OBS_Bewertung", e.what());
        }
    }
};

} // namespace

// Turns a German or plain number into one with a decimal point and no grouping. "1.234,56" becomes
// "1234.56", "1.234" becomes "1234" and "1234.5" stays as it is. Nothing is checked for being a
// number, so other text comes back largely unchanged.
std::string normalisiereZahl(const std::string& text) {
    const std::size_t komma = text.find(',');
    // A comma settles the matter: every point before it is grouping and is removed. Without one,
    // the group lengths have to decide.
    if (komma != std::string::npos) {
        return text::replaceAll(text.substr(0, komma), ".", "") + "." + text.substr(komma + 1);
    }
    return tausenderpunkte(text) ? text::replaceAll(text, ".", "") : text;
}

bool TKVA_Class::getOBSObjektkennung() {
    if (!MarktdatenClient) {
        throw KvaError("Es besteht keine Verbindung zum Korvana.");
    }
    if (MarktdatenClient->GetVersion() == "ABRECHNUNGSSERVICE_NICHT_ERREICHBAR") {
        Hinweis(kShopOffline);
        return false;
    }
    const Loginpruefung anmeldung = pruefeAnmeldung();
    if (anmeldung != Loginpruefung::Bekannt) {
        Hinweis(anmeldung == Loginpruefung::Offline ? kShopOffline : kAnmeldungUnbekannt);
        return false;
    }
    OP_OBS_Objektkennung = modulB().Get_UID(alsGanzzahl(P_IDV), alsGanzzahl(P_IDG),
                                            alsGanzzahl(P_ID), alsGanzzahl(P_Art));
    if (OP_OBS_Objektkennung != "-1") {
        const auto seite = MarktdatenClient->GetVornixURLByTolvernSoftwareUid(OP_OBS_Objektkennung);
        if (isOk(seite)) {
            OP_OBS_URL = seite->stringValue.value_or(std::string());
            return true;
        }
    }
    getOBSDaten();
    const auto neu = MarktdatenClient->GetTolvernSoftwareUid();
    // A failed request gives no identifier: storing its empty value would tie the object to
    // nothing, and the valuation could not be found again.
    if (!isOk(neu) || neu->stringValue.value_or(std::string()).empty()) {
        Hinweis(kShopOffline);
        return false;
    }
    modulB().Set_UID(P_IDV, P_IDG, P_ID, P_Art, *neu->stringValue);
    // The identifier stands before the user values the object: a later failure cannot lose it.
    modulB().Commit_Updates();
    OP_OBS_Objektkennung = *neu->stringValue;
    return true;
}

// Writes what the database takes and commits it at once, so that it does not depend on a later
// step. Nothing when it is stored; otherwise why not (logged): the database's text, or empty
// when it had no place for it.
std::optional<std::string> TKVA_Class::obsFesthalten(const std::function<bool()>& schreiben,
                                                     const char* schritt) {
    try {
        if (!schreiben()) {
            log::error(schritt, "nicht gespeichert");
            return std::string();
        }
        modulB().Commit_Updates();
        return std::nullopt;
    } catch (const std::exception& e) {
        log::error(schritt, e.what());
        return e.what();
    }
}

// Lookups that find nothing are not reported: the result is always true, and the window receives
// whatever the fields then hold.
bool TKVA_Class::getOBSDaten() {
    auto& modul = modulB();
    modul.Get_OBS_Objektart(alsGanzzahl(P_ID), alsGanzzahl(P_IDV), OP_OBS_Objektart);
    // The flag is kept as the text "TRUE" or "FALSE", because the window's fields are filled with
    // text.
    OP_OBS_Erbbaurecht = modul.Get_Erbbaurecht(alsGanzzahl(P_ID)) ? "TRUE" : "FALSE";
    modul.Get_Baujahr(alsGanzzahl(P_IDG), OP_OBS_Baujahr);
    modul.Get_Wohnflaeche(alsGanzzahl(P_IDG), OP_OBS_Wohnflaeche);
    modul.Get_Grundstuecksflaeche(alsGanzzahl(P_IDV), OP_OBS_Grundstuecksflaeche);
    return true;
}

bool TKVA_Class::OBS_Bewertung(AnsiText255& Meldung) {
    const FortschrittSchliessen fortschrittSchliessen;
    Meldung = kFertig;
    const std::string uid = OP_OBS_Objektkennung;
    ui::ModalResult ergebnis = ui::ModalResult::None;
    {
        dialogs::TForm_OBS fenster;
        fenster.email = P_EMAIL;
        fenster.passwort = P_PW;
        fenster.postleitzahl = OP_PLZ;
        fenster.ort = OP_Ort;
        fenster.strasse = OP_Strasse;
        fenster.hausnummer = OP_HNR;
        fenster.objektart = OP_OBS_Objektart;
        fenster.erbbaurecht = OP_OBS_Erbbaurecht;
        fenster.baujahr = OP_OBS_Baujahr;
        fenster.wohnflaeche = OP_OBS_Wohnflaeche;
        fenster.grundstuecksflaeche = OP_OBS_Grundstuecksflaeche;
        fenster.objektkennung = uid;
        fenster.URL = OP_OBS_URL;
        ergebnis = fenster.ShowModal();
        if (!fenster.kasseOhneAntwort.empty()) {
            // The shop may have booked the valuation: the user must not read that nothing
            // happened, and must not order it again.
            throw Fehlschlag(std::string(kKasseOhneAntwort) + "\r\n" + fenster.kasseOhneAntwort);
        }
    }
    if (ergebnis != ui::ModalResult::OK) {
        Meldung = kGeschlossen;
        return false;
    }
    if (!MarktdatenClient) {
        throw KvaError("Es besteht keine Verbindung zum Korvana.");
    }
    // A document that cannot be fetched or written does not keep the values from being read.
    std::shared_ptr<shop::stringStatusWS> pdf;
    try {
        pdf = MarktdatenClient->SpeicherPDFBewertungVNX(P_PDF, uid + ".pdf", uid);
    } catch (const std::exception& e) {
        log::error("SpeicherPDFBewertungVNX", e.what());
    }
    using P = shop::vornixParameterName;
    const auto wert = MarktdatenClient->GetVornixErgebnisParameter(
        uid, P::ERGEBNIS_MARKTVERKEHRSWERT_MARKTVERKEHRSWERT);
    const auto proQm = MarktdatenClient->GetVornixErgebnisParameter(
        uid, P::ERGEBNIS_MARKTVERKEHRSWERT_MARKTVERKEHRSWERT_QM);
    const auto gerundet = MarktdatenClient->GetVornixErgebnisParameter(
        uid, P::ERGEBNIS_MARKTVERKEHRSWERT_MARKTVERKEHRSWERT_RD);
    const bool ermittelt = isOk(wert) && isOk(proQm) && isOk(gerundet);
    std::optional<std::string> wertFehler;
    if (ermittelt) {
        wertFehler = obsFesthalten(
            [&] {
                return modulB().Set_OBS_Werte(
                    alsGanzzahl(P_IDV), normalisiereZahl(wert->stringValue.value_or(std::string())),
                    normalisiereZahl(proQm->stringValue.value_or(std::string())),
                    normalisiereZahl(gerundet->stringValue.value_or(std::string())));
            },
            "Set_OBS_Werte");
    }
    const bool gespeichert = ermittelt && !wertFehler;
    // The file was written under the harmless name the client made of the shop's identifier.
    const bool abgelegt =
        isOk(pdf) && legePdfAb(shop::dateipfad(P_PDF, pdf->stringValue.value_or(std::string())));
    if (!abgelegt) {
        Meldung = kKeinDokument;
    }
    if (!gespeichert) {
        // The valuation was paid for: a call without its values is a failed call, and the user
        // is told what was kept.
        std::string text =
            ermittelt ? kWerteNichtGespeichert : std::string(kKeineWerte) + "\r\n" + kErneutOeffnen;
        if (ermittelt && !wertFehler->empty()) {
            text += "\r\n" + *wertFehler;
        }
        if (!abgelegt) {
            text += std::string("\r\n") + kKeinDokument;
        }
        throw Fehlschlag(text);
    }
    return abgelegt;
}

// Registers the valuation's PDF and opens it; false when the database did not take its row.
bool TKVA_Class::legePdfAb(const std::string& pfad) {
    const bool registriert = !obsFesthalten(
        [&] {
            return modulB().InDokManagerSpeichern(
                pfad, "Korvana Online-Bewertungs-Service",
                hostdb::formatDatumZeit(Locale::current(), hostdb::jetzt()), "Korvana",
                alsGanzzahl(P_ID), 6, alsGanzzahl(P_MNR));
        },
        "InDokManagerSpeichern");
    if (registriert) {
        oeffnePDF(pfad);
    }
    return registriert;
}

} // namespace kva::session
