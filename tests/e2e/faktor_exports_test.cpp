// The two factor exports end to end: korvana-host calls them as a host does, against the shop
// simulator and an embedded job database, with the headless user.
#include <gtest/gtest.h>

#include <filesystem>

#include "host_process.h"
#include "hostdb/db_value.h"
#include "hostdb/dm_datenbank.h"
#include "hostdb/test_database.h"
#include "pdf_betrachter.h"
#include "shop/UnitMarktdatenClient.h"
#include "shop_sim_process.h"
#include "test_ca.h"

namespace {

using Args = std::vector<std::pair<std::string, std::string>>;
using Json = nlohmann::json;

const std::string kAbruf =
    "Abruf der Daten aus dem Korvana und dem Online-Bewertungs-System nicht möglich.";
const std::string kOffline = "Der Korvana und das Online-Bewertungs-System sind derzeit "
                             "offline. Bitte versuchen Sie es zu einem späteren Zeitpunkt noch "
                             "einmal.";

// Order 6 (Freiburg, 79098) and the mixed-use order 4 (Berlin, 10115) are offered every code.
Json szenario(const Json& gekauft = Json::object(), const Json& faults = Json::object()) {
    Json services = Json::array();
    // The prices are text with a point, as the shop sends them; the tests compare them as numbers,
    // so "19.90" becomes 19.9. Code 99 is there as a service the program has no special handling
    // for.
    for (const auto& [id, name, preis] :
         {std::tuple{"10", "Sachwertfaktor", "19.90"}, std::tuple{"12", "Vergleichsmiete", "9.90"},
          std::tuple{"16", "Liegenschaftszinssatz", "12.50"},
          std::tuple{"35", "Vergleichspreis", "29.00"}, std::tuple{"99", "Neuer Dienst", "1.00"}}) {
        services.push_back({{"idservice", id}, {"name", name}, {"preis", preis}});
    }
    // The offers are keyed by postcode, the earlier purchases by service code and the faults by
    // the name of the shop operation. A test that needs another postcode has to add it to the
    // returned object.
    return {{"users",
             {{{"benutzerkennung", "anna@example.de"}, {"passwort", "richtig"}, {"bexo", true}}}},
            {"dienstleistungenFuerAdresse",
             {{"79098", services}, {"80331", services}, {"04109", services}}},
            {"gekaufteDaten", gekauft},
            {"vergleichsmieteBexo", {{"stringValue", "11.2"}, {"statusValue", "OK"}}},
            {"faults", faults}};
}

// offen decides between a free and a paid call: code 12 with 3 allowed and 2 open is reported at
// price 0, with 3 allowed and 0 open at 9.90. The 24 hours come back to the host as RP_MaxStd.
Json angebot(const char* status, int erlaubt, int offen) {
    return {{"status", status},
            {"erlaubeKostenloseAbrufeDiffStunden", 24},
            {"erlaubeKostenloseAbrufeAnzahl", erlaubt},
            {"anzahlOffenerKostenloserAbrufe", offen},
            {"zeitBisAblaufOffenerKostenloserAbrufe", "24.12.2026 18:00"}};
}

// Holds what one host call needs: the host's folder, the job database and the shop. start() or
// startMitAGB() must come first, because aufruf(), wert(), dokumente() and requests() use db_ or
// sim_ without asking whether they exist. Either may be called again within a test: database and
// shop are then replaced, while folder_ stays with the files and logs of earlier calls.
class FaktorExport : public ::testing::Test {
protected:
    // The document folder has to exist even if nothing is stored, since is_empty() throws for a
    // path that does not exist.
    void SetUp() override { std::filesystem::create_directories(akte()); }
    void start(const Json& scenario, kva::testing::Seed seed = kva::testing::Seed::Ravix) {
        db_ = std::make_unique<kva::testing::TestDatabase>(seed);
        // The new shop is started before the assignment ends the old one, so for a moment two of
        // them run side by side.
        sim_ = std::make_unique<ShopSimProcess>(scenario.dump());
        // A short receive time-out lets the delayed answer count as a time-out.
        folder_.writeFile("kva_config.ini", "[kva_url]\r\nUrl=" + sim_->baseAddress() +
                                                "\r\n[kva_timeout]\r\nEmpfang=1500\r\n");
    }
    // The shop with its terms pages over https, trusted through the test's CA, for purchases.
    void startMitAGB(const Json& scenario, kva::testing::Seed seed = kva::testing::Seed::Ravix) {
        db_ = std::make_unique<kva::testing::TestDatabase>(seed);
        if (!ca_) {
            ca_ = std::make_unique<TestCa>();
            zertifikat_ = ca_->server("127.0.0.1", "IP:127.0.0.1");
        }
        sim_ = std::make_unique<ShopSimProcess>(
            scenario.dump(), ShopSimProcess::Tls{zertifikat_.cert, zertifikat_.key});
        // The file is written anew for each shop, because it carries that shop's addresses. Url
        // leads to the service and Host to the terms pages, whose certificate is checked against
        // CaDatei.
        folder_.writeFile(
            "kva_config.ini",
            "[kva_url]\r\nUrl=" + sim_->baseAddress() + "\r\n[kva_web]\r\nHost=" + sim_->tlsHost() +
                "\r\nLinkhost=links.korvana.example\r\nCaDatei=" + ca_->trustedCaFile() +
                "\r\n[kva_timeout]\r\nEmpfang=3000\r\n");
    }
    // A purchase call whose user answers from the lines given; the terms are accepted first.
    HostRun kaufen(const std::string& exportName, Args args, const std::string& antworten) {
        // The line for the terms is always written, although the form comes up at the first
        // purchase only. An answer whose form does not appear must therefore not block those after
        // it; the second round of the comparable rent test depends on that.
        folder_.writeFile("antworten.txt", "TFormAGB click BitBtn_Ja\n" + antworten);
        args.push_back({"answers", folder_.path() + "/antworten.txt"});
        return folder_.run(exportName, args);
    }
    std::string akte() const { return folder_.path() + "/akte"; }
    // The document manager's entries: path, description, creator, kind.
    std::vector<std::string> dokumente() const {
        // Opens a connection of its own after the host has ended, so it sees what was committed
        // and not what the host merely had in memory.
        kva::hostdb::Tdm_datenbanken a;
        a.Connect_Ravix(db_->path(), kva::testing::TestDatabase::user(),
                        kva::testing::TestDatabase::password());
        std::vector<std::string> out;
        for (const auto& row :
             a.verbindung()
                 .query("SELECT PFAD_DATEINAME, DATEIBESCHREIBUNG, ERSTELLT_DURCH, "
                        "DOKUMENTEN_TYP, ID_AUFTRAG, MODUL_NR FROM DOKUMENTENMANAGER")
                 .rows) {
            // A row becomes one string in the order of the SELECT, with a bar after each value,
            // for example "<path>|Korvana Vergleichsmiete|Korvana|6|6|8|". Order and module follow
            // the four fields named above.
            std::string zeile;
            for (const auto& v : row) {
                if (const auto* text = std::get_if<std::string>(&v)) {
                    zeile += *text + "|";
                } else if (const auto* zahl = std::get_if<std::int64_t>(&v)) {
                    zeile += std::to_string(*zahl) + "|";
                } else {
                    // Whatever is neither text nor a 64-bit integer lands here, so a column of
                    // another type would need a branch of its own before it is added to the query.
                    zeile += "NULL|";
                }
            }
            out.push_back(zeile);
        }
        return out;
    }
    // The defaults describe order 6 with procedure 16, building 106 and module 8. The optional
    // arguments go module, order, procedure, building: "4", "1", "10", "100" means module 4, order
    // 1, procedure 10 and building 100. anzeigen true asks for information only, false lets the
    // call buy.
    Args aufruf(const std::string& art, bool anzeigen, const std::string& modul = "8",
                const std::string& auftrag = "6", const std::string& verfahren = "16",
                const std::string& gebaeude = "106") const {
        return {{"AppHandle", "1"},
                {"Datenbank", db_->path()},
                {"DBNutzer", kva::testing::TestDatabase::user()},
                {"DBPW", kva::testing::TestDatabase::password()},
                {"IDAuftrag", auftrag},
                {"IDVerfahren", verfahren},
                {"IDGebaeude", gebaeude},
                {"Dokumentenpfad", akte()},
                {"SV_Art", art},
                {"Modul", modul},
                {"Benutzer", "anna@example.de"},
                {"Passwort", "richtig"},
                {"DatenAnzeigen", anzeigen ? "true" : "false"},
                {"ProgressWindow", "true"},
                {"KaufmeldungAnzeigen", "true"}};
    }
    // The run must come back cleanly: no crash, no leak (ASan), no fault at the boundary.
    static void sauber(const HostRun& run) {
        // The assertion ends this helper only, so a test goes on after it. Both exit codes are
        // accepted here, 3 being an error handed to the host; tests that expect one of them check
        // it themselves.
        ASSERT_TRUE(run.output.is_object()) << run.stdoutText;
        EXPECT_TRUE(run.output["boundaryFaults"].empty()) << run.stdoutText;
        EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 3) << run.stdoutText;
    }
    static std::vector<std::string> meldungen(const HostRun& run) {
        // Yes/No questions are messages as well, so a purchase that asks "message Yes" has an
        // entry here even if no closing box follows.
        std::vector<std::string> texte;
        for (const auto& s : run.output["shown"]) {
            if (s["kind"] == "message") {
                texte.push_back(s.value("text", ""));
            }
        }
        return texte;
    }
    static std::vector<std::string> fenster(const HostRun& run) {
        // The wait window is reported with the kind "window" and not "form", so it does not appear
        // in this list.
        std::vector<std::string> namen;
        for (const auto& s : run.output["shown"]) {
            if (s["kind"] == "form") {
                namen.push_back(s.value("text", ""));
            }
        }
        return namen;
    }
    // A value of the job database as the host reads it after the call.
    double wert(const std::string& sql) const {
        kva::hostdb::Tdm_datenbanken a;
        a.Connect_Ravix(db_->path(), kva::testing::TestDatabase::user(),
                        kva::testing::TestDatabase::password());
        const auto rows = a.verbindung().query(sql);
        // A missing row and a NULL both give -1. The fields the tests read hold positive numbers
        // such as 0.95 or 8.1, so -1 cannot be mistaken for one of them.
        return rows.empty() ? -1.0 : kva::hostdb::asNumber(rows.rows.front().front()).value_or(-1);
    }
    std::string requests() const { return sim_->requests(); }

