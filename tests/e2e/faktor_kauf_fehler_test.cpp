// Faults after the shop confirmed a factor purchase, one table for every family of service codes:
// korvana-host calls StarteKorvana against the shop simulator and a job database behind a
// Firebird server of the test's own. For each fault the shop sees the buying request at most
// once, the purchase is recorded or recovered by the next call, nothing is half-written, and
// where something failed the user reads a German message and the host gets the failed result.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <future>

#include "eigener_fb_server.h"
#include "host_process.h"
#include "hostdb/db_connection.h"
#include "hostdb/test_database.h"
#include "pdf_betrachter.h"
#include "shop_sim_process.h"
#include "test_ca.h"

namespace {

using Args = std::vector<std::pair<std::string, std::string>>;
using Json = nlohmann::json;

const std::string kFehlerbox = "Folgender Fehler ist aufgetreten: \r\n";
const std::string kKaufantwortFehlt = "Der Kauf wurde an den Shop gesendet, seine Antwort ist "
                                      "aber nicht angekommen.";
const std::string kNichtEingetragen = "Der Wert wurde gekauft, konnte aber nicht in die "
                                      "Datenbank eingetragen werden.";
const std::string kNichtAusgefuehrt = "Der Kauf wurde nicht ausgeführt, weil der Wert nicht in "
                                      "die Datenbank eingetragen werden könnte.";
const std::string kOhneWert = "Der Kauf wurde vom Shop bestätigt, seine Antwort enthält aber "
                              "keinen verwendbaren Wert.";
const std::string kNachweisFehlt = "Der Transaktionsnachweis liegt noch nicht vor; er wird beim "
                                   "nächsten Abruf abgerufen.";
const std::string kDokumentenmanager = "Den Transaktionsnachweis finden Sie im Dokumentenmanager";

// A family of service codes: the order it is bought for, what the user answers, where the host
// reads the value, and a statement that takes the value's row without changing it.
struct Familie {
    const char* art;
    std::string modul, auftrag, verfahren, gebaeude;
    std::string antworten;
    std::string lesen;
    std::string sperren;
    bool registriert;
    // Removes the rows the value would be written to; empty: the host's module number is no
    // number instead (the procedure's row is read before the purchase anyway).
    std::string zielEntfernen;
};

const Familie kFamilien[] = {
    {"10", "18", "6", "16", "106", "message Yes\n",
     "SELECT MARKTANPASSUNG_SW FROM VERFAHREN WHERE ID = 16",
     "UPDATE VERFAHREN SET MARKTANPASSUNG_SW = MARKTANPASSUNG_SW WHERE ID = 16", true, ""},
    {"12", "8", "6", "16", "106",
     "TForm_AuswahlFehlenderDaten select CB_Ausstattung 1\n"
     "TForm_AuswahlFehlenderDaten click OKBtn\nTForm_MeldungVergleichsmiete click Button_Ja\n",
     "SELECT MIETE_STD_QM FROM MIETEINHEITEN WHERE ID = 1060",
     "UPDATE MIETEINHEITEN SET MIETE_STD_QM = MIETE_STD_QM WHERE ID_GEBAEUDE = 106", true,
     "DELETE FROM MIETEINHEITEN WHERE ID_GEBAEUDE = 106"},
    {"16", "16", "4", "14", "104",
     "TForm_AuswahlFehlenderDaten text Edit_GAnt 25\nTForm_AuswahlFehlenderDaten click OKBtn\n"
     "message Yes\n",
     "SELECT LIEGENSCHAFTSZINS FROM ERTRAG WHERE ID = 44",
     "UPDATE ERTRAG SET LIEGENSCHAFTSZINS = LIEGENSCHAFTSZINS WHERE ID = 44", true,
     "DELETE FROM ERTRAG WHERE ID = 44"},
    {"35", "8", "6", "16", "106",
     "TForm_AuswahlFehlenderDaten select CB_Ausstattung 1\n"
     "TForm_AuswahlFehlenderDaten select cbb_Geschosslage 2\n"
     "TForm_AuswahlFehlenderDaten select cbb_Modernisierung 0\n"
     "TForm_AuswahlFehlenderDaten click OKBtn\n",
     "SELECT VW_WE_RW_WERT_RICHTWERT FROM VWV_BODENWERT WHERE ID = 56",
     "UPDATE VWV_BODENWERT SET VW_WE_RW_WERT_RICHTWERT = VW_WE_RW_WERT_RICHTWERT WHERE ID = 56",
     false, "DELETE FROM VWV_BODENWERT WHERE ID = 56"},
};

void PrintTo(const Familie& familie, std::ostream* out) {
    *out << "Code " << familie.art;
}

class FaktorKaufFehler : public ::testing::TestWithParam<Familie> {
protected:
    void SetUp() override {
        if (!server_.laeuft()) {
            GTEST_SKIP() << "no Firebird server (package firebird3.0-server)";
        }
        zertifikat_ = ca_.server("127.0.0.1", "IP:127.0.0.1");
        // The terms documents are written to the temporary folder: one of the test's own, as
        // the families run side by side.
        ::setenv("TEMP", folder_.path().c_str(), 1);
    }
    void TearDown() override { ::unsetenv("TEMP"); }

