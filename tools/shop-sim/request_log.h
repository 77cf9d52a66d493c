#pragma once
// Every request the simulator received, for tests that check what the library sent.
#include <cstddef>
#include <fstream>
#include <mutex>
#include <string>

#include <httplib.h>

#include "generated_files.h"

namespace shopsim {

class RequestLog {
public:
    // recordFile empty: kept in memory only.
    explicit RequestLog(const std::string& recordFile);
    // Each entry names the client's port, so that the entries of one TCP connection share it,
    // and the server's port (service or web port).
    void add(const httplib::Request& request, const std::string& operation);
    // Notes on each entry of server's requests the time from the request's routing to its
    // answer being ready ("answerMs", milliseconds); sending it is not included.
    void timeAnswers(httplib::Server& server);
    // All requests so far as a JSON array.
    std::string dump();

private:
    std::mutex mutex_;
    Json entries_ = Json::array();
    std::ofstream file_;
};

} // namespace shopsim