    // Declared first and thus destroyed last, after the shop and the database have been released.
    HostFolder folder_;
    std::unique_ptr<kva::testing::TestDatabase> db_;
    std::unique_ptr<ShopSimProcess> sim_;
    std::unique_ptr<TestCa> ca_;
    TestCa::ServerCertificate zertifikat_;
};

TEST_F(FaktorExport, InformationModeReportsPriceAndFreeCallsForEveryCode) {
    struct Fall {
        const char* art;
        std::string label;
        double preis;
    };
    const std::string freie = "\r\n(kostenfreie Abrufe: 2 bis zum 24.12.2026 18:00 Uhr für "
                              "diese Objektadresse)";
    const std::vector<Fall> faelle = {
        {"10",
         "Durch Aktivieren der Schaltfläche \"Sachwertfaktor erwerben\" wird der Kauf "
         "vollautomatisch durchgeführt.",
         19.9},
        {"12",
         "Durch Aktivieren der Schaltfläche \"Vergleichsmiete erwerben\" wird der "
         "kostenlose Abruf vollautomatisch durchgeführt." +
             freie,
         0.0},
        {"16",
         "Durch Aktivieren der Schaltfläche \"Liegenschaftszinssatz erwerben\" wird der "
         "Kauf vollautomatisch durchgeführt.",
         12.5},
        {"35",
         "Durch Aktivieren der Schaltfläche \"Vergleichspreis erwerben\" wird der Kauf "
         "vollautomatisch durchgeführt.",
         29.0},
        {"99",
         "Durch Aktivieren der Schaltfläche \"Neuer Dienst erwerben\" wird der Kauf "
         "vollautomatisch durchgeführt.",
         1.0},
    };
    // Code 12 alone has free calls left, 2 of 3, so its price is 0 and its label gets the
    // additional line; the other four are reported at their list price.
    start(szenario({{"10", angebot("KEINE_DATEN", 1, 0)},
                    {"12", angebot("KEINE_DATEN", 3, 2)},
                    {"16", angebot("KEINE_DATEN", 1, 0)},
                    {"35", angebot("KEINE_DATEN", 1, 0)},
                    {"99", angebot("KEINE_DATEN", 1, 0)}}));
    for (const Fall& fall : faelle) {
        const HostRun run = folder_.run("StarteKorvana", aufruf(fall.art, true));
        sauber(run);
        EXPECT_EQ(run.exitCode, 0) << fall.art << run.stdoutText;
        EXPECT_EQ(run.output["result"], true) << fall.art;
        EXPECT_EQ(run.output["RP_LabelText"], fall.label) << fall.art;
        EXPECT_DOUBLE_EQ(run.output["RP_Kaufpreis"].get<double>(), fall.preis) << fall.art;
        EXPECT_EQ(run.output["RP_MaxStd"], 24) << fall.art;
        // The wait window with the factor text, and no window after it (under Wine a real
        // window, seen only while it stays open).
        if (!runsUnderWine()) {
            ASSERT_FALSE(run.output["shown"].empty()) << fall.art;
            EXPECT_EQ(run.output["shown"][0]["kind"], "window");
            EXPECT_EQ(run.output["shown"][0]["text"], "Marktdaten werden ermittelt...");
        }
        // Information mode: no terms, no question, no dialog, no message.
        EXPECT_TRUE(meldungen(run).empty()) << fall.art << run.stdoutText;
        EXPECT_TRUE(fenster(run).empty()) << fall.art << run.stdoutText;
    }
    // The shop's record covers all five calls of the loop, so one check at the end is enough to
    // show that none of them bought anything or fetched the terms.
    EXPECT_EQ(requests().find("\"dienstleistungenKaufen\""), std::string::npos);
    EXPECT_EQ(requests().find("agb"), std::string::npos);
    // 8.1 is the rent the database starts with; asking for information must not change the job.
    EXPECT_DOUBLE_EQ(wert("SELECT MIETE_STD_QM FROM MIETEINHEITEN WHERE ID = 1060"), 8.1);
    const std::string log = folder_.logText();
    for (const char* marke : {"Objektdaten_ermitteln", "VergleichspreisETW_ermitteln",
                              "Login erfolgreich", "Progress_ende"}) {
        EXPECT_NE(log.find(marke), std::string::npos) << marke;
    }
    // The log is searched after five complete logins, to the database and to the shop, so either
    // password would have had its chance to appear in it.
    EXPECT_EQ(log.find("masterkey"), std::string::npos);
    EXPECT_EQ(log.find("richtig"), std::string::npos);
}

