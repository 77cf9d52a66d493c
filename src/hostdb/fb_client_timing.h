#pragma once
// The time spent inside the database client's calls, for the benchmark of the exports: switched
// on before the first connect of the process, every call of the client adds its time.
namespace kva::hostdb {

class FbClient;

// Takes effect for the process's client when that is loaded after this call.
void timeClientCalls();
bool clientCallsTimed();
// Milliseconds spent inside the client's calls since the timing was switched on.
double clientCallMilliseconds();
// The part of it spent attaching to and detaching from databases.
double clientConnectMilliseconds();
// Routes every call of client through the timing (FbClient::get() does this when asked to).
void routeThroughTiming(FbClient& client);

} // namespace kva::hostdb
