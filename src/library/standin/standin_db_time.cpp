// Helpers of the Linux build for the benchmark of the exports: the time the calls spent inside
// the database client.
#include "hostdb/fb_client_timing.h"
#include "library/korvana_exports.h"

extern "C" {

// Switches the timing on; it counts from the first connect of the process after this call.
KVA_EXPORT void korvana_standin_time_database() {
    kva::hostdb::timeClientCalls();
}

// Milliseconds spent inside the database client's calls since the timing was switched on.
KVA_EXPORT double korvana_standin_database_ms() {
    return kva::hostdb::clientCallMilliseconds();
}

// The part of it spent attaching to and detaching from databases.
KVA_EXPORT double korvana_standin_database_connect_ms() {
    return kva::hostdb::clientConnectMilliseconds();
}

} // extern "C"
