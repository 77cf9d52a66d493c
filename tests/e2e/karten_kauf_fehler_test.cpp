// Faults after the shop confirmed a purchase, one table per buying flow through the exports: the
// map purchase with its download, and the online valuation. For every fault: the shop saw the
// buying request once; what was bought is recorded or recoverable by the next call; no value,
// row or file is half-written; the user saw a German message where something failed.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "eigener_fb_server.h"
#include "karten_export_fixture.h"
#include "pdf_betrachter.h"
#include "shop/UnitMarktdatenClient.h"

namespace {

namespace fs = std::filesystem;

// Where the purchase of the city map (T1/Z1, service 25) stands after the call.
enum class Vermerk {
    Offen,        // recorded, not yet downloaded: the next download check completes it
    Fertig,       // recorded and downloaded
    OhneAntwort,  // the answer was lost: noted for the service, ordering it again asks first
    NichtVermerkt // the database refused the record: the user was told the transaction code
};

// A fault the environment shows to the call: a write of the report folder that fails.
enum class Ablage { Frei, Verstellt, Voll };

struct KartenFehler {
    const char* name;
    Json faults;
    Ablage ablage = Ablage::Frei;
    bool datenbankVerweigert = false;
    Vermerk vermerk = Vermerk::Fertig;
    // Part of the German message the user saw; empty: no error message.
    std::string meldung;
    // What the shop's purchase answer says of the city map instead of its usual ids.
    Json kauf = Json::object();
    // The job database is served by a Firebird server of the test's own, killed while the shop
    // answers the purchase.
    bool serverBeendet = false;
};

void PrintTo(const KartenFehler& fall, std::ostream* out) {
    *out << fall.name;
}

const std::string kVerloren = kva::shop::kKaufAntwortVerloren;

Json fehler(const char* operation, Json fault) {
    return {{operation, std::move(fault)}};
}

std::vector<KartenFehler> kartenFehler() {
    return {
        {"no_fault", Json::object(), Ablage::Frei, false, Vermerk::Fertig, ""},
        {"answer_cut", fehler("dienstleistungenKaufen", {{"kind", "truncated"}}), Ablage::Frei,
         false, Vermerk::OhneAntwort, kVerloren},
        {"answer_reset", fehler("dienstleistungenKaufen", {{"kind", "reset"}}), Ablage::Frei, false,
         Vermerk::OhneAntwort, kVerloren},
        {"answer_time_out", fehler("dienstleistungenKaufen", {{"kind", "delay"}, {"ms", 2500}}),
         Ablage::Frei, false, Vermerk::OhneAntwort, kVerloren},
        {"closed_after_the_request", fehler("dienstleistungenKaufen", {{"kind", "refuse"}}),
         Ablage::Frei, false, Vermerk::OhneAntwort, kVerloren},
        {"status_query_cut", fehler("getErgebnis", {{"kind", "truncated"}, {"times", 1}}),
         Ablage::Frei, false, Vermerk::Offen, "Die folgenden Tags wurden nicht geschlossen"},
        // The status of the open purchases when the download starts: the check ends with the
        // offline message, the purchase stays open.
        {"download_time_out",
         fehler("getErgebnis", {{"kind", "delay"}, {"ms", 2500}, {"after", 1}, {"times", 1}}),
         Ablage::Frei, false, Vermerk::Offen, "derzeit offline"},
        {"report_folder_unwritable", Json::object(), Ablage::Verstellt, false, Vermerk::Offen, ""},
        {"disk_full", Json::object(), Ablage::Voll, false, Vermerk::Offen, ""},
        // Ids the database cannot hold as the shop sent them: too long for the column, or
        // with characters outside Windows-1252.
        {"id_too_long",
         Json::object(),
         Ablage::Frei,
         false,
         Vermerk::NichtVermerkt,
         "Transaktionscode T1" + std::string(60, 'X') + ": Der Transaktionscode ist länger",
         {{"transaktionsCode", "T1" + std::string(60, 'X')}}},
        {"id_outside_the_database_charset",
         Json::object(),
         Ablage::Frei,
         false,
         Vermerk::NichtVermerkt,
         "Die Zugriffs-Id enthält Zeichen",
         {{"idZugriffsLog", "Z1\u0141\U0001F600"}}},
        {"database_server_killed",
         fehler("dienstleistungenKaufen", {{"kind", "delay"}, {"ms", 2500}}), Ablage::Frei, false,
         Vermerk::NichtVermerkt, "Der Shop hat den Kauf bestätigt (Transaktionscode T1)",
         Json::object(), true},
        {"database_refuses_the_record", Json::object(), Ablage::Frei, true, Vermerk::NichtVermerkt,
         "Der Shop hat den Kauf bestätigt (Transaktionscode T1)"},
    };
}

// A Firebird server on a loopback port of its own, started by the repository's script with its
// own folders, so that killing it touches no other test.
class EigenerServer {
public:
    explicit EigenerServer(const std::string& ordner) {
        const std::string skript =
            std::string(KVA_FIXTURE_DIR) + "/../../scripts/firebird/start_server.sh";
        const std::string befehl = "TMPDIR='" + ordner +
                                   "' KVA_FB_PORT=" + std::to_string(freierPort()) + " bash '" +
                                   skript + "'";
        FILE* ausgabe = popen(befehl.c_str(), "r");
        if (ausgabe == nullptr) {
            throw std::runtime_error("start_server.sh cannot be run");
        }
        char zeile[1024];
        while (std::fgets(zeile, sizeof zeile, ausgabe) != nullptr) {
            wert(zeile, "KVA_FB_SERVER_ROOT", root_);
            wert(zeile, "KVA_FB_SERVER_PREFIX", prefix_);
            wert(zeile, "KVA_FB_PASSWORD", passwort_);
        }
        pclose(ausgabe);
        std::ifstream(root_ + "/server.pid") >> pid_;
        if (pid_ <= 0 || prefix_.empty()) {
            throw std::runtime_error("the Firebird server did not start");
        }
    }
    ~EigenerServer() {
        beende();
        std::error_code ignoriert;
        fs::remove_all(root_, ignoriert);
    }
    EigenerServer(const EigenerServer&) = delete;
    EigenerServer& operator=(const EigenerServer&) = delete;

