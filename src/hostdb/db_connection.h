#pragma once
// A connection to the host's job database over the ISC client API: SQL dialect 1, Windows-1252
// text, statements with named parameters, prepared once per connection and reused.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "hostdb/db_value.h"
#include "hostdb/isc_api.h"
#include "hostdb/result_set.h"

namespace kva::hostdb {

// Seconds a transaction waits for a row another user has locked: "kva_config.ini", section
// "kva_datenbank", key "Sperrwartezeit"; 0 does not wait.
inline constexpr int kDefaultSperrwartezeit = 5;
int konfigurierteSperrwartezeit();

class DbConnection {
public:
    enum class CommitMode {
        PerStatement, // every statement runs in a transaction of its own, committed at once
        AtClose,      // one transaction from connect to close, committed at close
    };

    explicit DbConnection(CommitMode mode);
    ~DbConnection();
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    // Closes an open connection first. Raises DbError with the database's text.
    void connect(const std::string& path, const std::string& user, const std::string& password);
    // Commits the open transaction and detaches; the handles are cleared even when that fails.
    void disconnect();
    bool connected() const { return database_ != isc::Handle{}; }
    bool transactionActive() const { return transaction_ != isc::Handle{}; }
    // AtClose mode: commits what was done so far; the next statement starts a new transaction.
    void commit();

    // Runs the statements of body in one transaction, committed when body returns and rolled
    // back when it raises, so that they stand or fail together (AtClose mode: they join the
    // open transaction).
    void together(const std::function<void()>& body);

    ResultSet query(const std::string& sql, const DbParams& params = {});
    void execute(const std::string& sql, const DbParams& params = {});

private:
    struct Prepared;

    ResultSet run(const std::string& sql, const DbParams& params);
    ResultSet runIn(isc::Handle& transaction, const std::string& sql, const DbParams& params);
    Prepared& prepared(isc::Handle& transaction, const std::string& sql);
    void startTransaction(isc::Handle& transaction);
    void endTransaction(isc::Handle& transaction, bool commit);
    void freeStatements();
    std::string readBlob(isc::Handle& transaction, isc::Quad id, bool isText);
    isc::Quad createBlob(isc::Handle& transaction, const std::string& utf8);

    CommitMode mode_;
    int lockTimeoutSeconds_ = kDefaultSperrwartezeit;
    isc::Handle database_{};
    isc::Handle transaction_{};
    // PerStatement mode: a transaction of together() is open in transaction_.
    bool together_ = false;
    std::map<std::string, std::unique_ptr<Prepared>> statements_;
};

} // namespace kva::hostdb