    // A fresh job database and shop for one row; the shop books every purchase, so that the
    // next call finds it as bought before.
    void beginne(const Json& kaufAntwort, const Json& faults) {
        db_ = std::make_unique<kva::testing::TestDatabase>(kva::testing::Seed::Ravix);
        const Familie& f = GetParam();
        Json services = Json::array();
        services.push_back({{"idservice", f.art}, {"name", "Marktwert"}, {"preis", "19.90"}});
        Json angebot = {{"status", "KEINE_DATEN"},
                        {"erlaubeKostenloseAbrufeDiffStunden", 24},
                        {"erlaubeKostenloseAbrufeAnzahl", 1},
                        {"anzahlOffenerKostenloserAbrufe", 0}};
        Json kauf = angebot;
        kauf["status"] = "OK";
        kauf["preis"] = "19.90";
        kauf.update(kaufAntwort);
        const Json szenario = {
            {"users", {{{"benutzerkennung", "anna@example.de"}, {"passwort", "richtig"}}}},
            {"dienstleistungenFuerAdresse", {{"*", services}}},
            {"gekaufteDaten", {{f.art, angebot}}},
            {"kaufen", {{f.art, kauf}}},
            {"ueberpruefeDienstleistung", {{f.art, "DATEN_VORHANDEN"}}},
            {"kaeufeMerken", true},
            {"faults", faults}};
        sim_ = std::make_unique<ShopSimProcess>(
            szenario.dump(), ShopSimProcess::Tls{zertifikat_.cert, zertifikat_.key});
        folder_.writeFile(
            "kva_config.ini",
            "[kva_url]\r\nUrl=" + sim_->baseAddress() + "\r\n[kva_web]\r\nHost=" + sim_->tlsHost() +
                "\r\nLinkhost=links.korvana.example\r\nCaDatei=" + ca_.trustedCaFile() +
                "\r\n[kva_timeout]\r\nEmpfang=2000\r\n" +
                "[kva_datenbank]\r\nSperrwartezeit=1\r\n");
        std::filesystem::remove_all(akte());
        std::filesystem::create_directories(akte());
    }
    HostRun kaufen(const std::string& dokumentenpfad, bool kaufmeldung = true,
                   const std::string& modul = GetParam().modul) {
        const Familie& f = GetParam();
        folder_.writeFile("antworten.txt", "TFormAGB click BitBtn_Ja\n" + f.antworten);
        const Args args = {{"AppHandle", "1"},
                           {"Datenbank", server_.pfad(db_->path())},
                           {"DBNutzer", EigenerFbServer::user()},
                           {"DBPW", server_.password()},
                           {"IDAuftrag", f.auftrag},
                           {"IDVerfahren", f.verfahren},
                           {"IDGebaeude", f.gebaeude},
                           {"Dokumentenpfad", dokumentenpfad},
                           {"SV_Art", f.art},
                           {"Modul", modul},
                           {"Benutzer", "anna@example.de"},
                           {"Passwort", "richtig"},
                           {"DatenAnzeigen", "false"},
                           {"ProgressWindow", "true"},
                           {"KaufmeldungAnzeigen", kaufmeldung ? "true" : "false"},
                           {"answers", folder_.path() + "/antworten.txt"}};
        return folder_.run("StarteKorvana", args);
    }
    std::unique_ptr<kva::hostdb::DbConnection> verbindung() const {
        auto c = std::make_unique<kva::hostdb::DbConnection>(
            kva::hostdb::DbConnection::CommitMode::PerStatement);
        c->connect(server_.pfad(db_->path()), EigenerFbServer::user(), server_.password());
        return c;
    }
    double wert() const {
        const auto rows = verbindung()->query(GetParam().lesen);
        return rows.empty() ? -1.0 : kva::hostdb::asNumber(rows.rows.front().front()).value_or(0);
    }
    std::size_t dokumente() const {
        return verbindung()->query("SELECT ID FROM DOKUMENTENMANAGER").rows.size();
    }
    int kaeufe() const {
        int n = 0;
        for (const auto& r : sim_->requestList()) {
            n += r["operation"] == "dienstleistungenKaufen";
        }
        return n;
    }
    std::string akte() const { return folder_.path() + "/akte"; }
    static std::vector<Json> meldungen(const HostRun& run) {
        std::vector<Json> m;
        for (const auto& s : run.output["shown"]) {
            if (s["kind"] == "message") {
                m.push_back(s);
            }
        }
        return m;
    }

