#pragma once
// Every request the simulator received, for tests that check what the library sent.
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
    // Returns the entry's number for noteAnswerTime. Each entry names the client's port, so
    // that the entries of one TCP connection share it.
    std::size_t add(const httplib::Request& request, const std::string& operation);
    // The time the simulator spent on the answer, in milliseconds.
    void noteAnswerTime(std::size_t entry, double milliseconds);
    // All requests so far as a JSON array.
    std::string dump();

private:
    std::mutex mutex_;
    Json entries_ = Json::array();
    std::ofstream file_;
};

} // namespace shopsim