TEST_F(FaktorExport, ComparableRentExportHandsBackItsWideLabelAndTheOverwriteFlag) {
    // No free call is open here, so the label speaks of a purchase and the price is the 9.90 of
    // the offer. The zero comes back in RP_AufrufeToDo.
    start(szenario({{"12", angebot("KEINE_DATEN", 3, 0)}}));
    const HostRun run = folder_.run("StarteKorvana_CalcVergleichsmiete", aufruf("12", true));
    sauber(run);
    EXPECT_EQ(run.output["result"], true);
    EXPECT_EQ(run.output["RP_LabelText"],
              "Durch Aktivieren der Schaltfläche \"Vergleichsmiete erwerben\" wird der Kauf "
              "vollautomatisch durchgeführt.");
    EXPECT_DOUBLE_EQ(run.output["RP_Kaufpreis"].get<double>(), 9.9);
    EXPECT_EQ(run.output["RP_AufrufeToDo"], 0);
    EXPECT_EQ(run.output["VergleichsmieteUeberschreiben"], false);
}

TEST_F(FaktorExport, HostBexoGetsTheComparableRentThroughTheOutValuesOnly) {
    start(szenario(), kva::testing::Seed::Bexo);
    // This is module 4 with order 1, procedure 10 and building 100 of the other seed.
    const HostRun run = folder_.run("StarteKorvana", aufruf("12", true, "4", "1", "10", "100"));
    sauber(run);
    EXPECT_EQ(run.output["result"], true);
    // 11.2 is the stringValue of vergleichsmieteBexo in the scenario, turned into a number. The
    // login goes through an operation of its own, and earlier purchases are not asked for.
    EXPECT_DOUBLE_EQ(run.output["RP_Ergebnis"].get<double>(), 11.2);
    EXPECT_EQ(run.output["RP_LabelText"],
              "Die Vergleichsmieten aus dem Korvana beziehen sich auf eine\r\n70 m² große Wohnung "
              "im 1. OG eines Mehrfamilienhauses mit 10 Wohneinheiten.\r\n(Ausstattung: einfach; "
              "Baujahr: 1972; abgabenfreier Bodenwert: 2150,5 €/m²)");
    EXPECT_EQ(run.output["RP_MaxStd"], -1); // no counters without the shop's offer
    EXPECT_NE(requests().find("isUserValidBexo"), std::string::npos);
    EXPECT_EQ(requests().find("getGekaufteDaten"), std::string::npos);
    // The log's result line in the host's number format.
    EXPECT_NE(folder_.logText().find("testlogergebnis: 11,2"), std::string::npos);
}

