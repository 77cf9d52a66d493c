#pragma once
// A fresh job database per test and a second connection of its own for arranging and checking
// rows behind the module's back.
#include <gtest/gtest.h>

#include <memory>

#include "hostdb/db_connection.h"
#include "hostdb/test_database.h"

namespace kva::testing {

class DbFixture : public ::testing::Test {
protected:
    explicit DbFixture(Seed seed = Seed::Leer) : db_(seed) {}

    // Runs a statement on the test's own connection (committed at once).
    void sql(const std::string& statement, const hostdb::DbParams& params = {}) {
        side().execute(statement, params);
    }
    hostdb::ResultSet rows(const std::string& statement, const hostdb::DbParams& params = {}) {
        return side().query(statement, params);
    }
    template <typename Module> void connect(Module& module) {
        ASSERT_TRUE(
            module.Connect_Ravix(db_.path(), TestDatabase::user(), TestDatabase::password()));
    }
    const std::string& path() const { return db_.path(); }

private:
    hostdb::DbConnection& side() {
        if (!side_) {
            side_ = std::make_unique<hostdb::DbConnection>(
                hostdb::DbConnection::CommitMode::PerStatement);
            side_->connect(db_.path(), TestDatabase::user(), TestDatabase::password());
        }
        return *side_;
    }

    TestDatabase db_;
    std::unique_ptr<hostdb::DbConnection> side_;
};

} // namespace kva::testing
