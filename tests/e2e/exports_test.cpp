// The exports of libkorvana.so called through the host stand-in, as a host calls them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "host_process.h"
#include "hostdb/fb_client.h"
#include "hostdb/test_database.h"

namespace {

using Args = std::vector<std::pair<std::string, std::string>>;

// ASSERT_TRUE leaves this helper but not the calling test, which goes on with its own checks after
// a failure here.
void expectCleanBoundary(const HostRun& run) {
    ASSERT_TRUE(run.output.is_object()) << run.stdoutText;
    EXPECT_TRUE(run.output["boundaryFaults"].empty()) << run.output["boundaryFaults"].dump();
}

TEST(FaktorExportTest, AppHandleZeroOnlyResetsTheValues) {
    HostFolder folder;
    // SV_Art is passed along to show that the handle alone decides: with AppHandle 0 the code 12
    // must start nothing.
    const HostRun run = folder.run("StarteKorvana", {{"AppHandle", "0"}, {"SV_Art", "12"}});
    expectCleanBoundary(run);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output["result"], false);
    EXPECT_EQ(run.output["RP_Ergebnis"], -1.0);
    EXPECT_EQ(run.output["RP_Kaufpreis"], -1.0);
    EXPECT_TRUE(run.output["RP_LabelText"].is_null());
    for (const char* counter : {"RP_MaxStd", "RP_MaxAufrufe", "RP_AufrufeToDo"}) {
        EXPECT_EQ(run.output[counter], 4711) << counter; // the caller's values stay
    }
    EXPECT_TRUE(run.output["shown"].empty());
    EXPECT_TRUE(run.output["error"].is_null());
    EXPECT_EQ(folder.logText(), ""); // not even the daily log file is set up
}

TEST(FaktorExportTest, CalcVergleichsmieteWithAppHandleZeroResetsItsOwnValues) {
    HostFolder folder;
    const HostRun run = folder.run("StarteKorvana_CalcVergleichsmiete", {{"AppHandle", "0"}});
    expectCleanBoundary(run);
    EXPECT_EQ(run.output["result"], false);
    EXPECT_EQ(run.output["RP_Ergebnis"], -1.0);
    EXPECT_TRUE(run.output["RP_LabelText"].is_null()); // the host's string was freed
    EXPECT_EQ(run.output["VergleichsmieteUeberschreiben"], false);
    EXPECT_EQ(run.output["RP_MaxStd"], 4711);
}

// The database named as a file, or as the server's ("localhost/PORT:" and the host's name of
// the file) when the test command runs one.
std::vector<std::pair<std::string, std::string>> datenbanken(const std::string& datei) {
    // The plain file comes first and is always tested. With the prefix "localhost/3051:" a second
    // entry follows that opens the same file through the server, with the server's own password.
    std::vector<std::pair<std::string, std::string>> namen = {{datei, "masterkey"}};
    const char* prefix = std::getenv("KVA_FB_SERVER_PREFIX");
    const char* password = std::getenv("KVA_FB_PASSWORD");
    // Both variables are needed, since a prefix without its password could not log in; if one is
    // unset, the tests run with the file alone.
    if (prefix != nullptr && password != nullptr) {
        namen.emplace_back(prefix + hostPath(datei), password);
    }
    return namen;
}

TEST(FaktorExportTest, ErrorOfTheFlowReachesTheHostAfterCleanUp) {
    // One database serves up to four calls, two names times two exports. The HostFolder is new for
    // each call, so the log read at the end holds that call only.
    const kva::testing::TestDatabase db(kva::testing::Seed::Ravix);
    for (const auto& [datenbank, dbPasswort] : datenbanken(db.path())) {
        for (const char* exportName : {"StarteKorvana", "StarteKorvana_CalcVergleichsmiete"}) {
            HostFolder folder;
            // An order id that is no number fails after the database was connected.
            const HostRun run = folder.run(exportName, {{"AppHandle", "1"},
                                                        {"SV_Art", "12"},
                                                        {"Datenbank", datenbank},
                                                        {"DBNutzer", "SYSDBA"},
                                                        {"DBPW", dbPasswort},
                                                        {"IDAuftrag", "abc"},
                                                        {"DatenAnzeigen", "true"},
                                                        {"Passwort", "shop-geheim"}});
            expectCleanBoundary(run);
            // Exit code 3 goes together with a filled error field: the exception text reached the
            // host instead of being shown in a box.
            EXPECT_EQ(run.exitCode, 3) << exportName << " " << datenbank;
            EXPECT_EQ(run.output["error"], "'abc' ist kein gültiger Integerwert.") << datenbank;
            EXPECT_EQ(run.output["result"], false);
            EXPECT_EQ(run.output["RP_Ergebnis"], -1.0);
            // The result was reset to -1 before the failure, while the counter still holds what
            // the caller had put in.
            EXPECT_EQ(run.output["RP_MaxStd"], 4711);
            // The failing path writes a log too, so both passwords are searched for after the
            // error and not just after a successful call.
            const std::string log = folder.logText();
            EXPECT_EQ(log.find(dbPasswort), std::string::npos);
            EXPECT_EQ(log.find("shop-geheim"), std::string::npos);
        }
    }
}