TEST_F(FaktorExport, MissingInputsEndWithTheNoticeInABoxAndForTheHost) {
    struct Fall {
        Args aufruf;
        std::string meldung;
    };
    // Must come before the table, since aufruf() reads the path of the database while the cases
    // are being built.
    start(szenario());
    const std::vector<Fall> faelle = {
        {aufruf("12", true, "8", "2"),
         "Die Hausnummer darf nicht mehr als 5 Zeichen umfassen! " + kAbruf},
        {aufruf("10", true, "8", "8", "18", "108"),
         "Der vorläufige Sachwert wurde nicht erfasst! " + kAbruf},
        {aufruf("16", true, "8", "11", "16", "111"),
         "Die Gesamtnutzungsdauer liegt nicht im erlaubten Bereich zwischen 1 und 100! Abruf der "
         "Daten aus dem Korvana nicht möglich."},
    };
    for (const Fall& fall : faelle) {
        // Orders 2, 8 and 11 each lack one input that the requested code depends on, so the flow
        // stops with a notice that names it.
        const HostRun run = folder_.run("StarteKorvana", fall.aufruf);
        sauber(run);
        // The call counts as successful although no value was fetched: the notice in the label is
        // its answer. RP_Ergebnis is 0, while the call with AppHandle 0 leaves -1, and
        // RP_AufrufeToDo stays at -1 because no offer was read.
        EXPECT_EQ(run.output["result"], true);
        EXPECT_EQ(run.output["RP_LabelText"], fall.meldung);
        EXPECT_EQ(meldungen(run), std::vector<std::string>{fall.meldung});
        EXPECT_EQ(run.output["RP_Ergebnis"], 0.0);
        EXPECT_EQ(run.output["RP_AufrufeToDo"], -1);
    }
}

TEST_F(FaktorExport, UnknownLoginIsTheLoginNotice) {
    start(szenario());
    Args args = aufruf("12", true);
    // The wrong password is appended and the right one removed, so the name occurs once. erase()
    // needs a hit, which is certain as long as aufruf() passes "richtig".
    args.push_back({"Passwort", "falsch"});
    args.erase(std::find(args.begin(), args.end(),
                         std::pair<std::string, std::string>{"Passwort", "richtig"}));
    const HostRun run = folder_.run("StarteKorvana", args);
    sauber(run);
    EXPECT_EQ(run.output["RP_LabelText"],
              "Anmeldedaten zum Korvana und dem Online-Bewertungs-System unbekannt!\r\nBitte "
              "prüfen Sie diese in den Zugangsparametern der Programmeinstellungen.");
    EXPECT_EQ(meldungen(run).size(), 1u);
}

