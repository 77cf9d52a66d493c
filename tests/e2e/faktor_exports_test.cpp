// The two factor exports end to end: korvana-host calls them as a host does, against the shop
// simulator and an embedded job database, with the headless user.
#include <gtest/gtest.h>

#include "host_process.h"
#include "hostdb/db_value.h"
#include "hostdb/dm_datenbank.h"
#include "hostdb/test_database.h"
#include "shop_sim_process.h"

namespace {

using Args = std::vector<std::pair<std::string, std::string>>;
using Json = nlohmann::json;

// This ending is shared by several notices; the tests put the specific reason in front of it.
const std::string kAbruf =
    "Abruf der Daten aus dem Korvana und dem Online-Bewertungs-System nicht möglich.";
const std::string kOffline = "Der Korvana und das Online-Bewertungs-System sind derzeit "
                             "offline. Bitte versuchen Sie es zu einem späteren Zeitpunkt noch "
                             "einmal.";

// Order 6 (Freiburg, 79098) and the mixed-use order 4 (Berlin, 10115) are offered every code.
Json szenario(const Json& gekauft = Json::object(), const Json& faults = Json::object()) {
    // Each postcode gets the same list, so which code is asked for decides the price, not where
    // the object lies. The prices are texts, as the shop sends them, and the tests expect them
    // back as numbers.
    Json services = Json::array();
    for (const auto& [id, name, preis] :
         {std::tuple{"10", "Sachwertfaktor", "19.90"}, std::tuple{"12", "Vergleichsmiete", "9.90"},
          std::tuple{"16", "Liegenschaftszinssatz", "12.50"},
          std::tuple{"35", "Vergleichspreis", "29.00"}, std::tuple{"99", "Neuer Dienst", "1.00"}}) {
        services.push_back({{"idservice", id}, {"name", name}, {"preis", preis}});
    }
    return {{"users",
             {{{"benutzerkennung", "anna@example.de"}, {"passwort", "richtig"}, {"bexo", true}}}},
            {"dienstleistungenFuerAdresse",
             {{"79098", services}, {"80331", services}, {"04109", services}}},
            {"gekaufteDaten", gekauft},
            {"vergleichsmieteBexo", {{"stringValue", "11.2"}, {"statusValue", "OK"}}},
            {"faults", faults}};
}

// Only the last two numbers vary between the tests: how many free calls are allowed and how many
// of them are still open. The 24 comes back to the host as RP_MaxStd.
Json angebot(const char* status, int erlaubt, int offen) {
    return {{"status", status},
            {"erlaubeKostenloseAbrufeDiffStunden", 24},
            {"erlaubeKostenloseAbrufeAnzahl", erlaubt},
            {"anzahlOffenerKostenloserAbrufe", offen},
            {"zeitBisAblaufOffenerKostenloserAbrufe", "24.12.2026 18:00"}};
}

class FaktorExport : public ::testing::Test {
protected:
    // Must run before aufruf(), requests() or wert(), which use the database or the simulator. It
    // may be called again within a test: both are then replaced, so requests() no longer shows the
    // earlier runs.
    void start(const Json& scenario, kva::testing::Seed seed = kva::testing::Seed::Ravix) {
        db_ = std::make_unique<kva::testing::TestDatabase>(seed);
        // The simulator has to be up before the settings are written, because its address goes
        // into them.
        sim_ = std::make_unique<ShopSimProcess>(scenario.dump());
        // A short receive time-out lets the delayed answer count as a time-out.
        folder_.writeFile("kva_config.ini", "[kva_url]\r\nUrl=" + sim_->baseAddress() +
                                                "\r\n[kva_timeout]\r\nEmpfang=1500\r\n");
    }
    // The defaults describe order 6 with its procedure and building. The three ids belong
    // together, so a test that picks another order passes all three, unless the flow is to stop
    // earlier.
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
                {"Dokumentenpfad", folder_.path() + "/akte"},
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
        // This ends only the helper; a test goes on after it even if the output was no object.
        ASSERT_TRUE(run.output.is_object()) << run.stdoutText;
        EXPECT_TRUE(run.output["boundaryFaults"].empty()) << run.stdoutText;
        // Either end counts as orderly: 0 for a normal return, 3 for an error handed to the host.
        // Tests that accept only one of them check the code themselves.
        EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 3) << run.stdoutText;
    }
    // Keeps the message boxes and drops the windows, in the order in which they were shown, so a
    // test can compare the whole list.
    static std::vector<std::string> meldungen(const HostRun& run) {
        std::vector<std::string> texte;
        for (const auto& s : run.output["shown"]) {
            if (s["kind"] == "message") {
                texte.push_back(s.value("text", ""));
            }
        }
        return texte;
    }
    // The counterpart of meldungen() for windows; the texts are the windows' own.
    static std::vector<std::string> fenster(const HostRun& run) {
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
        // Each call opens a connection of its own and drops it on return, so it reads what the
        // finished export has left in the database.
        kva::hostdb::Tdm_datenbanken a;
        a.Connect_Ravix(db_->path(), kva::testing::TestDatabase::user(),
                        kva::testing::TestDatabase::password());
        const auto rows = a.verbindung().query(sql);
        // -1 stands for no row as well as for a value that is no number, so a query whose proper
        // answer is -1 could not be told apart.
        return rows.empty() ? -1.0 : kva::hostdb::asNumber(rows.rows.front().front()).value_or(-1);
    }
    std::string requests() const { return sim_->requests(); }

    // Members are destroyed from the last to the first: the simulator ends before the database
    // goes, and the folder with the settings outlives both.
    HostFolder folder_;
    std::unique_ptr<kva::testing::TestDatabase> db_;
    std::unique_ptr<ShopSimProcess> sim_;
};