    const std::string& prefix() const { return prefix_; }
    const std::string& passwort() const { return passwort_; }
    // Kills the server as a crash would and waits (at most five seconds) until it is gone.
    void beende() {
        if (pid_ <= 0) {
            return;
        }
        ::kill(pid_, SIGKILL);
        for (int i = 0; i < 100 && ::kill(pid_, 0) == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        pid_ = 0;
    }

private:
    static int freierPort() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in adresse{};
        adresse.sin_family = AF_INET;
        adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t laenge = sizeof adresse;
        ::bind(fd, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&adresse), &laenge);
        ::close(fd);
        return ntohs(adresse.sin_port);
    }
    // The value of an "export NAME='value'" line of the script.
    static void wert(const std::string& zeile, const std::string& name, std::string& ziel) {
        const std::string anfang = "export " + name + "='";
        if (zeile.rfind(anfang, 0) == 0) {
            ziel = zeile.substr(anfang.size(), zeile.find('\'', anfang.size()) - anfang.size());
        }
    }

    std::string root_, prefix_, passwort_;
    pid_t pid_ = 0;
};

class KartenKaufFehler : public KartenExport, public testing::WithParamInterface<KartenFehler> {
protected:
    // The files of the city map's purchase that a fault gets in the way of.
    std::vector<std::string> bildpfade() const {
        return {ordner() + "T1_Z1.png", ordner() + "T1_Z1.png.part"};
    }
    void verstelleAblage(Ablage ablage) const {
        fs::create_directories(ordner());
        if (ablage == Ablage::Verstellt) {
            // A folder where the file belongs: no write can put the file there.
            fs::create_directories(ordner() + "T1_Z1.png");
        } else if (ablage == Ablage::Voll) {
            for (const std::string& pfad : bildpfade()) {
                fs::create_symlink("/dev/full", pfad);
            }
        }
    }
    void raeumeAblage() const {
        for (const std::string& pfad : bildpfade()) {
            std::error_code ignoriert;
            fs::remove_all(pfad, ignoriert);
        }
    }
    // ABGESCHLOSSEN of the records of the service bought in this call (the seed has one more).
    std::vector<std::string> vermerke() const {
        std::vector<std::string> out;
        const auto rows =
            zeilen("SELECT TRANSAKTIONSID, ABGESCHLOSSEN FROM KORVANA_PRODUKTE "
                   "WHERE ID <> 9001 AND IDAUFTRAG = 802 AND SERVICEID = '25' ORDER BY ID");
        for (std::size_t i = 0; i < rows.rows.size(); ++i) {
            out.push_back(kva::hostdb::asText(rows.value(i, "TRANSAKTIONSID")).value_or("") + ":" +
                          std::to_string(
                              kva::hostdb::asInteger(rows.value(i, "ABGESCHLOSSEN")).value_or(-1)));
        }
        return out;
    }
    // Every regular file of the report folder is whole: none left under a temporary name, the
    // city map's files hold what the shop sent.
    void nichtsHalb() const {
        for (const std::string& name : dateien(ordner())) {
            const std::string pfad = ordner() + name;
            if (fs::is_symlink(pfad) || !fs::is_regular_file(pfad)) {
                continue;
            }
            EXPECT_FALSE(name.ends_with(".part")) << name;
            std::ifstream in(pfad, std::ios::binary);
            const std::string inhalt((std::istreambuf_iterator<char>(in)), {});
            if (name == "T1_Z1.png") {
                EXPECT_EQ(inhalt, "PNG-K");
            } else if (name == "T1_Z1.pdf") {
                EXPECT_EQ(inhalt, "PDF-K");
            }
        }
    }
    std::string gezeigtAlles(const HostRun& run) const {
        std::string alles;
        for (const std::string& text : gezeigt(run)) {
            alles += text + "\n";
        }
        return alles;
    }
    void sperreDatenbank() const {
        kva::hostdb::DbConnection db(kva::hostdb::DbConnection::CommitMode::PerStatement);
        db.connect(db_.path(), kva::testing::TestDatabase::user(),
                   kva::testing::TestDatabase::password());
        db.execute("CREATE EXCEPTION KEIN_SCHREIBEN 'read-only database'");
        db.execute("CREATE TRIGGER KEIN_KAUF FOR KORVANA_PRODUKTE BEFORE INSERT AS BEGIN "
                   "EXCEPTION KEIN_SCHREIBEN; END");
    }
};