    EigenerFbServer server_;
    HostFolder folder_;
    TestCa ca_;
    TestCa::ServerCertificate zertifikat_;
    std::unique_ptr<kva::testing::TestDatabase> db_;
    std::unique_ptr<ShopSimProcess> sim_;
};

// What a fault does to the first call, and how the next call recovers.
struct Fehler {
    const char* name;
    Json kaufAntwort = {{"ergebnis", "1.05"}};
    Json faults = Json::object();
    enum Eingriff {
        Keiner,
        ServerBeenden,
        ZeileSperren,
        Schreibschutz,
        OrdnerUnbeschreibbar,
        ZielFehlt
    };
    Eingriff eingriff = Keiner;
    // The first call: buying requests the shop saw, the value written, the receipt registered,
    // the export's result, and how the user's message begins (error box or notice).
    int kaeufe = 1;
    bool geschrieben = false;
    bool registriert = false;
    bool ergebnis = false;
    std::string meldung;
    // The next call writes the value and registers the receipt (as bought before, or bought now
    // when the first call bought nothing), without a second purchase; it starts after the shop
    // booked a purchase it answers late.
    bool erholt = true;
    int wartenMs = 0;
};

TEST_P(FaktorKaufFehler, EveryFaultAfterTheShopConfirmed) {
    const Familie& familie = GetParam();
    const Json abgeschnitten = {{"dienstleistungenKaufen", {{"kind", "truncated"}}}};
    const std::vector<Fehler> fehler = {
        {.name = "Antwort abgeschnitten",
         .faults = abgeschnitten,
         .meldung = kFehlerbox + kKaufantwortFehlt},
        {.name = "Verbindung zurückgesetzt",
         .faults = {{"dienstleistungenKaufen", {{"kind", "reset"}, {"bytes", 40}}}},
         .meldung = kFehlerbox + kKaufantwortFehlt},
        // The shop books the purchase and closes its kept-alive connection without answering:
        // the request must not be sent a second time.
        {.name = "Verbindung nach der Anfrage geschlossen",
         .faults = {{"dienstleistungenKaufen", {{"kind", "closeAfterRequest"}, {"times", 1}}}},
         .meldung = kFehlerbox + kKaufantwortFehlt},
        {.name = "Zeitüberschreitung",
         .faults = {{"dienstleistungenKaufen", {{"kind", "delay"}, {"ms", 3000}, {"times", 1}}}},
         .meldung = kFehlerbox + kKaufantwortFehlt,
         .wartenMs = 1500},
        {.name = "Datenbankserver beendet",
         .faults = {{"dienstleistungenKaufen", {{"kind", "delay"}, {"ms", 1200}}}},
         .eingriff = Fehler::ServerBeenden,
         .meldung = kFehlerbox + kNichtEingetragen},
        {.name = "Zeile gesperrt",
         .eingriff = Fehler::ZeileSperren,
         .kaeufe = 0,
         .meldung = kFehlerbox + kNichtAusgefuehrt},
        // Found at the first write: the stored answers of the missing-data dialog (an error for
        // the host), or the lock of the value's rows before the purchase.
        {.name = "Datenbank schreibgeschützt",
         .eingriff = Fehler::Schreibschutz,
         .kaeufe = 0,
         .meldung = "Die Datenbank ist schreibgeschützt.\r\nMeldung der Datenbank: "},
        // What the write-back needs is checked before the purchase.
        {.name = "Ziel des Werts fehlt",
         .eingriff = Fehler::ZielFehlt,
         .kaeufe = 0,
         .meldung = kFehlerbox + kNichtAusgefuehrt,
         .erholt = false},
        {.name = "Dokumentenordner nicht beschreibbar",
         .eingriff = Fehler::OrdnerUnbeschreibbar,
         .geschrieben = true,
         .ergebnis = true},
        {.name = "Nachweis nicht geliefert",
         .faults = {{"getPdfNachweis", {{"kind", "http500"}, {"times", 1}}}},
         .geschrieben = true,
         .ergebnis = true},
        {.name = "Antwort ohne Wert",
         .kaufAntwort = Json::object(),
         .registriert = familie.registriert,
         .meldung = kFehlerbox + kOhneWert,
         .erholt = false},
        {.name = "Wert keine Zahl",
         .kaufAntwort = {{"ergebnis", "eins"}},
         .registriert = familie.registriert,
         .meldung = kFehlerbox + kOhneWert,
         .erholt = false},
        {.name = "Wert unendlich",
         .kaufAntwort = {{"ergebnis", "1e999"}},
         .registriert = familie.registriert,
         .meldung = kFehlerbox + kOhneWert,
         .erholt = false},
    };
    for (const Fehler& f : fehler) {
        const std::string name = std::string(familie.art) + " " + f.name;
        const PdfBetrachter betrachter;
        beginne(f.kaufAntwort, f.faults);
        const double vorher = wert();
        std::unique_ptr<kva::hostdb::DbConnection> andererBenutzer;
        std::string dokumentenpfad = akte();
        std::string modul = familie.modul;
        if (f.eingriff == Fehler::ZielFehlt && familie.zielEntfernen.empty()) {
            modul = "acht";
        } else if (f.eingriff == Fehler::ZielFehlt) {
            verbindung()->execute(familie.zielEntfernen);
        } else if (f.eingriff == Fehler::ZeileSperren) {
            andererBenutzer = std::make_unique<kva::hostdb::DbConnection>(
                kva::hostdb::DbConnection::CommitMode::AtClose);
            andererBenutzer->connect(server_.pfad(db_->path()), EigenerFbServer::user(),
                                     server_.password());
            andererBenutzer->execute(familie.sperren);
        } else if (f.eingriff == Fehler::Schreibschutz) {
            ASSERT_EQ(server_.gfix("-mode read_only", db_->path()), 0) << name;
        } else if (f.eingriff == Fehler::OrdnerUnbeschreibbar) {
            folder_.writeFile("datei", "");
            dokumentenpfad = folder_.path() + "/datei/akte"; // below a file
        }
        auto lauf =
            std::async(std::launch::async, [&] { return kaufen(dokumentenpfad, true, modul); });
        if (f.eingriff == Fehler::ServerBeenden) {
            // While the shop takes its time over the confirmed purchase.
            for (int i = 0; i < 600 && kaeufe() == 0; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            server_.beenden();
        }
        const HostRun run = lauf.get();
        if (f.eingriff == Fehler::ServerBeenden) {
            server_.starten();
        }
        andererBenutzer.reset();
        if (f.eingriff == Fehler::Schreibschutz) {
            ASSERT_EQ(server_.gfix("-mode read_write", db_->path()), 0) << name;
        }

        ASSERT_TRUE(run.output.is_object()) << name << run.stdoutText;
        EXPECT_TRUE(run.output["boundaryFaults"].empty()) << name;
        // 3: an error for the host, which shows it.
        EXPECT_TRUE(run.exitCode == 0 || (run.exitCode == 3 && !f.ergebnis))
            << name << run.stdoutText;
        EXPECT_EQ(kaeufe(), f.kaeufe) << name;
        EXPECT_EQ(run.output["result"], f.ergebnis) << name;
        // Nothing half-written: the value and the receipt's entry as the fault allows.
        if (f.eingriff != Fehler::ZielFehlt) {
            EXPECT_DOUBLE_EQ(wert(), f.geschrieben ? 1.05 : vorher) << name;
        }
        EXPECT_EQ(dokumente(), f.registriert ? 1u : 0u) << name;
        // The error for the host, or else the last box the user saw, tells what happened (a
        // purchase question may come before it).
        const std::vector<Json> gezeigt = meldungen(run);
        ASSERT_TRUE(!gezeigt.empty() || run.exitCode == 3) << name << run.stdoutText;
        const std::string text = run.exitCode == 3 ? run.output["error"].get<std::string>()
                                                   : gezeigt.back().value("text", "");
        if (!f.ergebnis) {
            if (run.exitCode == 0) {
                EXPECT_EQ(gezeigt.back()["messageKind"], "Error") << name;
            }
            EXPECT_NE(text.find(f.meldung), std::string::npos) << name << ": " << text;
            EXPECT_TRUE(run.output["RP_LabelText"].is_null()) << name;
            EXPECT_DOUBLE_EQ(run.output["RP_Ergebnis"].get<double>(), -1.0) << name;
        } else {
            // The value is the host's; the label no longer points at a receipt that is missing.
            EXPECT_DOUBLE_EQ(run.output["RP_Ergebnis"].get<double>(), 1.05) << name;
            const std::string label = run.output["RP_LabelText"].is_null()
                                          ? std::string()
                                          : run.output["RP_LabelText"].get<std::string>();
            EXPECT_EQ(label.find(kDokumentenmanager), std::string::npos) << name << ": " << label;
            EXPECT_NE(label.find(kNachweisFehlt), std::string::npos) << name << ": " << label;
            EXPECT_NE(text.find(kNachweisFehlt), std::string::npos) << name << ": " << text;
        }
        if (!f.erholt) {
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(f.wartenMs));
        // The next call, without purchase questions, finds what the shop booked.
        const HostRun naechster = kaufen(akte(), false);
        EXPECT_EQ(naechster.exitCode, 0) << name << naechster.stdoutText;
        EXPECT_EQ(naechster.output["result"], true) << name << naechster.stdoutText;
        EXPECT_EQ(kaeufe(), 1) << name;
        EXPECT_DOUBLE_EQ(wert(), 1.05) << name;
        EXPECT_EQ(dokumente(), familie.registriert ? 1u : 0u) << name;
        EXPECT_TRUE(std::filesystem::exists(akte() + "/T1_Z1.pdf")) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Familien, FaktorKaufFehler, ::testing::ValuesIn(kFamilien),
                         [](const ::testing::TestParamInfo<Familie>& info) {
                             return std::string("Code") + info.param.art;
                         });

} // namespace

namespace {

// A job database that cannot be opened ends the factor call with an error box that says why,
// and the host gets the failed call's result instead of an empty retrieval.
TEST(FaktorDatenbankFehler, UnopenableJobDatabaseIsAnErrorBoxAndAFailedCall) {
    EigenerFbServer server;
    if (!server.laeuft()) {
        GTEST_SKIP() << "no Firebird server (package firebird3.0-server)";
    }
    HostFolder folder;
    folder.writeFile("keine.fdb", "Dies ist keine Datenbank.");
    const kva::testing::TestDatabase db(kva::testing::Seed::Ravix);
    const std::string geoeffnet = "Die Datenbank konnte nicht geöffnet werden.\r\n";
    struct Fall {
        const char* name;
        std::string pfad, password;
        std::string satz;
        bool serverBeenden = false;
        bool besetzt = false;
    };
    const std::vector<Fall> faelle = {
        // The right login, so that a server (the DLL's route under Wine) names the file's fault.
        {"fehlt", folder.path() + "/fehlt.fdb", kva::testing::TestDatabase::password(), geoeffnet},
        {"keine Datenbank", folder.path() + "/keine.fdb", kva::testing::TestDatabase::password(),
         geoeffnet},
        {"Passwort falsch", server.pfad(db.path()), server.password() + "x",
         "Die Anmeldung an der Datenbank wurde abgelehnt."},
        {"Server beendet", server.pfad(db.path()), server.password(), geoeffnet, true},
        // Another program holds the file open without a server.
        {"besetzt", db.path(), kva::testing::TestDatabase::password(), geoeffnet, false, true},
    };
    for (const Fall& fall : faelle) {
        if (fall.serverBeenden) {
            server.beenden();
        }
        std::unique_ptr<kva::hostdb::DbConnection> anderesProgramm;
        if (fall.besetzt) {
            anderesProgramm = std::make_unique<kva::hostdb::DbConnection>(
                kva::hostdb::DbConnection::CommitMode::AtClose);
            anderesProgramm->connect(db.path(), kva::testing::TestDatabase::user(),
                                     kva::testing::TestDatabase::password());
        }
        const HostRun run = folder.run("StarteKorvana", {{"AppHandle", "1"},
                                                         {"Datenbank", fall.pfad},
                                                         {"DBNutzer", "SYSDBA"},
                                                         {"DBPW", fall.password},
                                                         {"IDAuftrag", "6"},
                                                         {"IDVerfahren", "16"},
                                                         {"IDGebaeude", "106"},
                                                         {"SV_Art", "10"},
                                                         {"Modul", "8"},
                                                         {"Benutzer", "anna@example.de"},
                                                         {"Passwort", "richtig"},
                                                         {"DatenAnzeigen", "true"}});
        ASSERT_TRUE(run.output.is_object()) << fall.name << run.stdoutText;
        EXPECT_EQ(run.exitCode, 0) << fall.name << run.stdoutText;
        EXPECT_EQ(run.output["result"], false) << fall.name;
        EXPECT_TRUE(run.output["RP_LabelText"].is_null()) << fall.name;
        ASSERT_EQ(run.output["shown"].size(), 1u) << fall.name << run.stdoutText;
        const Json& box = run.output["shown"][0];
        EXPECT_EQ(box["messageKind"], "Error") << fall.name;
        const std::string text = box.value("text", "");
        EXPECT_EQ(text.rfind(kFehlerbox +
                                 "Es konnte keine Verbindung zur Datenbank hergestellt "
                                 "werden.\r\n" +
                                 fall.satz,
                             0),
                  0u)
            << fall.name << ": " << text;
        // The engine's text follows for support; the password does not.
        EXPECT_NE(text.find("Meldung der Datenbank: "), std::string::npos) << fall.name;
        EXPECT_EQ(text.find(server.password()), std::string::npos) << fall.name;
    }
}

} // namespace
