/*
 * Gives each test its own database, folder and shop simulator, plus the helpers to prepare a host
 * run and inspect what it left behind. A test calls start() first, because the host's
 * configuration and every look at the received requests need a running simulator. It then passes
 * the arguments from aufruf() to folder_.run() and checks messages, files, database rows and
 * request bodies. The test certificate authority alone outlives a test.
 */
#pragma once
// The map and download exports called through korvana-host as a host calls them: the shop
// simulator (its web pages over https for the terms check), an embedded job database of the
// Ravix seed, the host's report folder in the stand-in's registry store, and the headless user
// playing an answers file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "host_process.h"
#include "hostdb/db_connection.h"
#include "hostdb/db_value.h"
#include "hostdb/test_database.h"
#include "shop_sim_process.h"
#include "test_ca.h"

namespace {

using Args = std::vector<std::pair<std::string, std::string>>;
using Json = nlohmann::ordered_json;

// The tests repeat these values literally: the 1500 bytes of the preview, the address
// Chausseestraße 9, and the keys T10_Z11, T20_Z21 and T1_Z1, which return as file names. Change
// them only together.
inline Json szenario() {
    Json stadtplan = {{"idservice", "25"},
                      {"name", "Stadtplan"},
                      {"preis", "12.5"},
                      {"status", "OK"},
                      {"istKartenprodukt", true},
                      {"configUrl", "/QZKorvana/konfig/25"},
                      {"beschreibung", "Stadtplan"}};
    // The city map has to stay the first entry: a test reaches it as index 0 to spoil its status,
    // and no other entry has istKartenprodukt.
    Json liste = Json::array({stadtplan});
    for (const char* id : {"90", "91", "92", "93"}) {
        liste.push_back(
            {{"idservice", id}, {"name", std::string("Dienst ") + id}, {"status", "OK"}});
    }
    return {{"users", {{{"benutzerkennung", "anna@example.de"}, {"passwort", "richtig"}}}},
            {"stadtplan", {{"status", "OK"}, {"ergebnis", {{"png", 1500}}}}},
            {"dienstleistungenFuerStandort", {{"*", liste}}},
            {"geocodingResult",
             {{"adresseWS",
               {{"postleitzahl", "10117"},
                {"ort", "Berlin"},
                {"strasse", "Chausseestraße"},
                {"hausnummer", "9"}}},
              {"position", {{"lat", 52.52}, {"lon", 13.38}, {"qualitaet", 1}}}}},
            {"ergebnisse",
             {{"T10_Z11", {{"status", "OK"}, {"png", "PNG-A"}, {"report", "PDF-A"}}},
              {"T20_Z21", {{"status", "OK"}, {"png", "PNG-G"}, {"report", "PDF-G"}}},
              {"T1_Z1", {{"status", "OK"}, {"png", "PNG-K"}, {"report", "PDF-K"}}}}}};
}

// Created on the first call and kept until the process ends, so the server certificate and the
// CaDatei entry come from the same authority.
inline const TestCa& testCa() {
    static const TestCa ca;
    return ca;
}

class KartenExport : public ::testing::Test {
protected:
    // weitere: more lines of "kva_config.ini" (e.g. a short receive time-out).
    void start(const Json& scenario, const std::string& weitere = "") {
        const auto cert = testCa().server("127.0.0.1", "IP:127.0.0.1");
        sim_ = std::make_unique<ShopSimProcess>(scenario.dump(),
                                                ShopSimProcess::Tls{cert.cert, cert.key});
        // Written after the simulator is up, because its addresses go into the file. The lines of
        // weitere follow CaDatei and so belong to [kva_web] unless they open a section of their
        // own.
        folder_.writeFile("kva_config.ini", "[kva_url]\r\nUrl=" + sim_->baseAddress() +
                                                "\r\n[kva_web]\r\nHost=" + sim_->tlsHost() +
                                                "\r\nCaDatei=" + testCa().trustedCaFile() + "\r\n" +
                                                weitere);
        // The Ravix2000 host's report folder in the stand-in's registry store.
        std::ofstream(folder_.path() + "/registry/hive")
            << "K\tSoftware\\\\Ostavin\\\\Ravix2000\\\\Dateiablage\nS\tGutachten\t" << berichte()
            << "\n";
    }
    std::string berichte() const { return folder_.path() + "/Gutachten"; }
    std::string ordner() const { return berichte() + "/K-7_2026/"; }
    // Also overwrites answers.txt, so arguments for a second run must not be built before the
    // first run has returned.
    Args aufruf(const std::string& auftrag, const std::string& answers, bool modul = true) const {
        folder_.writeFile("answers.txt", answers);
        Args args = {{"AppHandle", "1"},
                     {"Datenbank", db_.path()},
                     {"DBUser", kva::testing::TestDatabase::user()},
                     {"DBPasswort", kva::testing::TestDatabase::password()},
                     {"Benutzer", "anna@example.de"},
                     {"Passwort", "richtig"},
                     {"IDAuftrag", auftrag},
                     {"answers", folder_.path() + "/answers.txt"}};
        if (modul) {
            args.push_back({"Modul", "18"});
        }
        return args;
    }
    // Both expectations are non-fatal, so the texts are still returned after a failure. Entries of
    // another kind than "message" are left out.
    std::vector<std::string> gezeigt(const HostRun& run) const {
        EXPECT_EQ(run.exitCode, 0) << run.stdoutText;
        EXPECT_TRUE(run.output["boundaryFaults"].empty()) << run.stdoutText;
        std::vector<std::string> texte;
        for (const auto& shown : run.output["shown"]) {
            if (shown.value("kind", "") == "message") {
                texte.push_back(shown.value("text", ""));
            }
        }
        return texte;
    }
    std::vector<std::string> dateien(const std::string& pfad) const {
        std::vector<std::string> namen;
        if (std::filesystem::is_directory(pfad)) {
            for (const auto& entry : std::filesystem::directory_iterator(pfad)) {
                namen.push_back(entry.path().filename().string());
            }
        }
        // Directory order is unspecified, so the names are sorted by character for comparison with
        // fixed lists. '0' and '.' come before '_', which puts T10_Z11.pdf ahead of
        // T10_Z11_Nachweis.pdf and both ahead of T1_Z1.pdf.
        std::sort(namen.begin(), namen.end());
        return namen;
    }
    kva::hostdb::ResultSet zeilen(const std::string& sql) const {
        kva::hostdb::DbConnection db(kva::hostdb::DbConnection::CommitMode::PerStatement);
        db.connect(db_.path(), kva::testing::TestDatabase::user(),
                   kva::testing::TestDatabase::password());
        return db.query(sql);
    }
    // When the operation was called several times the last body wins; when it was never called the
    // result is empty.
    std::string soapBody(const std::string& operation) const {
        std::string body;
        for (const auto& entry : sim_->requestList()) {
            if (entry["operation"] == operation) {
                body = entry["body"];
            }
        }
        return body;
    }

    // The requests of the operation the shop saw.
    std::size_t anfragen(const std::string& operation) const {
        std::size_t anzahl = 0;
        for (const auto& entry : sim_->requestList()) {
            anzahl += entry["operation"] == operation ? 1 : 0;
        }
        return anzahl;
    }

    kva::testing::TestDatabase db_{kva::testing::Seed::Ravix};
    HostFolder folder_;
    std::unique_ptr<ShopSimProcess> sim_;
};

} // namespace