TEST_P(KartenKaufFehler, PurchaseIsBoughtOnceAndNeverLostQuietly) {
    const KartenFehler& fall = GetParam();
    Json s = szenario();
    s["faults"] = fall.faults;
    if (!fall.kauf.empty()) {
        s["kaufen"] = {{"25", fall.kauf}};
    }
    // The server is killed while the shop takes its time over the answer, which must still
    // arrive well within the receive time-out.
    start(s, fall.serverBeendet ? "[kva_timeout]\r\nEmpfang=8000\r\n"
                                : "[kva_timeout]\r\nEmpfang=1500\r\n");
    verstelleAblage(fall.ablage);
    if (fall.datenbankVerweigert) {
        sperreDatenbank();
    }
    const bool kaufKam = fall.vermerk == Vermerk::Offen || fall.vermerk == Vermerk::Fertig;
    const bool lieferbar = kaufKam && fall.meldung.find("Tags") == std::string::npos;
    std::string antworten = "TFormAGB click BitBtn_Ja\nTKVA_Form_Main click Button_OK1\n"
                            "message OK\n"; // the order for the service bought before
    if (lieferbar) {
        antworten += "TKVA_Form_Main click btnStartDownload\nmessage OK\n"
                     "TKVA_Form_Download click Button_OK1\n";
    }
    Args args = aufruf("802", antworten);
    std::unique_ptr<EigenerServer> server;
    if (fall.serverBeendet) {
        server = std::make_unique<EigenerServer>(folder_.path());
        for (auto& [name, wert] : args) {
            if (name == "Datenbank") {
                wert = server->prefix() + db_.path();
            } else if (name == "DBPasswort") {
                wert = server->passwort();
            }
        }
    }
    HostRun kauf;
    std::thread aufrufer(
        [&] { kauf = folder_.run("StarteKorvana_ablaufKaufeKartenprodukte", args); });
    if (server) {
        // On cue: the shop has the purchase request and answers it after a while.
        for (int i = 0; i < 400 && anfragen("dienstleistungenKaufen") == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        server->beende();
    }
    aufrufer.join();
    const std::string meldungen = gezeigtAlles(kauf);

    EXPECT_EQ(anfragen("dienstleistungenKaufen"), 1u);
    if (fall.meldung.empty()) {
        EXPECT_EQ(meldungen.find("Fehler"), std::string::npos) << meldungen;
    } else {
        EXPECT_NE(meldungen.find(fall.meldung), std::string::npos) << meldungen;
    }
    nichtsHalb();
    switch (fall.vermerk) {
    case Vermerk::OhneAntwort:
        EXPECT_EQ(vermerke(), std::vector<std::string>{":2"});
        EXPECT_TRUE(dateien(ordner()).empty());
        break;
    case Vermerk::NichtVermerkt:
        EXPECT_TRUE(vermerke().empty());
        EXPECT_NE(folder_.logText().find("T1"), std::string::npos);
        EXPECT_TRUE(dateien(ordner()).empty());
        break;
    case Vermerk::Offen:
    case Vermerk::Fertig: {
        const auto nachKauf = vermerke();
        ASSERT_EQ(nachKauf.size(), 1u);
        EXPECT_EQ(nachKauf[0], fall.vermerk == Vermerk::Offen ? "T1:0" : "T1:1");
        // The next download check completes what is still open.
        raeumeAblage();
        Args args = aufruf("802", "message Yes\nTKVA_Form_Download click Button_OK1\n");
        args.push_back({"Messagezeigen", "true"});
        folder_.run("StarteKorvana_checkForDownloads", args);
        EXPECT_EQ(vermerke(), std::vector<std::string>{"T1:1"});
        EXPECT_TRUE(fs::exists(ordner() + "T1_Z1_Nachweis.pdf"));
        nichtsHalb();
        break;
    }
    }
    EXPECT_EQ(anfragen("dienstleistungenKaufen"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Faults, KartenKaufFehler, testing::ValuesIn(kartenFehler()),
                         [](const auto& info) { return std::string(info.param.name); });

// The online valuation: the user valued the object on the shop's pages and confirmed; then the
// document, the values and the document row meet a fault each.
struct BewertungsFehler {
    const char* name;
    Json faults = Json::object();
    Ablage ablage = Ablage::Frei;
    bool datenbankVerweigert = false;
    // Faults of the job database behind a Firebird server of the test's own: the row of the
    // values locked by another attachment, the database read-only, the server killed while the
    // shop takes its time over the document.
    enum Eingriff { Keiner, ZeileSperren, Schreibschutz, ServerBeenden };
    Eingriff eingriff = Keiner;
    // The code: "100" fetches and stores a new identifier before the window opens, "101" opens
    // the valuation stored for the object and writes nothing before it.
    const char* art = "100";
    bool werte = true;    // the market values are stored
    bool datei = true;    // the valuation PDF is written
    bool dokument = true; // and registered
    // The export's result, and the notice the host receives (with true) or the beginning of the
    // error box and a part of it (with false).
    bool ergebnis = true;
    std::string hinweis;
    std::string technisch;
};

void PrintTo(const BewertungsFehler& fall, std::ostream* out) {
    *out << fall.name;
}

const std::string kFehlerbox = "Folgender Fehler ist aufgetreten: \r\n";
const std::string kFertig =
    "Der vom Online-Bewertungs-System ermittelte Marktwert wurde ins Eingabefeld übertragen.\r\n"
    "Den Transaktionsnachweis finden Sie im Dokumentenmanager unter "
    "\"Bewertungsansätze/Marktinfos\".";
const std::string kKeinDokument = "Das PDF-Dokument konnte nicht im Dokumentenmanager abgelegt "
                                  "werden!";
const std::string kKeineWerte = "Die Werte konnten nicht ermittelt werden! Abruf der Daten aus "
                                "dem Korvana und dem Online-Bewertungs-System nicht möglich.\r\n"
                                "Öffnen Sie die OBS-Bewertung erneut, um die Werte abzurufen.";
const std::string kKasseOhneAntwort =
    "Die Bestellung der OBS-Bewertung wurde an den Shop gesendet, seine Antwort ist aber nicht "
    "angekommen. Hat der Shop sie gebucht, öffnet der nächste Aufruf die Bewertung, ohne sie "
    "erneut zu bestellen.\r\n";
const std::string kNichtGespeichert =
    "Die vom Online-Bewertungs-System ermittelten Werte konnten nicht in die Datenbank "
    "übertragen werden. Öffnen Sie die OBS-Bewertung erneut, um sie zu übernehmen.\r\n";

std::vector<BewertungsFehler> bewertungsFehler() {
    using B = BewertungsFehler;
    const char* pdf = "getPdfNachweisByTolvernSoftwareUid";
    // A document that did not come leaves the values stored: the call succeeds and its notice
    // says what is missing.
    return {
        {.name = "no_fault", .hinweis = kFertig},
        {.name = "document_cut",
         .faults = fehler(pdf, {{"kind", "truncated"}}),
         .datei = false,
         .dokument = false,
         .hinweis = kKeinDokument},
        {.name = "document_reset",
         .faults = fehler(pdf, {{"kind", "reset"}}),
         .datei = false,
         .dokument = false,
         .hinweis = kKeinDokument},
        {.name = "document_time_out",
         .faults = fehler(pdf, {{"kind", "delay"}, {"ms", 2500}}),
         .datei = false,
         .dokument = false,
         .hinweis = kKeinDokument},
        {.name = "document_closed_after_the_request",
         .faults = fehler(pdf, {{"kind", "refuse"}}),
         .datei = false,
         .dokument = false,
         .hinweis = kKeinDokument},
        {.name = "values_cut",
         .faults = fehler("getVornixErgebnisParameter", {{"kind", "truncated"}, {"after", 1}}),
         .werte = false,
         .ergebnis = false,
         .hinweis = kKeineWerte},
        {.name = "document_folder_unwritable",
         .ablage = Ablage::Verstellt,
         .datei = false,
         .dokument = false,
         .hinweis = kKeinDokument},
        {.name = "disk_full",
         .ablage = Ablage::Voll,
         .datei = false,
         .dokument = false,
         .hinweis = kKeinDokument},
        {.name = "database_refuses_the_values",
         .datenbankVerweigert = true,
         .werte = false,
         .ergebnis = false,
         .hinweis = kNichtGespeichert,
         .technisch = "read-only database"},
        {.name = "values_row_locked",
         .eingriff = B::ZeileSperren,
         .werte = false,
         .ergebnis = false,
         .hinweis = kNichtGespeichert,
         .technisch = "Die Daten werden gerade von einem anderen Benutzer oder Programm "
                      "bearbeitet"},
        {.name = "database_read_only",
         .eingriff = B::Schreibschutz,
         .art = "101",
         .werte = false,
         .dokument = false,
         .ergebnis = false,
         .hinweis = kNichtGespeichert,
         .technisch = "Die Datenbank ist schreibgeschützt.\r\nMeldung der Datenbank: "},
        // The checkout post reached the shop, its answer did not come: the shop may have
        // booked the valuation, which the next call opens by the identifier stored before.
        {.name = "checkout_answer_lost",
         .faults = fehler("direkt_kasse_extern", {{"kind", "refuse"}}),
         .werte = false,
         .datei = false,
         .dokument = false,
         .ergebnis = false,
         .hinweis = kKasseOhneAntwort},
        {.name = "database_server_killed",
         .faults = fehler(pdf, {{"kind", "delay"}, {"ms", 1000}}),
         .eingriff = B::ServerBeenden,
         .werte = false,
         .dokument = false,
         .ergebnis = false,
         .hinweis = kNichtGespeichert,
         .technisch = "Die Verbindung zur Datenbank ist abgebrochen."},
    };
}

class BewertungFehler : public KartenExport, public testing::WithParamInterface<BewertungsFehler> {
protected:
    std::string akte() const { return folder_.path() + "/akte"; }
    std::string uid() const {
        return GetParam().art == std::string("100") ? "UID-NEU" : "UID-741-101";
    }
    std::vector<std::string> pdfPfade() const {
        return {akte() + "/" + uid() + ".pdf", akte() + "/" + uid() + ".pdf.part"};
    }
    // Through the test's server while it runs, else the file itself.
    std::unique_ptr<kva::hostdb::DbConnection>
    verbindung(kva::hostdb::DbConnection::CommitMode modus =
                   kva::hostdb::DbConnection::CommitMode::PerStatement) const {
        auto db = std::make_unique<kva::hostdb::DbConnection>(modus);
        if (server_) {
            db->connect(server_->pfad(db_.path()), EigenerFbServer::user(), server_->password());
        } else {
            db->connect(db_.path(), kva::testing::TestDatabase::user(),
                        kva::testing::TestDatabase::password());
        }
        return db;
    }
    std::size_t anzahl(const std::string& sql) const {
        return verbindung()->query(sql).rows.size();
    }

    std::unique_ptr<EigenerFbServer> server_;
};

TEST_P(BewertungFehler, WhatTheValuationGaveIsKeptStepByStep) {
    if (runsUnderWine()) {
        GTEST_SKIP() << "the checkout page is posted by the embedded browser, which renders no "
                        "page under Wine (there is no Gecko)";
    }
    const BewertungsFehler& fall = GetParam();
    if (fall.eingriff != BewertungsFehler::Keiner) {
        server_ = std::make_unique<EigenerFbServer>();
        if (!server_->laeuft()) {
            GTEST_SKIP() << "no Firebird server (package firebird3.0-server)";
        }
    }
    const PdfBetrachter betrachter;
    auto ergebnis = [](const char* wert) {
        return Json{{"stringValue", wert}, {"statusValue", "OK"}};
    };
    Json s = {{"users", {{{"benutzerkennung", "anna@example.de"}, {"passwort", "richtig"}}}},
              {"tolvernSoftwareUid", ergebnis("UID-NEU")},
              {"vornixErgebnisParameter",
               {{"ERGEBNIS_MARKTVERKEHRSWERT_MARKTVERKEHRSWERT", ergebnis("1.234.567,89")},
                {"ERGEBNIS_MARKTVERKEHRSWERT_MARKTVERKEHRSWERT_QM", ergebnis("2.345,67")},
                {"ERGEBNIS_MARKTVERKEHRSWERT_MARKTVERKEHRSWERT_RD", ergebnis("1.235.000,00")}}},
              {"faults", fall.faults}};
    start(s, "[kva_timeout]\r\nEmpfang=1500\r\n[kva_datenbank]\r\nSperrwartezeit=1\r\n");
    fs::create_directories(akte());
    if (fall.ablage == Ablage::Verstellt) {
        fs::create_directories(pdfPfade()[0]);
    } else if (fall.ablage == Ablage::Voll) {
        for (const std::string& pfad : pdfPfade()) {
            fs::create_symlink("/dev/full", pfad);
        }
    }
    if (fall.datenbankVerweigert) {
        zeilen("CREATE EXCEPTION KEIN_SCHREIBEN 'read-only database'");
        zeilen("CREATE TRIGGER KEIN_WERT FOR KORVANA_OBS BEFORE INSERT AS BEGIN EXCEPTION "
               "KEIN_SCHREIBEN; END");
    }
    std::unique_ptr<kva::hostdb::DbConnection> andererBenutzer;
    if (fall.eingriff == BewertungsFehler::ZeileSperren) {
        // Values of an earlier valuation, whose row another user holds changed.
        verbindung()->execute(
            "INSERT INTO KORVANA_OBS (E_M_M, E_M_M_Q, E_M_M_R, ID_TGS) VALUES (1, 2, 3, 731)");
        andererBenutzer = verbindung(kva::hostdb::DbConnection::CommitMode::AtClose);
        andererBenutzer->execute("UPDATE KORVANA_OBS SET E_M_M = 4 WHERE ID_TGS = 731");
    } else if (fall.eingriff == BewertungsFehler::Schreibschutz) {
        ASSERT_EQ(server_->gfix("-mode read_only", db_.path()), 0);
    }
    folder_.writeFile("antworten.txt", "TForm_OBS click OKBtn\n");
    const std::string datenbank = server_ ? server_->pfad(db_.path()) : db_.path();
    const std::string benutzer =
        server_ ? EigenerFbServer::user() : kva::testing::TestDatabase::user();
    const std::string passwort =
        server_ ? server_->password() : kva::testing::TestDatabase::password();
    HostRun run;
    std::thread aufrufer([&] {
        run = folder_.run("StarteKorvana", {{"AppHandle", "1"},
                                            {"Datenbank", datenbank},
                                            {"DBNutzer", benutzer},
                                            {"DBPW", passwort},
                                            {"IDAuftrag", "701"},
                                            {"IDVerfahren", "711"},
                                            {"IDGebaeude", "741"},
                                            {"Dokumentenpfad", akte()},
                                            {"SV_Art", fall.art},
                                            {"Modul", "8"},
                                            {"Benutzer", "anna@example.de"},
                                            {"Passwort", "richtig"},
                                            {"DatenAnzeigen", "false"},
                                            {"ProgressWindow", "true"},
                                            {"KaufmeldungAnzeigen", "true"},
                                            {"answers", folder_.path() + "/antworten.txt"}});
    });
    if (fall.eingriff == BewertungsFehler::ServerBeenden) {
        // On cue: the user confirmed, the shop takes its time over the document.
        for (int i = 0; i < 400 && anfragen("getPdfNachweisByTolvernSoftwareUid") == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        server_->beenden();
    }
    aufrufer.join();
    if (fall.eingriff == BewertungsFehler::ServerBeenden) {
        server_->starten();
    }
    andererBenutzer.reset();
    if (fall.eingriff == BewertungsFehler::Schreibschutz) {
        ASSERT_EQ(server_->gfix("-mode read_write", db_.path()), 0);
    }

    ASSERT_TRUE(run.output.is_object()) << run.stdoutText;
    EXPECT_EQ(run.exitCode, 0) << run.stdoutText;
    EXPECT_TRUE(run.output["boundaryFaults"].empty()) << run.stdoutText;
    EXPECT_EQ(run.output["result"], fall.ergebnis) << run.stdoutText;
    if (fall.art == std::string("100")) {
        // The valuation was posted once; its identifier was stored before the window opened.
        EXPECT_EQ(sim_->webRequests("/QZKorvana/faces/direkt_kasse_extern.xhtml").size(), 1u);
    }
    EXPECT_EQ(anzahl("SELECT * FROM KORVANA WHERE UID = '" + uid() +
                     "' AND DIENSTLEISTUNG = " + fall.art),
              1u);
    std::vector<Json> boxen;
    for (const auto& shown : run.output["shown"]) {
        if (shown.value("kind", "") == "message") {
            boxen.push_back(shown);
        }
    }
    if (fall.ergebnis) {
        EXPECT_EQ(run.output["RP_LabelText"], fall.hinweis);
        EXPECT_TRUE(boxen.empty()) << run.stdoutText;
    } else {
        // The user reads what happened in an error box; the host gets the failed call.
        EXPECT_TRUE(run.output["RP_LabelText"].is_null()) << run.stdoutText;
        ASSERT_EQ(boxen.size(), 1u) << run.stdoutText;
        EXPECT_EQ(boxen[0]["messageKind"], "Error");
        const std::string text = boxen[0].value("text", "");
        EXPECT_EQ(text.rfind(kFehlerbox + fall.hinweis, 0), 0u) << text;
        EXPECT_NE(text.find(fall.technisch), std::string::npos) << text;
        // Past the window, a document that is missing is told too.
        const bool kasse = fall.faults.contains("direkt_kasse_extern");
        EXPECT_EQ(text.find(kKeinDokument) != std::string::npos, !fall.dokument && !kasse) << text;
        if (kasse) {
            EXPECT_EQ(anfragen("getPdfNachweisByTolvernSoftwareUid"), 0u);
        }
    }
    EXPECT_EQ(anzahl("SELECT * FROM KORVANA_OBS WHERE ID_TGS = 731 AND E_M_M = 1234567.89"),
              fall.werte ? 1u : 0u);
    EXPECT_EQ(anzahl("SELECT * FROM KORVANA_OBS"),
              fall.werte || fall.eingriff == BewertungsFehler::ZeileSperren ? 1u : 0u);
    EXPECT_EQ(anzahl("SELECT * FROM DOKUMENTENMANAGER WHERE ID_AUFTRAG = 701"),
              fall.dokument ? 1u : 0u);
    // No file is left half-written or under a temporary name.
    for (const auto& entry : fs::directory_iterator(akte())) {
        if (entry.is_symlink() || !entry.is_regular_file()) {
            continue;
        }
        EXPECT_EQ(entry.path().filename().string(), uid() + ".pdf");
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string inhalt((std::istreambuf_iterator<char>(in)), {});
        EXPECT_TRUE(inhalt.starts_with("%PDF")) << inhalt.substr(0, 20);
    }
    EXPECT_EQ(fs::is_regular_file(pdfPfade()[0]) && !fs::is_symlink(pdfPfade()[0]), fall.datei);
}

INSTANTIATE_TEST_SUITE_P(Faults, BewertungFehler, testing::ValuesIn(bewertungsFehler()),
                         [](const auto& info) { return std::string(info.param.name); });

class KartenKaufOhneAntwort : public KartenExport {};

// After a lost answer the next order of the same product asks before buying again.
TEST_F(KartenKaufOhneAntwort, TheNextOrderOfTheProductAsksFirst) {
    Json s = szenario();
    s["faults"] = fehler("dienstleistungenKaufen", {{"kind", "refuse"}, {"times", 1}});
    start(s);
    zeilen("DELETE FROM KORVANA_PRODUKTE");
    folder_.run("StarteKorvana_ablaufKaufeKartenprodukte",
                aufruf("802", "TFormAGB click BitBtn_Ja\nTKVA_Form_Main click Button_OK1\n"));
    const HostRun wieder = folder_.run("StarteKorvana_ablaufKaufeKartenprodukte",
                                       aufruf("802", "TKVA_Form_Main click Button_OK1\n"
                                                     "message Cancel\n"));
    const auto texte = gezeigt(wieder);
    ASSERT_EQ(texte.size(), 1u);
    EXPECT_TRUE(texte[0].starts_with("Sie haben zu dieser Objektadresse")) << texte[0];
    std::size_t kaeufe = 0;
    for (const auto& entry : sim_->requestList()) {
        kaeufe += entry["operation"] == "dienstleistungenKaufen" ? 1 : 0;
    }
    EXPECT_EQ(kaeufe, 1u);
}

} // namespace
