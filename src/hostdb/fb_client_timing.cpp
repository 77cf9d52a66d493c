/*
 * Measures the time spent in the database client by exchanging the function pointers of an
 * FbClient for wrappers. timeClientCalls() only sets a flag; FbClient::get() reads it when it
 * loads the client and then calls routeThroughTiming(). From then on a call through the object
 * runs a Stopwatch around the real function, which adds to process-wide totals. The real addresses
 * are static too, so there is one set of them per process, and a client must be routed once only:
 * a second pass would store a wrapper as its own target.
 */
#include "hostdb/fb_client_timing.h"

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdint>

#include "hostdb/fb_client.h"

namespace kva::hostdb {
namespace {

std::atomic<bool> gWanted = false;
// Atomic because calls may end on several threads at once. Their times are summed, so the total
// can exceed the elapsed time.
std::atomic<std::int64_t> gNanoseconds = 0;
// The part of it spent attaching and detaching.
std::atomic<std::int64_t> gConnectNanoseconds = 0;

class Stopwatch {
public:
    explicit Stopwatch(bool connecting = false)
        : start_(std::chrono::steady_clock::now()), connecting_(connecting) {}
    // Connect time goes into both totals, which keeps it a part of the overall figure.
    ~Stopwatch() {
        const std::int64_t spent = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                       std::chrono::steady_clock::now() - start_)
                                       .count();
        gNanoseconds += spent;
        if (connecting_) {
            gConnectNanoseconds += spent;
        }
    }
    Stopwatch(const Stopwatch&) = delete;
    Stopwatch& operator=(const Stopwatch&) = delete;

private:
    std::chrono::steady_clock::time_point start_;
    bool connecting_;
};

// One timed stand-in per client function: it keeps the client's own address and times each call.
template <auto Slot> struct Timed;

// Slot itself is the template argument, not just its type. commitTransaction and
// rollbackTransaction share one signature but still get separate wrappers, each with its own real
// address.
template <typename R, typename... A, R (KVA_ISC_CALL* FbClient::*Slot)(A...)> struct Timed<Slot> {
    static inline R(KVA_ISC_CALL* real)(A...) = nullptr;
    static inline bool connecting = false;
    static R KVA_ISC_CALL call(A... args) {
        // Destroyed after the real function has returned, so the whole call is counted.
        const Stopwatch stopwatch(connecting);
        return real(args...);
    }
    // connects: the function attaches or detaches (counted apart as well).
    static void route(FbClient& client, bool connects = false) {
        real = client.*Slot;
        connecting = connects;
        client.*Slot = &call;
    }
};

isc::StartTransaction gRealStart = nullptr;

// The data modules start each transaction on one database: its handle, the length of the
// transaction parameters and the parameters.
isc::Status timedStartTransaction(isc::Status* status, isc::Handle* transaction, short count, ...) {
    // A variadic call cannot be passed on as it stands, so the arguments are read and handed over
    // one by one. Callers must pass exactly these three after count, in this order.
    va_list rest;
    va_start(rest, count);
    isc::Handle* database = va_arg(rest, isc::Handle*);
    const int length = va_arg(rest, int);
    const char* parameters = va_arg(rest, const char*);
    va_end(rest);
    const Stopwatch stopwatch;
    return gRealStart(status, transaction, count, database, length, parameters);
}

template <auto... Slots> void routeAll(FbClient& client) {
    (Timed<Slots>::route(client), ...);
}

} // namespace

void timeClientCalls() {
    gWanted = true;
}

bool clientCallsTimed() {
    return gWanted;
}

double clientCallMilliseconds() {
    return static_cast<double>(gNanoseconds.load()) / 1e6;
}

double clientConnectMilliseconds() {
    return static_cast<double>(gConnectNanoseconds.load()) / 1e6;
}

void routeThroughTiming(FbClient& client) {
    Timed<&FbClient::attachDatabase>::route(client, true);
    Timed<&FbClient::detachDatabase>::route(client, true);
    routeAll<
        &FbClient::commitTransaction, &FbClient::rollbackTransaction, &FbClient::allocateStatement,
        &FbClient::prepare, &FbClient::describe, &FbClient::describeBind, &FbClient::execute2,
        &FbClient::fetch, &FbClient::freeStatement, &FbClient::sqlInfo, &FbClient::openBlob2,
        &FbClient::createBlob2, &FbClient::getSegment, &FbClient::putSegment, &FbClient::closeBlob>(
        client);
    // Handled apart from the others because its variadic type does not fit the pattern of Timed.
    gRealStart = client.startTransaction;
    client.startTransaction = &timedStartTransaction;
}

} // namespace kva::hostdb