// Every shop call of the flow fails in every way the shop can fail: the call ends with the
// offline or login notice, with the offer (an answer the flow may pass over), or with an error
// for the host; never with a crash, a leak or a purchase.
TEST_F(FaktorExport, OfflineShopAtEveryCallOfTheFlow) {
    const std::string anmeldung =
        "Anmeldedaten zum Korvana und dem Online-Bewertungs-System unbekannt!\r\nBitte prüfen "
        "Sie diese in den Zugangsparametern der Programmeinstellungen.";
    const std::vector<std::string> aufrufe = {"wsdl",          "getVersion",
                                              "isUserValid",   "dienstleistungenFuerAdresse",
                                              "getIDAttribut", "getGekaufteDaten"};
    const std::vector<std::string> arten = {"refuse",    "delay",     "http500",
                                            "soapfault", "truncated", "garbage"};
    // Two codes, six operations and six kinds of failure make 72 calls, each with a database and a
    // shop of its own so that no fault carries over.
    const std::vector<std::tuple<std::string, std::string, double>> angebote = {
        {"12", "Vergleichsmiete", 9.9}, {"35", "Vergleichspreis", 29.0}};
    for (const auto& [art, dienst, preis] : angebote) {
        const std::string offer = "Durch Aktivieren der Schaltfläche \"" + dienst +
                                  " erwerben\" wird der Kauf vollautomatisch durchgeführt.";
        for (const std::string& operation : aufrufe) {
            for (const std::string& fehler : arten) {
                const std::string name = art + " " + operation + " " + fehler;
                Json fault = {{"kind", fehler}, {"faultstring", "Interner Fehler"}};
                if (fehler == "delay") {
                    // Twice the 1500 ms that start() sets as receive time-out, so the answer comes
                    // too late.
                    fault["ms"] = 3000;
                }
                start(szenario({{art, angebot("KEINE_DATEN", 1, 0)}}, {{operation, fault}}));
                const HostRun run = folder_.run("StarteKorvana", aufruf(art, true));
                sauber(run);
                EXPECT_EQ(requests().find("\"dienstleistungenKaufen\""), std::string::npos);
                // An error for the host excludes a label: the text is in the error field and
                // RP_LabelText stays null. The checks below apply to calls that ended normally.
                if (run.exitCode == 3) {
                    EXPECT_FALSE(run.output["error"].get<std::string>().empty()) << name;
                    EXPECT_TRUE(run.output["RP_LabelText"].is_null()) << name;
                    continue;
                }
                const std::string label = run.output["RP_LabelText"].get<std::string>();
                EXPECT_TRUE(label == kOffline || label == anmeldung || label == offer)
                    << name << ": " << label;
                // A price belongs to an offer only, 9.9 or 29 here; with the offline or the login
                // notice it must be 0, so that the host does not display a price nobody can pay.
                EXPECT_DOUBLE_EQ(run.output["RP_Kaufpreis"].get<double>(),
                                 label == offer ? preis : 0.0)
                    << name;
                // A shop that cannot be reached before the login is the offline notice.
                const bool transport =
                    fehler == "refuse" || fehler == "delay" || fehler == "http500";
                if ((operation == "wsdl" || operation == "getVersion") && transport) {
                    EXPECT_EQ(label, kOffline) << name;
                    EXPECT_EQ(meldungen(run), std::vector<std::string>{kOffline}) << name;
                }
            }
        }
    }
}

// The last sentence fits the scenario, whose answer to the purchase reports no open free calls.
const std::string kDank12 =
    "Vielen Dank für den Kauf!\r\nDie gekaufte Vergleichsmiete wurde ins Eingabefeld "
    "übertragen.\r\nDen Transaktionsnachweis finden Sie im Dokumentenmanager unter "
    "\"Bewertungsansätze/Marktinfos\".\r\nIhnen stehen keine kostenlosen Abrufe mehr zur "
    "Verfügung.";

// Before the purchase the shop reports KEINE_DATEN for the code, and the purchase itself answers
// OK with the value and a price of 9.90, whichever code is bought.
Json kaufSzenario(const char* art, const char* ergebnis, const Json& kauf = Json::object()) {
    Json s = szenario({{art, angebot("KEINE_DATEN", 1, 0)}});
    Json antwort = angebot("OK", 1, 0);
    antwort["ergebnis"] = ergebnis;
    antwort["preis"] = "9.90";
    // Merged last, so the caller's fields win over those set above; the receipt test replaces the
    // shop's ids this way.
    antwort.update(kauf);
    // Keyed by the code, so the scenario holds a purchase answer for this one service and no
    // other.
    s["kaufen"] = {{art, antwort}};
    s["ueberpruefeDienstleistung"] = {{art, "DATEN_VORHANDEN"}};
    return s;
}

