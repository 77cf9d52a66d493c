/*
 * Lets the factor flow go on only while the shop's two terms documents match the fingerprints in
 * the registry, or after the user has answered the consent dialog. checkAGBs opens one HTTP
 * session and hands it to pruefeAGB, which prepares the temporary file and leaves reading,
 * fetching, comparing and storing to pruefeDokument. The new fingerprint is stored before the user
 * is asked, so a refusal has to delete the stored values again. Failures to fetch or to handle the
 * files travel as KvaError up to checkAGBs, which logs them and throws them on.
 */
#include "session/agb.h"

#include <array>
#include <exception>

#include "common/error.h"
#include "common/locale.h"
#include "dialogs/agb.h"
#include "logging/nxLogging.h"
#include "ports/crypto.h"
#include "ports/environment.h"
#include "ports/files.h"
#include "ports/http.h"
#include "ports/registry.h"
#include "session/KVA_Class.h"
#include "settings/web_einstellungen.h"
#include "ui/progress_references.h"

namespace kva::session {

namespace {

// One row per document: pfad is appended to the shop's address, datei names the temporary copy,
// and wert names the registry value that holds the fingerprint.
struct AgbDokument {
    const char* pfad;
    const char* datei;
    const char* wert;
};

constexpr AgbDokument kNutzungsbedingungen{"/Nutzungsbedingungen_Tolvern.pdf", "korvana_agb1.pdf",
                                           "AGB1"};
constexpr AgbDokument kDatenschutz{"/Datenschutz_Tolvern.pdf", "korvana_agb2.pdf", "AGB2"};
constexpr std::array<const AgbDokument*, 2> kDokumente{&kNutzungsbedingungen, &kDatenschutz};

// The folder named by "temp" (or the system's temporary folder), with "Ostavin" below it.
std::string temporaererOrdner() {
    std::string ordner = platform::tempFolder();
    if (ordner.empty()) {
        // "Ostavin" at the root of the file system is no place for temporary files.
        throw KvaError("Für die Nutzungsbedingungen ist kein Ordner für temporäre Dateien "
                       "bekannt.");
    }
    // The separator is added only when it is missing: with a backslash, "C:\Temp" and "C:\Temp\"
    // both give "C:\Temp\Ostavin\". The result ends in a separator, which temporaereDatei relies
    // on when it appends the file name.
    const char trenner = platform::pathSeparator();
    if (ordner.back() != trenner) {
        ordner += trenner;
    }
    return ordner + "Ostavin" + trenner;
}

std::string temporaereDatei(const AgbDokument& dokument) {
    return temporaererOrdner() + dokument.datei;
}

// Compares whole addresses, built the same way as in agbAdresseNutzungsbedingungen and
// agbAdresseDatenschutz. Null means that the address belongs to neither document.
const AgbDokument* dokumentZu(const std::string& adresse) {
    for (const AgbDokument* dokument : kDokumente) {
        if (adresse == shopWebAdresse(dokument->pfad)) {
            return dokument;
        }
    }
    return nullptr;
}

// Empty unless P_ProxyAktiv is exactly "1". The port is parsed and written out again as a number,
// so server "proxy" and port "8080" give "proxy:8080", while a port that is no number throws
// before the request is sent.
std::string proxyDerSitzung(const TKVA_Class& kva) {
    if (kva.P_ProxyAktiv != "1") {
        return {};
    }
    const auto port = parseInt32(kva.P_ProxyPort);
    if (!port) {
        throw KvaError("'" + kva.P_ProxyPort + "' ist kein gültiger Integerwert.");
    }
    return kva.P_ProxyServer + ":" + std::to_string(*port);
}

// The document's bytes, fetched over https with the server's certificate verified.
std::string ladeDokument(const TKVA_Class& kva, const std::string& adresse,
                         platform::HttpSession& sitzung) {
    platform::HttpRequest request;
    request.url = adresse;
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    const auto response = sitzung.send(request, webHttpOptions(proxyDerSitzung(kva)));
    // The body of an error page must not be hashed: its fingerprint would replace that of the real
    // document.
    if (response->status() != 200) {
        throw KvaError("Das Dokument " + adresse + " konnte nicht geladen werden (HTTP-Status " +
                       std::to_string(response->status()) + ").");
    }
    std::string inhalt;
    std::string stueck(64 * 1024, '\0');
    // A read of zero bytes ends the loop. Only the first gelesen bytes are appended, because the
    // rest of the buffer may still hold the previous piece.
    while (const std::size_t gelesen = response->read(stueck.data(), stueck.size())) {
        inhalt.append(stueck, 0, gelesen);
    }
    return inhalt;
}

// Steps that run while the temporary file exists: read, fetch, compare, store.
bool pruefeDokument(const TKVA_Class& kva, const std::string& adresse, const AgbDokument& dokument,
                    const std::string& datei, platform::HttpSession& sitzung) {
    const std::string schluessel = agbSchluessel(kva.P_MNR);
    platform::registry::createKey(schluessel);
    // Must be read before writeString below replaces it. A missing value becomes the empty string,
    // which equals no MD5 text, so the first check on a machine reports a change.
    const std::string gespeichert =
        platform::registry::readString(schluessel, dokument.wert).value_or(std::string());
    if (!platform::writeWholeFile(datei, ladeDokument(kva, adresse, sitzung))) {
        throw KvaError("Die Datei " + datei + " konnte nicht geschrieben werden.");
    }
    const auto inhalt = platform::readWholeFile(datei);
    if (!inhalt) {
        throw KvaError("Die Datei " + datei + " konnte nicht gelesen werden.");
    }
    // The fingerprint is taken from the file as read back, not from the downloaded bytes in
    // memory.
    const std::string neu = agbFingerabdruck(*inhalt);
    platform::registry::writeString(schluessel, dokument.wert, neu);
    return neu == gespeichert;
}

} // namespace

std::string agbAdresseNutzungsbedingungen() {
    return shopWebAdresse(kNutzungsbedingungen.pfad);
}

std::string agbAdresseDatenschutz() {
    return shopWebAdresse(kDatenschutz.pfad);
}

// The two keys keep the fingerprints apart, so consent given under module "4" does not count for
// the other modules.
std::string agbSchluessel(const std::string& modul) {
    return modul == "4" ? "software\\Ostavin\\Bexo\\Korvana" : "software\\Ostavin\\Korvana";
}

std::string agbFingerabdruck(const std::string& inhalt) {
    // As a list of text lines: a line ends at CR LF, LF or CR; every line, also the last one,
    // is followed by CR LF.
    std::string text;
    text.reserve(inhalt.size() + inhalt.size() / 32 + 2);
    for (std::size_t i = 0; i < inhalt.size(); ++i) {
        const char c = inhalt[i];
        if (c == '\r' || c == '\n') {
            text += "\r\n";
            // Skips the LF of a CR LF pair, which would otherwise count as a second line end. For
            // example "a\rb\n\nc" becomes "a\r\nb\r\n\r\nc\r\n", and an empty document stays
            // empty.
            if (c == '\r' && i + 1 < inhalt.size() && inhalt[i + 1] == '\n') {
                ++i;
            }
            continue;
        }
        text += c;
    }
    if (!text.empty() && !text.ends_with("\r\n")) {
        text += "\r\n";
    }
    return platform::md5Hex(text);
}

// Goes through both names although a check creates one file at a time; a name without a file is
// skipped, and a failed removal does not keep the loop from the other file.
void DeleteFiles() {
    for (const AgbDokument* dokument : kDokumente) {
        const std::string datei = temporaereDatei(*dokument);
        if (platform::fileExists(datei) && !platform::removeFile(datei)) {
            log::error("Check_AGB.DeleteFiles",
                       "Die Datei " + datei + " konnte nicht gelöscht werden.");
        }
    }
}

namespace {

// Check_AGB over the session given: the documents of one check share its connection.
bool pruefeAGB(const TKVA_Class& kva, const std::string& Adresse, platform::HttpSession& sitzung) {
    const std::string ordner = temporaererOrdner();
    if (!platform::createFolders(ordner)) {
        throw KvaError("Der Ordner " + ordner + " konnte nicht angelegt werden.");
    }
    const AgbDokument* dokument = dokumentZu(Adresse);
    if (dokument == nullptr) {
        return true;
    }
    const std::string datei = temporaereDatei(*dokument);
    // Creating the file empty shows that the folder can be written before this document is fetched
    // or its fingerprint touched.
    if (!platform::writeWholeFile(datei, "")) {
        throw KvaError("Die Datei " + datei + " konnte nicht angelegt werden.");
    }
    bool unveraendert = false;
    try {
        unveraendert = pruefeDokument(kva, Adresse, *dokument, datei, sitzung);
    } catch (...) {
        DeleteFiles();
        throw;
    }
    DeleteFiles();
    return unveraendert;
}

} // namespace

bool Check_AGB(const TKVA_Class& kva, const std::string& Adresse) {
    const auto sitzung = platform::createHttpSession();
    return pruefeAGB(kva, Adresse, *sitzung);
}

bool TKVA_Class::checkAGBs() {
    try {
        const auto sitzung = platform::createHttpSession();
        // The && stops at the first changed document. If the terms of use differ, the privacy
        // document is not fetched here and its fingerprint stays the old one.
        if (pruefeAGB(*this, agbAdresseNutzungsbedingungen(), *sitzung) &&
            pruefeAGB(*this, agbAdresseDatenschutz(), *sitzung)) {
            return true;
        }
        dialogs::TFormAGB dialog(shopLinkAdresse(kNutzungsbedingungen.pfad),
                                 shopLinkAdresse(kDatenschutz.pfad));
        if (dialog.ShowModal() == ui::ModalResult::No) {
            // A new fingerprint is already stored at this point. Without deleting both values the
            // next call would find the documents unchanged and go on without asking.
            const std::string schluessel = agbSchluessel(P_MNR);
            platform::registry::deleteValue(schluessel, kNutzungsbedingungen.wert);
            platform::registry::deleteValue(schluessel, kDatenschutz.wert);
            ui::closeDownloadProgressWindows();
            return false;
        }
        // Stores the privacy document's current fingerprint in case the condition above stopped
        // before it; otherwise the next call would ask again. The result does not matter, as the
        // user has just answered.
        pruefeAGB(*this, agbAdresseDatenschutz(), *sitzung);
        return true;
    } catch (const std::exception& e) {
        log::error("checkAGBs", e.what());
        throw;
    }
}

} // namespace kva::session
