#include "hostdb/fb_client.h"

#include <mutex>

#include "common/error.h"
#include "common/text.h"
#include "hostdb/db_fehler.h"
#include "hostdb/fb_client_timing.h"

namespace kva::hostdb {
namespace {

// The cast takes its type from the member, so the alias in isc_api.h must match the library's
// function in arguments and calling convention.
template <typename Function> void bind(Function& target, void* address) {
    target = reinterpret_cast<Function>(address);
}

} // namespace

std::vector<std::string> FbClient::libraryNames() {
#ifdef _WIN32
    return {"fbclient.dll", "gds32.dll"};
#else
    return {"libfbclient.so.2"};
#endif
}

FbClient& FbClient::get() {
    static std::mutex mutex;
    static std::unique_ptr<FbClient> instance;
    std::lock_guard lock(mutex);
    // If load() throws, instance stays empty and the next call tries again. The timing is routed
    // while the lock is held, so no caller receives a client with half its pointers exchanged.
    if (!instance) {
        instance = load(libraryNames());
        if (clientCallsTimed()) {
            routeThroughTiming(*instance);
        }
    }
    return *instance;
}

std::unique_ptr<FbClient> FbClient::load(const std::vector<std::string>& names) {
    std::unique_ptr<platform::DynamicLibrary> library;
    try {
        library = platform::DynamicLibrary::loadFirst(names);
    } catch (const KvaError& e) {
        throw DbError(DbFehlerart::KeinClient, keinClientSatz(names), e.what());
    }
    return std::unique_ptr<FbClient>(new FbClient(std::move(library)));
}

FbClient::FbClient(std::unique_ptr<platform::DynamicLibrary> library)
    : library_(std::move(library)) {
    bind(attachDatabase, require("isc_attach_database"));
    bind(detachDatabase, require("isc_detach_database"));
    bind(startTransaction, require("isc_start_transaction"));
    bind(commitTransaction, require("isc_commit_transaction"));
    bind(rollbackTransaction, require("isc_rollback_transaction"));
    bind(allocateStatement, require("isc_dsql_allocate_statement"));
    bind(prepare, require("isc_dsql_prepare"));
    bind(describe, require("isc_dsql_describe"));
    bind(describeBind, require("isc_dsql_describe_bind"));
    bind(execute2, require("isc_dsql_execute2"));
    bind(fetch, require("isc_dsql_fetch"));
    bind(freeStatement, require("isc_dsql_free_statement"));
    bind(sqlInfo, require("isc_dsql_sql_info"));
    bind(openBlob2, require("isc_open_blob2"));
    bind(createBlob2, require("isc_create_blob2"));
    bind(getSegment, require("isc_get_segment"));
    bind(putSegment, require("isc_put_segment"));
    bind(closeBlob, require("isc_close_blob"));
    // Old InterBase clients only know isc_interprete.
    bind(interpret_, library_->symbol("fb_interpret"));
    // Either interpret_ or legacyInterprete_ is set once construction succeeds; errorText() relies
    // on that when it picks one by testing interpret_.
    if (!interpret_) {
        bind(legacyInterprete_, require("isc_interprete"));
    }
}

void* FbClient::require(const char* symbol) const {
    void* address = library_->symbol(symbol);
    if (!address) {
        throw KvaError("Die Datenbank-Clientbibliothek " + library_->name() +
                       " enthält die Funktion " + symbol + " nicht.");
    }
    return address;
}

std::string FbClient::errorText(const isc::Status* status) const {
    std::string message;
    char line[1024];
    const isc::Status* cursor = status;
    // The library moves the cursor it is given on to the next message at each call. Both are local
    // copies, so status still points to the start for the fallback below.
    isc::Status* legacyCursor = const_cast<isc::Status*>(status);
    for (;;) {
        const isc::Long length = interpret_ ? interpret_(line, sizeof line, &cursor)
                                            : legacyInterprete_(line, &legacyCursor);
        if (length <= 0) {
            break;
        }
        if (!message.empty()) {
            message += '\n';
        }
        message.append(line, static_cast<std::size_t>(length));
    }
    if (message.empty()) {
        message = "Unbekannter Datenbankfehler " + std::to_string(status[1]);
    }
    // The engine's texts quote names and values in the connection's character set.
    return text::cp1252ToUtf8(message);
}

void FbClient::check(const isc::Status* status, bool beimVerbinden) const {
    if (status[0] == 1 && status[1] != 0) {
        throw DbError(fehlerartVon(status, beimVerbinden), errorText(status));
    }
}

} // namespace kva::hostdb