// The comparable rent bought through StarteKorvana: asked for the fittings, confirmed in its
// window, written into the host's field, the receipt stored, registered and opened.
TEST_F(FaktorExport, ComparableRentIsBoughtWrittenAndItsReceiptStoredRegisteredAndOpened) {
    // The order of the two rounds matters: true runs first and is therefore the round in which the
    // terms are still unknown. The expected windows below rely on it.
    for (const bool ueberschreiben : {true, false}) {
        // Created anew in each round and before the call, as it reports afterwards which receipts
        // were opened.
        const PdfBetrachter betrachter;
        startMitAGB(kaufSzenario("12", "8.75"));
        // The box for overwriting is ticked when the window opens, so the second round clicks it
        // once to clear it before confirming. The answers follow the order in which the windows
        // appear.
        const HostRun run =
            kaufen("StarteKorvana_CalcVergleichsmiete", aufruf("12", false),
                   "TForm_AuswahlFehlenderDaten select CB_Ausstattung 1\n"
                   "TForm_AuswahlFehlenderDaten click OKBtn\n" +
                       std::string(ueberschreiben ? ""
                                                  : "TForm_MeldungVergleichsmiete click "
                                                    "CheckBox_Ueberschreiben\n") +
                       "TForm_MeldungVergleichsmiete click Button_Ja\n");
        sauber(run);
        EXPECT_EQ(run.exitCode, 0) << run.stdoutText;
        EXPECT_EQ(run.output["result"], true);
        EXPECT_DOUBLE_EQ(run.output["RP_Ergebnis"].get<double>(), 8.75);
        EXPECT_DOUBLE_EQ(run.output["RP_Kaufpreis"].get<double>(), 9.9);
        EXPECT_EQ(run.output["RP_LabelText"], kDank12.substr(0, kDank12.size()));
        EXPECT_EQ(run.output["VergleichsmieteUeberschreiben"], ueberschreiben);
        // The terms are asked at the first purchase only: the acceptance is remembered.
        std::vector<std::string> erwartet = {"TForm_AuswahlFehlenderDaten",
                                             "TForm_MeldungVergleichsmiete"};
        if (ueberschreiben) {
            erwartet.insert(erwartet.begin(), "TFormAGB");
        }
        EXPECT_EQ(fenster(run), erwartet);
        // The thanks go to the host in the label; the flow shows no box of its own.
        EXPECT_TRUE(meldungen(run).empty()) << run.stdoutText;
        // The value is bought and returned in both rounds, but written into the job only if
        // overwriting is on: 8.75 replaces 8.1 in the first round, and 8.1 is kept in the second.
        EXPECT_DOUBLE_EQ(wert("SELECT MIETE_STD_QM FROM MIETEINHEITEN WHERE ID = 1060"),
                         ueberschreiben ? 8.75 : 8.1);
        const std::string nachweis = akte() + "/T1_Z1.pdf";
        EXPECT_TRUE(std::filesystem::exists(nachweis));
        // One entry in both rounds, because the database is new each time. The trailing 6|6|8 is
        // kind 6, order 6 and module 8, the last two being the defaults of aufruf().
        EXPECT_EQ(dokumente(), std::vector<std::string>{hostPath(nachweis) +
                                                        "|Korvana Vergleichsmiete|Korvana|6|6|8|"});
        EXPECT_EQ(betrachter.geoeffnet(), std::vector<std::string>{nachweis});
        // The fittings chosen in the dialog must have been sent to the shop as an attribute, not
        // merely been asked for.
        EXPECT_NE(requests().find("vergleichsmiete_ausstattung"), std::string::npos);
    }
}

TEST_F(FaktorExport, EveryFactorIsWrittenWhereTheHostReadsIt) {
    // lesen is the query for the field in which the host looks up the factor, and wert is what it
    // must hold afterwards, which for a code that writes nothing is the old value.
    struct Fall {
        const char* art;
        std::vector<std::string> ids; // module, order, procedure, building
        std::string antworten;
        std::string lesen;
        double wert;
        bool registriert;
    };
    const std::vector<Fall> faelle = {
        {"10",
         {"18", "6", "16", "106"},
         "message Yes\n",
         "SELECT MARKTANPASSUNG_SW FROM VERFAHREN WHERE ID = 16",
         1.05,
         true},
        {"16",
         {"16", "4", "14", "104"},
         "TForm_AuswahlFehlenderDaten text Edit_GAnt 25\n"
         "TForm_AuswahlFehlenderDaten click OKBtn\nmessage Yes\n",
         "SELECT LIEGENSCHAFTSZINS FROM ERTRAG WHERE ID = 44",
         1.05,
         true},
        // An unknown code is bought as the shop offers it; nothing is written or registered.
        {"99",
         {"8", "6", "16", "106"},
         "",
         "SELECT MARKTANPASSUNG_SW FROM VERFAHREN WHERE ID = 16",
         0.95,
         false},
        {"35",
         {"8", "6", "16", "106"},
         "TForm_AuswahlFehlenderDaten select CB_Ausstattung 1\n"
         "TForm_AuswahlFehlenderDaten select cbb_Geschosslage 2\n"
         "TForm_AuswahlFehlenderDaten select cbb_Modernisierung 0\n"
         "TForm_AuswahlFehlenderDaten click OKBtn\n",
         "SELECT VW_WE_RW_WERT_RICHTWERT FROM VWV_BODENWERT WHERE ID = 56",
         1.05,
         false},
    };
    for (const Fall& fall : faelle) {
        const PdfBetrachter betrachter;
        Json s = kaufSzenario(fall.art, "1.05");
        // The scenario has no offers under 10115, the postcode of order 4, which the case with
        // code 16 buys for; the list of 79098 is used there as well.
        s["dienstleistungenFuerAdresse"]["10115"] = s["dienstleistungenFuerAdresse"]["79098"];
        startMitAGB(s);
        const HostRun run =
            kaufen("StarteKorvana",
                   aufruf(fall.art, false, fall.ids[0], fall.ids[1], fall.ids[2], fall.ids[3]),
                   fall.antworten);
        sauber(run);
        EXPECT_EQ(run.exitCode, 0) << fall.art << run.stdoutText;
        EXPECT_DOUBLE_EQ(run.output["RP_Ergebnis"].get<double>(), 1.05) << fall.art;
        // For code 99 the two numbers differ: the bought 1.05 is returned to the host, while the
        // field in the job keeps 0.95.
        EXPECT_DOUBLE_EQ(wert(fall.lesen), fall.wert) << fall.art;
        const auto eintraege = dokumente();
        // The assertion protects the access to front() below, which needs at least one entry.
        ASSERT_EQ(eintraege.size(), fall.registriert ? 1u : 0u) << fall.art;
        if (fall.registriert) {
            // Kind 6, the order and the host's module number.
            EXPECT_NE(eintraege.front().find("|Korvana|6|" + fall.ids[1] + "|" + fall.ids[0] + "|"),
                      std::string::npos)
                << eintraege.front();
        }
        // The receipt is opened in all four cases, also for codes 99 and 35, which are not
        // registered in the document manager.
        EXPECT_EQ(betrachter.geoeffnet().size(), 1u) << fall.art;
        EXPECT_NE(folder_.logText().find("Daten_kaufen"), std::string::npos);
    }
}