TEST_F(FaktorExport, InformationModeReportsPriceAndFreeCallsForEveryCode) {
    struct Fall {
        const char* art;
        std::string label;
        double preis;
    };
    // The 2 is the number of open free calls offered for code 12 below, and the date is the
    // offer's expiry text taken over unchanged.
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
    // Code 12 has two open free calls, so its label speaks of a free call and its price is 0.0
    // despite the 9.90 in the list. The other codes have none open and show their list price.
    start(szenario({{"10", angebot("KEINE_DATEN", 1, 0)},
                    {"12", angebot("KEINE_DATEN", 3, 2)},
                    {"16", angebot("KEINE_DATEN", 1, 0)},
                    {"35", angebot("KEINE_DATEN", 1, 0)},
                    {"99", angebot("KEINE_DATEN", 1, 0)}}));
    // All five runs share one database and one simulator, so the checks after the loop cover the
    // whole series.
    for (const Fall& fall : faelle) {
        const HostRun run = folder_.run("StarteKorvana", aufruf(fall.art, true));
        sauber(run);
        EXPECT_EQ(run.exitCode, 0) << fall.art << run.stdoutText;
        EXPECT_EQ(run.output["result"], true) << fall.art;
        EXPECT_EQ(run.output["RP_LabelText"], fall.label) << fall.art;
        EXPECT_DOUBLE_EQ(run.output["RP_Kaufpreis"].get<double>(), fall.preis) << fall.art;
        EXPECT_EQ(run.output["RP_MaxStd"], 24) << fall.art;
        // Information mode: no terms, no question, no dialog, no message.
        EXPECT_TRUE(meldungen(run).empty()) << fall.art << run.stdoutText;
        EXPECT_TRUE(fenster(run).empty()) << fall.art << run.stdoutText;
    }
    // The quotes around the name match it only as a complete JSON string, not as a part of a
    // longer one.
    EXPECT_EQ(requests().find("\"dienstleistungenKaufen\""), std::string::npos);
    EXPECT_EQ(requests().find("agb"), std::string::npos);
    // The rent in the job database must still have its value from before the runs: showing an
    // offer does not store anything there.
    EXPECT_DOUBLE_EQ(wert("SELECT MIETE_STD_QM FROM MIETEINHEITEN WHERE ID = 1060"), 8.1);
    const std::string log = folder_.logText();
    // These entries come from different stages of the flow, so finding them shows that the runs
    // passed through the lookup, the login and the closing of the progress display.
    for (const char* marke : {"Objektdaten_ermitteln", "VergleichspreisETW_ermitteln",
                              "Login erfolgreich", "Progress_ende"}) {
        EXPECT_NE(log.find(marke), std::string::npos) << marke;
    }
    // The first password belongs to the database, the second to the shop user; both were passed to
    // each run.
    EXPECT_EQ(log.find("masterkey"), std::string::npos);
    EXPECT_EQ(log.find("richtig"), std::string::npos);
}

