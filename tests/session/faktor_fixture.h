#pragma once
// A factor session as the factor entry points make it: the factor data module on an embedded job
// database, the shop simulator on loopback and the headless user.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "hostdb/dm_datenbank.h"
#include "hostdb/dm_datenbank_bexo.h"
#include "hostdb/test_database.h"
#include "session/KVA_Class.h"
#include "shop_sim_process.h"
#include "temp_folder.h"
#include "ui/headless/headless_backend.h"

// The arguments of one factor call; ids as the host passes them.
struct Faktoraufruf {
    std::string art;
    std::string modul = "8";
    std::string auftrag = "1";
    std::string verfahren = "10";
    std::string gebaeude = "100";
    bool anzeigen = false;
    bool kaufmeldung = true;
};

class FaktorSitzung : public ::testing::Test {
protected:
    void SetUp() override {
        hostFolder();
        backend_ = &kva::ui::headless::install();
        previousFolder_ = std::filesystem::current_path();
        std::filesystem::current_path(hostFolder().path());
    }
    void TearDown() override {
        kva_.reset();
        kva::hostdb::dm_datenbanken_bexo().reset();
        kva::hostdb::dm_datenbanken().reset();
        std::filesystem::current_path(previousFolder_);
    }
    // The shop of this test; the configuration points the client at it.
    void shop(const std::string& scenarioJson) {
        sim_ = std::make_unique<ShopSimProcess>(scenarioJson);
        std::ofstream(hostFolder().str() + "/kva_config.ini")
            << "[kva_url]\r\nUrl=" << sim_->baseAddress() << "\r\n";
    }
    // The session of the call, connected to the job database and with its shop client.
    kva::session::TKVA_Class& sitzung(const Faktoraufruf& a) {
        // The previous session closes its module (committing its writes) before the next opens.
        kva_.reset();
        kva::hostdb::dm_datenbanken_bexo() = std::make_unique<kva::hostdb::Tdm_datenbanken_bexo>();
        kva_ = std::make_unique<kva::session::TKVA_Class>(
            db().path(), kva::testing::TestDatabase::user(), kva::testing::TestDatabase::password(),
            a.auftrag, a.verfahren, dokumente_.str(), "", a.art, a.modul, a.gebaeude, "",
            "anna@example.de", "richtig", a.anzeigen, false, a.kaufmeldung);
        EXPECT_TRUE(kva_->verbindeDatenbank());
        EXPECT_TRUE(kva_->erzeugeMarktdatenClient());
        return *kva_;
    }
    // The job database; host Bexo's when the module number of the first call is "4".
    kva::testing::TestDatabase& db(kva::testing::Seed seed = kva::testing::Seed::Ravix) {
        if (!db_) {
            db_ = std::make_unique<kva::testing::TestDatabase>(seed);
        }
        return *db_;
    }
    void user(kva::ui::headless::HeadlessBackend::FormUser act) {
        backend_->setFormUser(std::move(act));
    }
    void messages(kva::ui::headless::HeadlessBackend::MessageUser answer) {
        backend_->setMessageUser(std::move(answer));
    }
    // What the user was shown: "form NAME" or "message TEXT", in order.
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (const auto& r : backend_->records()) {
            if (r.kind == "form" || r.kind == "message") {
                out.push_back(r.kind + " " + r.text);
            }
        }
        return out;
    }
    std::string requests() const { return sim_ ? sim_->requests() : std::string(); }

    TempFolder registry_{"KORVANA_REGISTRY_DIR"};
    // The terms check keeps its documents under fixed names in the temporary folder: one per test.
    TempFolder temp_{"temp"};
    TempFolder dokumente_;
    std::unique_ptr<kva::testing::TestDatabase> db_;
    std::unique_ptr<ShopSimProcess> sim_;
    std::unique_ptr<kva::session::TKVA_Class> kva_;
    kva::ui::headless::HeadlessBackend* backend_ = nullptr;
    std::filesystem::path previousFolder_;
};