// The name of the day's log file in the current folder: ".korvana_log_yyyy.MM.dd.nxlog".
std::string tagesdatei(const HostFolder& folder) {
    const std::time_t jetzt = std::time(nullptr);
    std::tm lokal{};
    localtime_r(&jetzt, &lokal);
    // A date such as 2026.12.24 takes ten characters and the terminating zero, so 16 are enough
    // for strftime.
    char datum[16];
    std::strftime(datum, sizeof datum, "%Y.%m.%d", &lokal);
    return folder.path() + "/.korvana_log_" + datum + ".nxlog";
}

TEST(FaktorExportTest, StarteKorvanaLogsIntoTheDailyFileAndCleansUp) {
    HostFolder folder;
    // The name is built before the call. If the call starts at 23:59:59 and logs after midnight,
    // this file does not exist and the name is built again from the new date.
    const std::string vorher = tagesdatei(folder);
    folder.run("StarteKorvana", {{"AppHandle", "1"}});
    // The call may have run over midnight.
    const std::string datei = std::filesystem::exists(vorher) ? vorher : tagesdatei(folder);
    // A file that cannot be opened gives an empty string here, so the expectations below fail and
    // print the path that was tried.
    std::ifstream in(datei, std::ios::binary);
    const std::string log{std::istreambuf_iterator<char>(in), {}};
    for (const char* line :
         {"DBPW: ***", "testlog Nummer: 1", "testlog Nummer: 2", "testlog Nummer: 3"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << " in " << datei << "\n"
                                                     << folder.logText();
    }
}

TEST(FaktorExportTest, LongArgumentReachesTheSessionAsIts255FirstCharacters) {
    HostFolder folder;
    // 300 characters in two letters make the cut visible: the first 255 are a, and the rest would
    // show up as b.
    const std::string lang = std::string(255, 'a') + std::string(45, 'b');
    const HostRun run = folder.run("StarteKorvana", {{"AppHandle", "1"}, {"Datenbank", lang}});
    expectCleanBoundary(run);
    const std::string log = folder.logText();
    // The text that follows the name in the log is part of the search. A 256th character would
    // stand between the last a and " -- DBUSER", and a shorter cut would leave too few letters, so
    // both fail.
    EXPECT_NE(log.find("DB: " + std::string(255, 'a') + " -- DBUSER"), std::string::npos) << log;
}

TEST(KartenExportTest, AppHandleZeroReturnsFalseWithoutAnything) {
    const std::vector<std::string> exports = {
        "StarteKorvana_getVorschaubild",           "StarteKorvana_ablaufGeocoding",
        "StarteKorvana_ablaufKaufeKartenprodukte", "StarteKorvana_ablaufDownloadRechnungen",
        "StarteKorvana_checkForDownloads",         "StarteKorvana_Downloadwiederholen"};
    for (const std::string& name : exports) {
        HostFolder folder;
        const HostRun run = folder.run(name, {{"AppHandle", "0"}, {"Datenbank", "x.fdb"}});
        expectCleanBoundary(run);
        EXPECT_EQ(run.exitCode, 0) << name;
        EXPECT_TRUE(run.output["shown"].empty()) << name;
        EXPECT_EQ(folder.logText(), "") << name;
        // This export hands back no Boolean, so its result is null; the length of 3 shows that the
        // picture passed in by the host was not replaced.
        if (name == "StarteKorvana_getVorschaubild") {
            EXPECT_TRUE(run.output["result"].is_null());
            EXPECT_EQ(run.output["Vorschaubild"]["length"], 3); // the host's picture stays
        } else {
            EXPECT_EQ(run.output["result"], false) << name;
        }
    }
}

TEST(KartenExportTest, FailedLoginIsShownInAnErrorBoxUnlessMessagesAreOff) {
    // extra is appended to the arguments shared by all cases, and gezeigt says whether the error
    // box is expected.
    struct Fall {
        const char* exportName;
        Args extra;
        bool gezeigt;
    };
    // The first three exports are called without Messagezeigen and must show the box. For the
    // other three the flag decides: the cases with false must stay silent although the call fails
    // in the same way.
    const std::vector<Fall> faelle = {
        {"StarteKorvana_ablaufGeocoding", {}, true},
        {"StarteKorvana_ablaufKaufeKartenprodukte", {{"Modul", "8"}}, true},
        {"StarteKorvana_ablaufDownloadRechnungen", {}, true},
        {"StarteKorvana_checkForDownloads", {{"Messagezeigen", "true"}}, true},
        {"StarteKorvana_checkForDownloads", {{"Messagezeigen", "false"}}, false},
        {"StarteKorvana_Downloadwiederholen", {{"Messagezeigen", "false"}}, false},
        {"StarteKorvana_getVorschaubild", {{"Messagezeigen", "false"}}, false},
        {"StarteKorvana_getVorschaubild", {{"Messagezeigen", "true"}}, true}};
    for (const Fall& fall : faelle) {
        HostFolder folder;
        // The folder is new and holds no fehlt.fdb, so the call fails when it opens the database,
        // before the shop is of any importance.
        Args args = {{"AppHandle", "1"},
                     {"Datenbank", folder.path() + "/fehlt.fdb"},
                     {"DBUser", "SYSDBA"},
                     {"DBPasswort", "masterkey"},
                     {"Benutzer", "anna@example.de"},
                     {"Passwort", "x"},
                     {"IDAuftrag", "1"}};
        args.insert(args.end(), fall.extra.begin(), fall.extra.end());
        const HostRun run = folder.run(fall.exportName, args);
        expectCleanBoundary(run);
        EXPECT_EQ(run.exitCode, 0) << fall.exportName;
        // getVorschaubild may return null where the other exports return false, so the value is
        // compared only if there is one.
        if (!run.output["result"].is_null()) {
            EXPECT_EQ(run.output["result"], false) << fall.exportName;
        }
        EXPECT_TRUE(run.output["error"].is_null());
        const nlohmann::json& shown = run.output["shown"];
        if (!fall.gezeigt) {
            EXPECT_TRUE(shown.empty()) << fall.exportName << shown.dump();
            continue;
        }
        // The assertion has to stop the test here, because the next line reads shown[0], which
        // does not exist in an empty array.
        ASSERT_EQ(shown.size(), 1u) << fall.exportName << shown.dump();
        const std::string text = shown[0].value("text", "");
        // rfind() with position 0 tests the beginning of the text only. What follows the line
        // break is the reason given by the database layer and is left open.
        EXPECT_EQ(text.rfind("Folgender Fehler ist aufgetreten: \r\n", 0), 0u) << text;
        if (std::string(fall.exportName) == "StarteKorvana_getVorschaubild") {
            EXPECT_EQ(run.output["Vorschaubild"]["length"], 3);
        }
    }
}

// Without a working Firebird client the user is told in German which client library was not
// loaded, and the export reports its failure.
TEST(KartenExportTest, MissingOrDamagedDatabaseClientIsShownInGerman) {
    const kva::testing::TestDatabase db(kva::testing::Seed::Ravix);
    // The host under Wine loads the Windows library, so its file name is fixed; elsewhere the
    // first name the client itself tries is expected in the message.
    const std::string library =
        runsUnderWine() ? "fbclient.dll" : kva::hostdb::FbClient::libraryNames().front();
    // Under Wine this makes four calls, two client states times two exports; on Linux the damaged
    // library alone remains, which makes two.
    for (const ClientLibrary client : {ClientLibrary::Missing, ClientLibrary::Damaged}) {
        if (client == ClientLibrary::Missing && !runsUnderWine()) {
            continue; // Linux has its client installed
        }
        for (const char* exportName :
             {"StarteKorvana_ablaufGeocoding", "StarteKorvana_ablaufDownloadRechnungen"}) {
            const std::string name =
                std::string(exportName) + (client == ClientLibrary::Missing ? " fehlt" : " kaputt");
            HostFolder folder(client);
            // The database file exists, unlike in the test above, so the failure comes from the
            // client library and not from a missing file.
            const HostRun run = folder.run(exportName, {{"AppHandle", "1"},
                                                        {"Datenbank", db.path()},
                                                        {"DBUser", "SYSDBA"},
                                                        {"DBPasswort", "masterkey"},
                                                        {"Benutzer", "anna@example.de"},
                                                        {"Passwort", "x"},
                                                        {"IDAuftrag", "802"}});
            expectCleanBoundary(run);
            EXPECT_EQ(run.exitCode, 0) << name;
            EXPECT_EQ(run.output["result"], false) << name;
            const nlohmann::json& shown = run.output["shown"];
            ASSERT_EQ(shown.size(), 1u) << name << shown.dump();
            const std::string text = shown[0].value("text", "");
            EXPECT_TRUE(text.starts_with("Folgender Fehler ist aufgetreten: \r\n")) << text;
            // The file name of the library is required in both states, while for the German
            // wording either of the two words below is enough.
            EXPECT_NE(text.find(library), std::string::npos) << text;
            EXPECT_TRUE(text.find("Bibliothek") != std::string::npos ||
                        text.find("Datenbank") != std::string::npos)
                << text;
        }
    }
}

} // namespace