TEST_F(FaktorExport, ComparableRentExportHandsBackItsWideLabelAndTheOverwriteFlag) {
    // Three free calls are allowed but none is open. The open ones decide, so the label offers a
    // purchase at 9.9 and RP_AufrufeToDo is 0.
    start(szenario({{"12", angebot("KEINE_DATEN", 3, 0)}}));
    const HostRun run = folder_.run("StarteKorvana_CalcVergleichsmiete", aufruf("12", true));
    sauber(run);
    EXPECT_EQ(run.output["result"], true);
    EXPECT_EQ(run.output["RP_LabelText"],
              "Durch Aktivieren der Schaltfläche \"Vergleichsmiete erwerben\" wird der Kauf "
              "vollautomatisch durchgeführt.");
    EXPECT_DOUBLE_EQ(run.output["RP_Kaufpreis"].get<double>(), 9.9);
    EXPECT_EQ(run.output["RP_AufrufeToDo"], 0);
    // The flag comes back false, because an offer alone has brought no rent that could replace the
    // host's.
    EXPECT_EQ(run.output["VergleichsmieteUeberschreiben"], false);
}

TEST_F(FaktorExport, HostBexoGetsTheComparableRentThroughTheOutValuesOnly) {
    start(szenario(), kva::testing::Seed::Bexo);
    // Module 4 together with the other seed leads to the flow of this host; order, procedure and
    // building have to come from that seed too.
    const HostRun run = folder_.run("StarteKorvana", aufruf("12", true, "4", "1", "10", "100"));
    sauber(run);
    EXPECT_EQ(run.output["result"], true);
    // This is the simulator's stringValue "11.2", converted to a number.
    EXPECT_DOUBLE_EQ(run.output["RP_Ergebnis"].get<double>(), 11.2);
    EXPECT_EQ(run.output["RP_LabelText"],
              "Die Vergleichsmieten aus dem Korvana beziehen sich auf eine\r\n70 m² große Wohnung "
              "im 1. OG eines Mehrfamilienhauses mit 10 Wohneinheiten.\r\n(Ausstattung: einfach; "
              "Baujahr: 1972; abgabenfreier Bodenwert: 2150,5 €/m²)");
    EXPECT_EQ(run.output["RP_MaxStd"], -1); // no counters without the shop's offer
    // The login check went through the operation for this host, and the purchased data were not
    // asked for, which is why no offer and no counters exist.
    EXPECT_NE(requests().find("isUserValidBexo"), std::string::npos);
    EXPECT_EQ(requests().find("getGekaufteDaten"), std::string::npos);
}

TEST_F(FaktorExport, MissingInputsEndWithTheNoticeInABoxAndForTheHost) {
    struct Fall {
        Args aufruf;
        std::string meldung;
    };
    // Has to stand before the list: aufruf() reads the database path at once, and without start()
    // there is no database yet.
    start(szenario());
    // Each case picks an order with one faulty input: too long a house number, no preliminary
    // asset value, a total useful life outside 1 to 100. The third notice has an ending of its own
    // and does not use kAbruf.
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
        const HostRun run = folder_.run("StarteKorvana", fall.aufruf);
        sauber(run);
        // A missing input is no failed call: the result is true and the reason stands in the
        // label.
        EXPECT_EQ(run.output["result"], true);
        EXPECT_EQ(run.output["RP_LabelText"], fall.meldung);
        // Comparing the whole list also proves that the notice appears just once.
        EXPECT_EQ(meldungen(run), std::vector<std::string>{fall.meldung});
        // The 0.0 is the new session's value, copied because the flow ended in an orderly way; a
        // call that had failed would leave -1.0.
        EXPECT_EQ(run.output["RP_Ergebnis"], 0.0);
        EXPECT_EQ(run.output["RP_AufrufeToDo"], -1);
    }
}

TEST_F(FaktorExport, UnknownLoginIsTheLoginNotice) {
    start(szenario());
    Args args = aufruf("12", true);
    // The wrong password is added first and the right one then removed, so that the arguments
    // contain the key once. The search always finds its entry, because aufruf() puts exactly this
    // pair in.
    args.push_back({"Passwort", "falsch"});
    args.erase(std::find(args.begin(), args.end(),
                         std::pair<std::string, std::string>{"Passwort", "richtig"}));
    const HostRun run = folder_.run("StarteKorvana", args);
    sauber(run);
    EXPECT_EQ(run.output["RP_LabelText"],
              "Anmeldedaten zum Korvana und dem Online-Bewertungs-System unbekannt!\r\nBitte "
              "prüfen Sie diese in den Zugangsparametern der Programmeinstellungen.");
    // The wording is checked through the label; here it counts only that the user sees one box.
    EXPECT_EQ(meldungen(run).size(), 1u);
}

