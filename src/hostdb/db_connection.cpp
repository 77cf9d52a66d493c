/*
 * Runs SQL with named parameters over the Firebird/InterBase client interface and returns complete
 * result sets. connect attaches the database; run then picks the transaction by commit mode,
 * prepared supplies the statement from a cache keyed by the SQL text, and runIn binds, executes
 * and reads the rows. Texts are UTF-8 on the caller's side and Windows-1252 on the database's. The
 * cached statements belong to the attachment, so disconnect ends the transaction, drops them and
 * detaches, in that order.
 */
#include "hostdb/db_connection.h"

#include "common/error.h"
#include "common/locale.h"
#include "common/text.h"
#include "hostdb/db_fehler.h"
#include "hostdb/fb_client.h"
#include "hostdb/named_sql.h"
#include "hostdb/sql_area.h"
#include "logging/nxLogging.h"
#include "settings/konfiguration.h"

namespace kva::hostdb {
namespace {

constexpr long kEndOfCursor = 100;
constexpr char kDpbUtf8Filename = 77;

struct StatusVector {
    isc::Status s[isc::kStatusLength] = {};
    isc::Status* get() { return s; }
    // An error vector starts with 1 and a non-zero code; success has 1 followed by 0, so the first
    // entry alone decides nothing.
    bool failed() const { return s[0] == 1 && s[1] != 0; }
};

// Appends tag, length and value. The length has a single byte, hence the limit of 255, counted
// after the conversion to Windows-1252.
void addDpbText(std::string& dpb, char tag, const std::string& value) {
    if (value.size() > 255) {
        throw KvaError("Ein Anmeldewert für die Datenbank ist zu lang.");
    }
    dpb += tag;
    dpb += static_cast<char>(value.size());
    dpb += value;
}

bool isAscii(const std::string& s) {
    // Unsigned, because where char is signed a byte above 127 would be negative and pass as ASCII.
    for (const unsigned char c : s) {
        if (c > 127) {
            return false;
        }
    }
    return true;
}

std::string buildDpb(const std::string& path, const std::string& user,
                     const std::string& password) {
    std::string dpb(1, isc::kDpbVersion1);
    addDpbText(dpb, isc::kDpbUserName, text::utf8ToCp1252(user));
    addDpbText(dpb, isc::kDpbPassword, text::utf8ToCp1252(password));
    // Makes the server exchange text in the code page that the statement and blob conversions
    // below use.
    addDpbText(dpb, isc::kDpbLcCtype, "WIN1252");
    dpb += isc::kDpbSqlDialect;
    dpb += '\1';
    dpb += static_cast<char>(isc::kDialect1);
    // Only non-ASCII paths need the flag; old InterBase clients do not know it.
    if (!isAscii(path)) {
        dpb += kDpbUtf8Filename;
        // An item of length zero: its presence is the whole message.
        dpb += '\0';
    }
    return dpb;
}

// Transaction parameters: a snapshot that may write and waits for a lock at most the given
// seconds (Firebird), or not at all (0, and engines without a lock time-out such as InterBase).
constexpr char kTpbVersion3 = 3;
constexpr char kTpbConcurrency = 2;
constexpr char kTpbWait = 6;
constexpr char kTpbNowait = 7;
constexpr char kTpbWrite = 9;
constexpr char kTpbLockTimeout = 21;
constexpr isc::Status kBadTpbContent = 335544330L;
constexpr isc::Status kBadTpbForm = 335544331L;

std::string buildTpb(int lockTimeoutSeconds) {
    std::string tpb = {kTpbVersion3, kTpbWrite, kTpbConcurrency};
    if (lockTimeoutSeconds <= 0) {
        tpb += kTpbNowait;
        return tpb;
    }
    tpb += kTpbWait;
    tpb += kTpbLockTimeout;
    tpb += static_cast<char>(4);
    // The four bytes go out lowest first, whatever the machine's byte order: 300 seconds become
    // 44, 1, 0, 0.
    for (int shift = 0; shift < 32; shift += 8) {
        tpb += static_cast<char>((lockTimeoutSeconds >> shift) & 0xff);
    }
    return tpb;
}

bool tpbUnknown(const isc::Status* status) {
    for (const isc::Status code : fehlercodes(status)) {
        if (code == kBadTpbContent || code == kBadTpbForm) {
            return true;
        }
    }
    return false;
}

} // namespace

int konfigurierteSperrwartezeit() {
    const auto value = parseInt32(readKonfigurationswert("kva_datenbank", "Sperrwartezeit", ""));
    // Text that is no number, or a negative one, gives the default; 0 is kept and makes buildTpb
    // choose not to wait.
    return value && *value >= 0 ? *value : kDefaultSperrwartezeit;
}

// A statement kept for reuse. names holds one entry for each parameter marker, in the order of the
// markers, so that index i in names is also index i in input.
struct DbConnection::Prepared {
    isc::Handle statement{};
    std::vector<std::string> names;
    SqlArea input;
    SqlArea output;
    int type = 0;
};

DbConnection::DbConnection(CommitMode mode) : mode_(mode) {}

DbConnection::~DbConnection() {
    // disconnect reports failures by throwing, which must not leave a destructor.
    try {
        disconnect();
    } catch (const std::exception& e) {
        log::error("disconnectDB", e.what());
    }
}

void DbConnection::connect(const std::string& path, const std::string& user,
                           const std::string& password) {
    // An earlier connection is closed first, which commits its open transaction; if that fails,
    // the exception ends connect before the new attach.
    disconnect();
    FbClient& client = FbClient::get();
    const std::string dpb = buildDpb(path, user, password);
    StatusVector status;
    client.attachDatabase(status.get(), static_cast<short>(path.size()), path.c_str(), &database_,
                          static_cast<short>(dpb.size()), dpb.data());
    if (status.failed()) {
        database_ = {};
        client.check(status.get(), true);
    }
    // Read at every connect, so a fallback to 0 made by startTransaction lasts only for one
    // connection.
    lockTimeoutSeconds_ = konfigurierteSperrwartezeit();
    // AtClose keeps one transaction open from here on; otherwise run or together starts one when
    // needed.
    if (mode_ != CommitMode::AtClose) {
        return;
    }
    try {
        startTransaction(transaction_);
    } catch (const KvaError&) {
        // Without its transaction the connection is of no use: it must not stay attached.
        StatusVector ignored;
        client.detachDatabase(ignored.get(), &database_);
        database_ = {};
        throw;
    }
}

// Goes through all the steps even if one fails and throws the first failure kept at the end, so
// that the object is left unconnected either way. Failures in dropping statements are only logged.
void DbConnection::disconnect() {
    if (!connected()) {
        return;
    }
    FbClient& client = FbClient::get();
    std::string failure;
    if (transactionActive()) {
        try {
            endTransaction(transaction_, true);
        } catch (const KvaError& e) {
            failure = e.what();
            StatusVector ignored;
            // After a failed commit the transaction is still open, and the database refuses to
            // detach while one is.
            client.rollbackTransaction(ignored.get(), &transaction_);
            transaction_ = {};
        }
    }
    freeStatements();
    StatusVector status;
    client.detachDatabase(status.get(), &database_);
    database_ = {};
    if (failure.empty() && status.failed()) {
        failure = client.errorText(status.get());
    }
    if (!failure.empty()) {
        throw KvaError(failure);
    }
}

// Without an active transaction this does nothing. In AtClose mode the next statement starts a new
// one in run.
void DbConnection::commit() {
    if (transactionActive()) {
        endTransaction(transaction_, true);
    }
}

void DbConnection::freeStatements() {
    FbClient& client = FbClient::get();
    for (auto& [sql, p] : statements_) {
        StatusVector status;
        client.freeStatement(status.get(), &p->statement, isc::kDsqlDrop);
        // One failure must not keep the remaining statements from being dropped.
        if (status.failed()) {
            log::error("freeStatement", client.errorText(status.get()));
        }
    }
    statements_.clear();
}

void DbConnection::startTransaction(isc::Handle& transaction) {
    FbClient& client = FbClient::get();
    StatusVector status;
    std::string tpb = buildTpb(lockTimeoutSeconds_);
    client.startTransaction(status.get(), &transaction, 1, &database_,
                            static_cast<short>(tpb.size()), tpb.data());
    if (status.failed() && lockTimeoutSeconds_ > 0 && tpbUnknown(status.get())) {
        // An engine without a lock time-out: it must not wait at all rather than for ever.
        log::info("startTransaction: ohne Sperrwartezeit, die Datenbank kennt sie nicht");
        // Remembered for the connection, so that later transactions don't first fail with the same
        // parameters.
        lockTimeoutSeconds_ = 0;
        tpb = buildTpb(0);
        status = {};
        client.startTransaction(status.get(), &transaction, 1, &database_,
                                static_cast<short>(tpb.size()), tpb.data());
    }
    // Covers both the first attempt and the repeated one, as the repetition writes to the same,
    // cleared vector.
    if (status.failed()) {
        transaction = {};
        client.check(status.get());
    }
}

void DbConnection::endTransaction(isc::Handle& transaction, bool commit) {
    FbClient& client = FbClient::get();
    StatusVector status;
    if (commit) {
        client.commitTransaction(status.get(), &transaction);
    } else {
        client.rollbackTransaction(status.get(), &transaction);
    }
    // If check throws, the handle keeps its value, and the callers use it to roll back. It is
    // cleared only after success.
    client.check(status.get());
    transaction = {};
}

// Runs body so that its statements share one transaction: while together_ is set, run uses
// transaction_ instead of its own. It commits when body returns and rolls back when it throws. A
// nested call simply joins the outer one. In AtClose mode body joins the long transaction, and an
// exception undoes nothing here.
void DbConnection::together(const std::function<void()>& body) {
    if (mode_ == CommitMode::AtClose || together_) {
        body();
        return;
    }
    if (!connected()) {
        throw KvaError("Die Datenbank ist nicht verbunden.");
    }
    startTransaction(transaction_);
    together_ = true;
    try {
        body();
        together_ = false;
        endTransaction(transaction_, true);
    } catch (...) {
        together_ = false;
        // body may itself have ended the transaction, by commit or disconnect, before it threw.
        if (transactionActive()) {
            StatusVector ignored;
            FbClient::get().rollbackTransaction(ignored.get(), &transaction_);
            transaction_ = {};
        }
        throw;
    }
}

ResultSet DbConnection::query(const std::string& sql, const DbParams& params) {
    return run(sql, params);
}

void DbConnection::execute(const std::string& sql, const DbParams& params) {
    run(sql, params);
}

ResultSet DbConnection::run(const std::string& sql, const DbParams& params) {
    if (!connected()) {
        throw KvaError("Die Datenbank ist nicht verbunden.");
    }
    if (mode_ == CommitMode::AtClose || together_) {
        // In AtClose mode the transaction is missing after a commit().
        if (!transactionActive()) {
            startTransaction(transaction_);
        }
        return runIn(transaction_, sql, params);
    }
    // A single statement gets its own transaction and is committed at once, reads included. runIn
    // has copied the rows and blobs by then, so the result outlives the transaction.
    isc::Handle transaction{};
    startTransaction(transaction);
    try {
        ResultSet rows = runIn(transaction, sql, params);
        endTransaction(transaction, true);
        return rows;
    } catch (...) {
        // Also reached when the commit fails, as endTransaction then leaves the handle set. The
        // separate vector keeps this rollback's outcome away from the error being rethrown.
        StatusVector ignored;
        FbClient::get().rollbackTransaction(ignored.get(), &transaction);
        throw;
    }
}

DbConnection::Prepared& DbConnection::prepared(isc::Handle& transaction, const std::string& sql) {
    // The key is the SQL text as the caller wrote it, so texts that differ only in a blank are
    // prepared separately. A statement found here may have been prepared in a transaction long
    // ended; it stays usable because it belongs to the attachment.
    if (auto it = statements_.find(sql); it != statements_.end()) {
        return *it->second;
    }
    FbClient& client = FbClient::get();
    const PositionalSql positional = toPositional(sql);
    auto p = std::make_unique<Prepared>();
    p->names = positional.names;
    StatusVector status;
    client.allocateStatement(status.get(), &database_, &p->statement);
    client.check(status.get());
    const std::string statementText = text::utf8ToCp1252(positional.sql);
    client.prepare(status.get(), &transaction, &p->statement, 0, statementText.c_str(),
                   isc::kDialect1, p->output.get());
    // The number of columns is known only after preparing. When fit() reports that the area had to
    // change, the description is fetched again into it; the parameters below are handled the same
    // way.
    if (!status.failed() && p->output.fit()) {
        client.describe(status.get(), &p->statement, isc::kDialect1, p->output.get());
    }
    if (!status.failed()) {
        client.describeBind(status.get(), &p->statement, isc::kDialect1, p->input.get());
    }
    if (!status.failed() && p->input.fit()) {
        client.describeBind(status.get(), &p->statement, isc::kDialect1, p->input.get());
    }
    const char items[] = {isc::kInfoSqlStmtType};
    char info[16] = {};
    if (!status.failed()) {
        client.sqlInfo(status.get(), &p->statement, sizeof items, items, sizeof info, info);
    }
    // Each step above is skipped once one has failed, so status still holds the first error here.
    // The statement isn't in the cache yet and has to be dropped by hand.
    if (status.failed()) {
        const DbError error(fehlerartVon(status.get(), false), client.errorText(status.get()));
        StatusVector ignored;
        client.freeStatement(ignored.get(), &p->statement, isc::kDsqlDrop);
        throw error;
    }
    // The reply is the item's tag, two length bytes and the value, both lowest byte first: a
    // length of 4, 0 and a value of 1, 0, 0, 0 give type 1. At most four bytes fit into type.
    if (info[0] == isc::kInfoSqlStmtType) {
        const int length = static_cast<unsigned char>(info[1]) | (info[2] << 8);
        for (int i = 0; i < length && i < 4; ++i) {
            p->type |= static_cast<unsigned char>(info[3 + i]) << (8 * i);
        }
    }
    // The server's count of markers must equal the names found in the text, or runIn would bind
    // values to the wrong places or leave some unbound.
    if (static_cast<std::size_t>(p->input.count()) != p->names.size()) {
        StatusVector ignored;
        client.freeStatement(ignored.get(), &p->statement, isc::kDsqlDrop);
        throw KvaError("Die Parameter der Abfrage passen nicht zu ihrem Text.");
    }
    // Buffers come before caching, so that a statement taken from the cache can receive rows at
    // once.
    p->output.allocateColumns();
    return *statements_.emplace(sql, std::move(p)).first->second;
}

ResultSet DbConnection::runIn(isc::Handle& transaction, const std::string& sql,
                              const DbParams& params) {
    FbClient& client = FbClient::get();
    Prepared& p = prepared(transaction, sql);
    // Values are looked up by name for each marker. A missing one throws before anything is
    // executed; surplus entries in params are ignored.
    for (std::size_t i = 0; i < p.names.size(); ++i) {
        const DbValue* value = params.find(p.names[i]);
        if (!value) {
            throw KvaError("Der Parameter " + p.names[i] + " hat keinen Wert.");
        }
        // A text bound for a blob column is stored first, in the statement's own transaction, and
        // the statement receives its id.
        p.input.bind(static_cast<int>(i), *value,
                     [&](const std::string& t) { return createBlob(transaction, t); });
    }
    ResultSet result;
    for (int i = 0; i < p.output.count(); ++i) {
        const isc::XSQLVAR& v = p.output.var(i);
        result.columns.emplace_back(v.aliasname, static_cast<std::size_t>(v.aliasname_length));
    }
    const auto readColumns = [&] {
        std::vector<DbValue> row;
        for (int i = 0; i < p.output.count(); ++i) {
            row.push_back(p.output.read(
                i, [&](isc::Quad id, bool isText) { return readBlob(transaction, id, isText); }));
        }
        result.rows.push_back(std::move(row));
    };
    const bool cursor = p.type == isc::kStmtSelect || p.type == isc::kStmtSelectForUpdate;
    // A statement with output columns but no cursor, such as INSERT with RETURNING, delivers its
    // one row directly with execute2; there is nothing to fetch.
    const bool singleton = !cursor && p.output.count() > 0;
    StatusVector status;
    client.execute2(status.get(), &transaction, &p.statement, isc::kDialect1, p.input.get(),
                    singleton ? p.output.get() : nullptr);
    client.check(status.get());
    if (singleton) {
        readColumns();
    }
    if (!cursor) {
        return result;
    }
    std::string failure;
    try {
        for (;;) {
            const isc::Status code =
                client.fetch(status.get(), &p.statement, isc::kDialect1, p.output.get());
            if (code == kEndOfCursor) {
                break;
            }
            client.check(status.get());
            readColumns();
        }
    } catch (const KvaError& e) {
        // Held back until the cursor is closed. The statement stays in the cache, and executing it
        // again with its cursor still open would fail.
        failure = e.what();
    }
    StatusVector closeStatus;
    // Close ends only the cursor and keeps the statement prepared; freeStatements uses drop, which
    // discards it.
    client.freeStatement(closeStatus.get(), &p.statement, isc::kDsqlClose);
    if (!failure.empty()) {
        throw KvaError(failure);
    }
    client.check(closeStatus.get());
    return result;
}

std::string DbConnection::readBlob(isc::Handle& transaction, isc::Quad id, bool isText) {
    FbClient& client = FbClient::get();
    StatusVector status;
    isc::Handle blob{};
    client.openBlob2(status.get(), &database_, &transaction, &blob, &id, 0, nullptr);
    client.check(status.get());
    std::string bytes;
    char segment[8192];
    for (;;) {
        unsigned short length = 0;
        const isc::Status code =
            client.getSegment(status.get(), &blob, &length, sizeof segment, segment);
        // kSegment is no error: the segment was longer than the buffer and its rest follows with
        // the next call. A segment of 10000 bytes arrives as 8192 and then 1808.
        if (code != 0 && code != isc::kSegment) {
            if (code != isc::kSegstrEof) {
                const DbError error(fehlerartVon(status.get(), false),
                                    client.errorText(status.get()));
                StatusVector ignored;
                client.closeBlob(ignored.get(), &blob);
                throw error;
            }
            break;
        }
        bytes.append(segment, length);
    }
    client.closeBlob(status.get(), &blob);
    client.check(status.get());
    // Only text is converted; other blobs are returned byte for byte.
    return isText ? text::cp1252ToUtf8(bytes) : bytes;
}

isc::Quad DbConnection::createBlob(isc::Handle& transaction, const std::string& utf8) {
    FbClient& client = FbClient::get();
    StatusVector status;
    isc::Handle blob{};
    isc::Quad id{};
    client.createBlob2(status.get(), &database_, &transaction, &blob, &id, 0, nullptr);
    client.check(status.get());
    const std::string bytes = text::utf8ToCp1252(utf8);
    // The length goes to putSegment as an unsigned short, so longer texts are split: 70000 bytes
    // go out as 32768, 32768 and 4464. An empty text writes no segment and still yields the id of
    // an empty blob.
    for (std::size_t at = 0; at < bytes.size(); at += 32768) {
        const std::size_t n = std::min<std::size_t>(32768, bytes.size() - at);
        client.putSegment(status.get(), &blob, static_cast<unsigned short>(n), bytes.data() + at);
        if (status.failed()) {
            const DbError error(fehlerartVon(status.get(), false), client.errorText(status.get()));
            StatusVector ignored;
            client.closeBlob(ignored.get(), &blob);
            throw error;
        }
    }
    // The blob must be closed before its id is handed to the statement that stores it.
    client.closeBlob(status.get(), &blob);
    client.check(status.get());
    return id;
}

} // namespace kva::hostdb