TEST_F(FaktorExport, HostBexoBuysNothingAndWritesNothing) {
    const PdfBetrachter betrachter;
    Json s = szenario();
    // Stated here because the test depends on this right of the user, whatever szenario() sets by
    // default.
    s["users"][0]["bexo"] = true;
    startMitAGB(s, kva::testing::Seed::Bexo);
    // The call is made in purchase mode, yet the scenario has no purchase answer: the value has to
    // come from vergleichsmieteBexo again.
    const HostRun run = kaufen("StarteKorvana", aufruf("12", false, "4", "1", "10", "100"),
                               "TForm_AuswahlFehlenderDaten select CB_Ausstattung 2\n"
                               "TForm_AuswahlFehlenderDaten click OKBtn\n");
    sauber(run);
    EXPECT_EQ(run.output["result"], true);
    EXPECT_DOUBLE_EQ(run.output["RP_Ergebnis"].get<double>(), 11.2);
    // The choice with index 2 is "gehoben". The same order reports "einfach" in information mode,
    // so the label shows that the user's answer was used.
    EXPECT_NE(run.output["RP_LabelText"].get<std::string>().find("Ausstattung: gehoben"),
              std::string::npos);
    EXPECT_TRUE(dokumente().empty());
    EXPECT_TRUE(std::filesystem::is_empty(akte()));
    EXPECT_TRUE(betrachter.geoeffnet(false).empty());
}

TEST_F(FaktorExport, UserDecliningBuysAndWritesNothing) {
    struct Fall {
        const char* art;
        std::string antworten;
        std::string label;
    };
    // Three points at which the user can stop: No in the confirmation of the comparable rent, No
    // to the question for code 10, and Cancel in the dialog for missing data. The last one leaves
    // no text for the host.
    const std::vector<Fall> faelle = {
        {"12",
         "TForm_AuswahlFehlenderDaten select CB_Ausstattung 1\n"
         "TForm_AuswahlFehlenderDaten click OKBtn\nTForm_MeldungVergleichsmiete click "
         "Button_Nein\n",
         "Automatisierter Korvana-Abruf durch Benutzer abgebrochen."},
        {"10", "message No\n", "Automatisierter Korvana-Abruf deaktiviert..."},
        {"12", "TForm_AuswahlFehlenderDaten click CancelBtn\n", ""},
    };
    for (const Fall& fall : faelle) {
        const PdfBetrachter betrachter;
        // The shop would sell the service for 1.05, so a result of 0 and an untouched folder are
        // due to the user's answer and not to a missing offer.
        startMitAGB(kaufSzenario(fall.art, "1.05"));
        const HostRun run = kaufen("StarteKorvana", aufruf(fall.art, false), fall.antworten);
        sauber(run);
        EXPECT_EQ(run.output["result"], true) << fall.art;
        // A null label and an empty one are treated alike, since for the cancelled dialog either
        // means that there is nothing to display.
        EXPECT_EQ(run.output["RP_LabelText"].is_null() ? "" : run.output["RP_LabelText"],
                  fall.label);
        EXPECT_EQ(run.output["RP_Ergebnis"], 0.0);
        EXPECT_EQ(requests().find("\"dienstleistungenKaufen\""), std::string::npos);
        EXPECT_TRUE(meldungen(run).size() <= 1u); // the question only, no closing box
        EXPECT_TRUE(dokumente().empty());
        EXPECT_TRUE(std::filesystem::is_empty(akte()));
    }
}

// Names and folders the receipt must not escape: the shop's ids become one harmless file name
// inside the document folder, and the viewer receives it as one argument.
TEST_F(FaktorExport, ReceiptNameFromTheShopStaysInsideTheFolderAndReachesTheViewerWhole) {
    // The first two cases climb out of the folder in Windows and in Unix notation. The third holds
    // quotes, an ampersand and a shell substitution that would create a file named boese if a
    // shell evaluated it.
    const std::vector<Json> angriffe = {
        {{"transaktionsCode", "..\\..\\..\\Windows"}, {"idZugriffsLog", "..\\win.ini"}},
        {{"transaktionsCode", "../../../etc/x"}, {"idZugriffsLog", "y"}},
        {{"transaktionsCode", "a\" & calc.exe & \""}, {"idZugriffsLog", "$(touch boese)"}},
    };
    for (const Json& angriff : angriffe) {
        // Emptied before each case, because exactly one PDF is expected below and the receipt of
        // the previous case would be counted too.
        std::filesystem::remove_all(akte());
        std::filesystem::create_directories(akte());
        const PdfBetrachter betrachter;
        startMitAGB(kaufSzenario("10", "1.05", angriff));
        const HostRun run = kaufen("StarteKorvana", aufruf("10", false), "message Yes\n");
        sauber(run);
        EXPECT_EQ(run.exitCode, 0) << angriff.dump();
        std::vector<std::string> dateien;
        // The search covers the host's whole folder and not just akte, so a receipt written one
        // level too high is found and fails the comparison of the parent folder.
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder_.path())) {
            if (e.path().extension() == ".pdf") {
                dateien.push_back(e.path().string());
            }
        }
        ASSERT_EQ(dateien.size(), 1u) << angriff.dump();
        EXPECT_EQ(std::filesystem::path(dateien.front()).parent_path(), akte()) << angriff.dump();
        // Comparing the complete list shows that the viewer got one path in one piece; a name
        // split at a space or quote would give other entries.
        EXPECT_EQ(betrachter.geoeffnet(), dateien) << angriff.dump();
        EXPECT_FALSE(std::filesystem::exists(folder_.path() + "/boese"));
        const auto eintraege = dokumente();
        ASSERT_EQ(eintraege.size(), 1u);
        // The database holds the path in the host's notation, which can differ from the one the
        // test sees, hence hostPath().
        EXPECT_TRUE(eintraege.front().starts_with(hostPath(dateien.front()) + "|"))
            << eintraege.front();
    }
}

