/*
 * Runs a real session against a simulated shop and lets a test compare what reached the disk, the
 * database and the user. SetUp installs the headless window backend and the data module;
 * verbinde() then starts the simulator, writes the configuration and connects. Window handlers and
 * queued answers are looked up when a window or message appears, so a test fills them before the
 * call under test. A second verbinde() replaces session, module and simulator but keeps the
 * database, the folders and the handlers.
 */
#pragma once
// A connected map and download session for one test: an embedded job database of the Ravix seed,
// the shop simulator with the test's scenario (its web pages over https for the terms check),
// the report folders in the registry store, and the headless user answering by window name.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "hostdb/db_connection.h"
#include "hostdb/db_value.h"
#include "hostdb/dm_datenbank.h"
#include "hostdb/test_database.h"
#include "ports/registry.h"
#include "session/KVA_Class.h"
#include "session/download_wiederholungen.h"
#include "shop_sim_process.h"
#include "temp_folder.h"
#include "test_ca.h"
#include "ui/headless/headless_backend.h"

namespace kva::testing {

using Json = nlohmann::ordered_json;

// The scenario's user and its map products in the shop's field names.
inline Json kartenSzenario() {
    // The braces make "users" an array with one object of two fields. verbinde() logs in with the
    // same pair, so a scenario without it could not connect.
    return Json{{"users", {{{"benutzerkennung", "anna@example.de"}, {"passwort", "richtig"}}}}};
}

// Created on first use and shared by all tests of the process, so the authority is generated once.
inline const TestCa& testCa() {
    static const TestCa ca;
    return ca;
}

class KartenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        previousFolder_ = std::filesystem::current_path();
        std::filesystem::current_path(hostFolder().path());
        ui_ = &ui::headless::install();
        // The lookup happens each time a window opens, so handlers added after SetUp take effect.
        // A window without a handler gets no input.
        ui_->setFormUser([this](ui::Form& form) {
            const auto user = formUsers_.find(form.name);
            if (user != formUsers_.end()) {
                user->second(form);
            }
        });
        ui_->setMessageUser([this](const ui::MessageBox& box) {
            // With no queued answer, plain messages are confirmed and every question is declined,
            // so a test must queue Yes explicitly.
            if (antworten_.empty()) {
                return box.buttons == ui::MessageButtons::OK ? ui::ModalResult::OK
                                                             : ui::ModalResult::No;
            }
            // Every box takes one answer from the front, including one with only an OK button.
            // Queue answers in the order in which the boxes appear.
            const ui::ModalResult antwort = antworten_.front();
            antworten_.pop_front();
            return antwort;
        });
        // The terms are accepted when asked.
        formUsers_["TFormAGB"] = [](ui::Form& form) { form.click("BitBtn_Ja"); };
        platform::registry::createKey(kDateiablage);
        platform::registry::writeString(kDateiablage, "Gutachten", berichte_.str());
        hostdb::dm_datenbanken() = std::make_unique<hostdb::Tdm_datenbanken>();
        // This counter outlives sessions and tests. Zeroing it here makes the first cut-off answer
        // of each test the one that repeats the download.
        session::abgeschnitteneDownloadAntworten() = 0;
    }
    void TearDown() override {
        // A test that never connected has no session to close. Otherwise the session goes first
        // and the data module after it.
        if (kva_) {
            kva_->Destroy();
        }
        kva_.reset();
        hostdb::dm_datenbanken().reset();
        std::filesystem::current_path(previousFolder_);
    }

    // Starts the shop and connects a session for the order (empty: no order).
    session::TKVA_Class& verbinde(const Json& scenario, const std::string& auftrag = "802") {
        if (kva_) {
            // A call of its own: the previous call's session and module are gone.
            kva_->Destroy();
            // The old session must be gone before its data module is replaced in the next line.
            kva_.reset();
            hostdb::dm_datenbanken() = std::make_unique<hostdb::Tdm_datenbanken>();
        }
        const auto cert = testCa().server("127.0.0.1", "IP:127.0.0.1");
        // A new simulator also starts its fault counts anew. Its address is known only now, so the
        // configuration is written after this.
        sim_ = std::make_unique<ShopSimProcess>(scenario.dump(),
                                                ShopSimProcess::Tls{cert.cert, cert.key});
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the session is created.
        std::ofstream(hostFolder().str() + "/kva_config.ini")
            << "[kva_url]\r\nUrl=" << sim_->baseAddress()
            << "\r\n[kva_web]\r\nHost=" << sim_->tlsHost()
            << "\r\nCaDatei=" << testCa().trustedCaFile()
            << "\r\n[kva_timeout]\r\nVerbindung=3000\r\nEmpfang=3000\r\n";
        kva_ = std::make_unique<session::TKVA_Class>();
        // EXPECT, because ASSERT needs a function returning void. The test goes on after a failed
        // connection, so look at this failure first.
        EXPECT_TRUE(kva_->ConnectToKVA(db_.path(), TestDatabase::user(), TestDatabase::password(),
                                       "anna@example.de", "richtig", "18", auftrag, "", false));
        // Discards what connecting showed, so gezeigt() starts with the call under test. The
        // returned reference is valid until the next verbinde() or TearDown.
        ui_->clearRecords();
        return *kva_;
    }

    // The report folder of order 802 ("K-7/2026").
    std::string ordner() const { return berichte_.str() + "/K-7_2026/"; }
    std::vector<std::string> dateien(const std::string& pfad) const {
        std::vector<std::string> namen;
        // Iterating a missing folder would throw; an empty list lets tests check that nothing was
        // written.
        if (!std::filesystem::is_directory(pfad)) {
            return namen;
        }
        for (const auto& entry : std::filesystem::directory_iterator(pfad)) {
            namen.push_back(entry.path().filename().string());
        }
        // Directory iteration has no fixed order, so the names are sorted for comparison.
        // Subfolders are listed by name but not entered.
        std::sort(namen.begin(), namen.end());
        return namen;
    }
    static std::string inhalt(const std::string& pfad) {
        std::ifstream in(pfad, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    hostdb::ResultSet zeilen(const std::string& sql, const hostdb::DbParams& params = {}) {
        // A second connection, opened on first use and separate from the session's. It commits per
        // statement, so changes made by a test do not wait in an open transaction.
        if (!side_) {
            side_ = std::make_unique<hostdb::DbConnection>(
                hostdb::DbConnection::CommitMode::PerStatement);
            side_->connect(db_.path(), TestDatabase::user(), TestDatabase::password());
        }
        return side_->query(sql, params);
    }
    void sql(const std::string& statement, const hostdb::DbParams& params = {}) {
        // Makes sure that side_ exists: zeilen() opens the connection, and the next line would
        // otherwise dereference a null pointer.
        zeilen("SELECT 1 FROM RDB$DATABASE");
        side_->execute(statement, params);
    }
    // "<file name>|<description>|<type>" of the document manager's rows, by id.
    std::vector<std::string> dokumente() {
        std::vector<std::string> out;
        const auto r = zeilen("SELECT PFAD_DATEINAME, DATEIBESCHREIBUNG, DOKUMENTEN_TYP, "
                              "ID_AUFTRAG, MODUL_NR, ERSTELLT_DURCH FROM DOKUMENTENMANAGER ORDER "
                              "BY ID");
        for (std::size_t i = 0; i < r.rows.size(); ++i) {
            const std::string pfad = hostdb::asText(r.value(i, "PFAD_DATEINAME")).value_or("");
            out.push_back(std::filesystem::path(pfad).filename().string() + "|" +
                          hostdb::asText(r.value(i, "DATEIBESCHREIBUNG")).value_or("") + "|" +
                          hostdb::asText(r.value(i, "DOKUMENTEN_TYP")).value_or(""));
            // Checked for every row on each call, so any test that reads the documents also
            // verifies their origin and module number, the 18 passed when connecting.
            EXPECT_EQ(hostdb::asText(r.value(i, "ERSTELLT_DURCH")), "Korvana");
            EXPECT_EQ(hostdb::asInteger(r.value(i, "MODUL_NR")), 18);
        }
        return out;
    }
    // An empty optional equals neither 0 nor 1, so a comparison with either fails when there is no
    // value.
    std::optional<std::int64_t> abgeschlossen(int id) {
        return hostdb::asInteger(
            zeilen("SELECT ABGESCHLOSSEN FROM KORVANA_PRODUKTE WHERE ID = :ID", {{"ID", id}})
                .first("ABGESCHLOSSEN"));
    }
    // What the user saw: "<kind>: <text>" of messages, balloons and wait windows.
    std::vector<std::string> gezeigt(bool mitFenstern = false) const {
        std::vector<std::string> out;
        for (const auto& r : ui_->records()) {
            // Without windows only messages and balloons pass. With them every kind passes, since
            // the second half admits all that is not a message.
            if (r.kind == "message" || r.kind == "balloon" ||
                (mitFenstern && r.kind != "message")) {
                out.push_back(r.kind + ": " + r.text);
            }
        }
        return out;
    }
    std::vector<nlohmann::ordered_json> soap(const std::string& operation) const {
        std::vector<nlohmann::ordered_json> found;
        for (const auto& entry : sim_->requestList()) {
            if (entry["operation"] == operation) {
                found.push_back(entry);
            }
        }
        return found;
    }

    static constexpr const char* kDateiablage = "Software\\Ostavin\\Ravix2000\\Dateiablage";

    TempFolder registry_{"KORVANA_REGISTRY_DIR"};
    // The terms check keeps its documents under fixed names in the temporary folder: one per test.
    TempFolder temp_{"temp"};
    TempFolder berichte_;
    TestDatabase db_{Seed::Ravix};
    std::unique_ptr<ShopSimProcess> sim_;
    std::unique_ptr<session::TKVA_Class> kva_;
    ui::headless::HeadlessBackend* ui_ = nullptr;
    std::map<std::string, std::function<void(ui::Form&)>> formUsers_;
    std::deque<ui::ModalResult> antworten_;
    // Declared after db_ and therefore destroyed before it, so the connection closes while the
    // database still exists.
    std::unique_ptr<hostdb::DbConnection> side_;
    std::filesystem::path previousFolder_;
};

} // namespace kva::testing
