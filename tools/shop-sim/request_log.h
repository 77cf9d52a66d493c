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
    void add(const httplib::Request& request, const std::string& operation);
    // All requests so far as a JSON array.
    std::string dump();

private:
    std::mutex mutex_;
    Json entries_ = Json::array();
    std::ofstream file_;
};

} // namespace shopsim