TEST_F(FaktorExport, UnwritableDocumentFolderLeavesTheValueButNoReceipt) {
    const PdfBetrachter betrachter;
    startMitAGB(kaufSzenario("10", "1.05"));
    folder_.writeFile("datei", "");
    Args args = aufruf("10", false);
    // Inside this loop wert is the argument's value and hides the fixture's method of the same
    // name, which is called again further down.
    for (auto& [name, wert] : args) {
        if (name == "Dokumentenpfad") {
            wert = folder_.path() + "/datei/akte"; // below a file: no folder can be written
        }
    }
    const HostRun run = kaufen("StarteKorvana", args, "message Yes\n");
    sauber(run);
    EXPECT_EQ(run.exitCode, 0) << run.stdoutText;
    // Storing the receipt is not a condition for the factor: the purchase was made, so 1.05 must
    // be in the job even if its document is lost.
    EXPECT_DOUBLE_EQ(wert("SELECT MARKTANPASSUNG_SW FROM VERFAHREN WHERE ID = 16"), 1.05);
    EXPECT_TRUE(dokumente().empty());
    EXPECT_TRUE(betrachter.geoeffnet(false).empty());
}

// The purchase itself or the receipt fails at the shop: an error for the host or a value without
// receipt, never a half-written job.
TEST_F(FaktorExport, OfflineShopDuringThePurchaseAndTheReceipt) {
    for (const char* operation : {"dienstleistungenKaufen", "getPdfNachweis"}) {
        for (const char* fehler : {"refuse", "http500", "soapfault", "truncated", "garbage"}) {
            const std::string name = std::string(operation) + " " + fehler;
            const PdfBetrachter betrachter;
            Json s = kaufSzenario("10", "1.05");
            // Replaces the empty faults of the scenario. Only the named operation fails, so login,
            // offer and terms work as usual up to that point.
            s["faults"] = {{operation, {{"kind", fehler}, {"faultstring", "Interner Fehler"}}}};
            startMitAGB(s);
            const HostRun run = kaufen("StarteKorvana", aufruf("10", false), "message Yes\n");
            sauber(run);
            // Read after the host has ended and used by both branches: 0.95 is the factor before
            // the purchase, 1.05 the one bought.
            const double faktor = wert("SELECT MARKTANPASSUNG_SW FROM VERFAHREN WHERE ID = 16");
            if (std::string(operation) == "dienstleistungenKaufen") {
                // A refusal of the shop is the offline message; an answer that did not arrive
                // readable says that the shop may have booked the purchase.
                const bool abgelehnt =
                    fehler == std::string("http500") || fehler == std::string("soapfault");
                if (abgelehnt) {
                    EXPECT_EQ(run.exitCode, 3) << name;
                    EXPECT_EQ(run.output["error"], kOffline) << name;
                } else {
                    EXPECT_EQ(run.exitCode, 0) << name;
                    EXPECT_EQ(run.output["result"], false) << name;
                    ASSERT_FALSE(run.output["shown"].empty()) << name;
                    // The last entry is taken because the question about the purchase and other
                    // windows were shown before the error box.
                    EXPECT_EQ(run.output["shown"].back()["text"],
                              "Folgender Fehler ist aufgetreten: \r\nDer Kauf wurde an den Shop "
                              "gesendet, seine Antwort ist aber nicht angekommen. Hat der Shop "
                              "den Kauf gebucht, wird der Wert beim nächsten Abruf als bereits "
                              "erworbener Wert übernommen.")
                        << name;
                }
                // Without a readable answer there is no value to write, so the old factor remains
                // in both outcomes of a failed purchase.
                EXPECT_DOUBLE_EQ(faktor, 0.95) << name;
            } else {
                // If just the receipt fails, the purchase stands: the call ends normally and the
                // factor is written.
                EXPECT_EQ(run.exitCode, 0) << name;
                EXPECT_DOUBLE_EQ(faktor, 1.05) << name;
            }
            // Entry, file and viewer belong together: in all ten combinations there must be no
            // registered document without a file, and no file left over from an unreadable answer.
            EXPECT_TRUE(dokumente().empty()) << name;
            EXPECT_TRUE(std::filesystem::is_empty(akte())) << name;
            EXPECT_TRUE(betrachter.geoeffnet(false).empty()) << name;
        }
    }
}

} // namespace
