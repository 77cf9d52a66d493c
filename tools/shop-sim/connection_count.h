#pragma once
// Counts the TCP connections a server accepts, for benchmarks that check how many a call opens.
#include <atomic>
#include <cstddef>

#include <httplib.h>

namespace shopsim {

// Every connection the server accepts from now on adds one to count (which must outlive the
// server's listening).
void countConnections(httplib::Server& server, std::atomic<std::size_t>& count);

} // namespace shopsim