// Every shop call of the flow fails in every way the shop can fail: the call ends with the
// offline or login notice, with the offer (an answer the flow may pass over), or with an error
// for the host; never with a crash, a leak or a purchase.
TEST_F(FaktorExport, OfflineShopAtEveryCallOfTheFlow) {
    const std::string anmeldung =
        "Anmeldedaten zum Korvana und dem Online-Bewertungs-System unbekannt!\r\nBitte prüfen "
        "Sie diese in den Zugangsparametern der Programmeinstellungen.";
    // In this list the first two operations come before the login, which the last check of the
    // loop relies on.
    const std::vector<std::string> aufrufe = {"wsdl",          "getVersion",
                                              "isUserValid",   "dienstleistungenFuerAdresse",
                                              "getIDAttribut", "getGekaufteDaten"};
    // The first three kinds give no usable connection or answer at all; the other three do answer,
    // but with a fault or with a body that cannot be read properly.
    const std::vector<std::string> arten = {"refuse",    "delay",     "http500",
                                            "soapfault", "truncated", "garbage"};
    // The two codes differ in name and price, so a label or price taken from the wrong service
    // would show.
    const std::vector<std::tuple<std::string, std::string, double>> angebote = {
        {"12", "Vergleichsmiete", 9.9}, {"35", "Vergleichspreis", 29.0}};
    // Two codes, six operations and six kinds of failure make 72 runs, each named in its messages
    // by these three parts.
    for (const auto& [art, dienst, preis] : angebote) {
        const std::string offer = "Durch Aktivieren der Schaltfläche \"" + dienst +
                                  " erwerben\" wird der Kauf vollautomatisch durchgeführt.";
        for (const std::string& operation : aufrufe) {
            for (const std::string& fehler : arten) {
                const std::string name = art + " " + operation + " " + fehler;
                Json fault = {{"kind", fehler}, {"faultstring", "Interner Fehler"}};
                // The delay of 3000 ms is twice the receive time-out of 1500 ms from start(), so
                // the answer surely comes too late.
                if (fehler == "delay") {
                    fault["ms"] = 3000;
                }
                // A fresh start for each combination gives the simulator just this one fault and
                // keeps its request list to this one run.
                start(szenario({{art, angebot("KEINE_DATEN", 1, 0)}}, {{operation, fault}}));
                const HostRun run = folder_.run("StarteKorvana", aufruf(art, true));
                sauber(run);
                EXPECT_EQ(requests().find("\"dienstleistungenKaufen\""), std::string::npos);
                // An error for the host needs a text, and no label may come with it. The remaining
                // checks concern a normal return, so the round ends here.
                if (run.exitCode == 3) {
                    EXPECT_FALSE(run.output["error"].get<std::string>().empty()) << name;
                    EXPECT_TRUE(run.output["RP_LabelText"].is_null()) << name;
                    continue;
                }
                // Reading it as a string is possible only on a normal return: after an error the
                // label is null and the conversion would throw.
                const std::string label = run.output["RP_LabelText"].get<std::string>();
                EXPECT_TRUE(label == kOffline || label == anmeldung || label == offer)
                    << name << ": " << label;
                // A price may appear only together with the offer it belongs to; beside either
                // notice it has to be 0.0, so the host cannot show an amount for something not on
                // offer.
                EXPECT_DOUBLE_EQ(run.output["RP_Kaufpreis"].get<double>(),
                                 label == offer ? preis : 0.0)
                    << name;
                // A shop that cannot be reached before the login is the offline notice.
                const bool transport =
                    fehler == "refuse" || fehler == "delay" || fehler == "http500";
                // For the other kinds the result is left open, since the flow may pass over a
                // damaged answer or end in an error. A missing connection this early has only one
                // proper outcome.
                if ((operation == "wsdl" || operation == "getVersion") && transport) {
                    EXPECT_EQ(label, kOffline) << name;
                    // The same notice has to be in the box and in the label, and no second box may
                    // follow from a later step.
                    EXPECT_EQ(meldungen(run), std::vector<std::string>{kOffline}) << name;
                }
            }
        }
    }
}

} // namespace
