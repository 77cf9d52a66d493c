/*
 * Records requests as JSON, in memory and optionally in a file, and adds the time each answer
 * took. The pre-routing handler starts the clock, add stores the entry and leaves its index in a
 * thread-local, and the post-routing handler uses that index to find the entry again. This works
 * only while all three run on the same thread for one request. The mutex guards the array and the
 * file.
 */
#include "request_log.h"

#include <chrono>
#include <limits>

namespace shopsim {
namespace {

constexpr std::size_t kNoEntry = std::numeric_limits<std::size_t>::max();

// A server answers each request on one worker thread from routing to the answer.
thread_local std::chrono::steady_clock::time_point tRoutingStart;
// Stays valid as an index because entries are only appended.
thread_local std::size_t tEntry = kNoEntry;

} // namespace

RequestLog::RequestLog(const std::string& recordFile) {
    if (!recordFile.empty()) {
        file_.open(recordFile, std::ios::app);
    }
}

void RequestLog::add(const httplib::Request& request, const std::string& operation) {
    Json entry;
    entry["method"] = request.method;
    entry["path"] = request.path;
    entry["target"] = request.target;
    // A request line with a full address is what a client sends to a forward proxy.
    entry["absoluteUri"] = request.target.rfind("http://", 0) == 0;
    Json headers = Json::object();
    for (const auto& [name, value] : request.headers) {
        headers[name] = value;
    }
    entry["headers"] = headers;
    // A missing header becomes null, which keeps it distinct from a header sent with an empty
    // value.
    entry["soapAction"] =
        request.has_header("SOAPAction") ? Json(request.get_header_value("SOAPAction")) : Json();
    entry["operation"] = operation;
    entry["body"] = request.body;
    entry["clientPort"] = request.remote_port;
    entry["serverPort"] = request.local_port;
    std::lock_guard lock(mutex_);
    if (file_.is_open()) {
        // One object per line, since dump escapes line breaks inside strings. The replace handler
        // substitutes invalid UTF-8, where the default would throw. The line is written before
        // answerMs is known, so the file does not contain it.
        file_ << entry.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
        file_.flush();
    }
    entries_.push_back(std::move(entry));
    tEntry = entries_.size() - 1;
}

void RequestLog::timeAnswers(httplib::Server& server) {
    server.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        tRoutingStart = std::chrono::steady_clock::now();
        // Worker threads serve many requests; without this reset, a request that is never added
        // would overwrite the time of an earlier one.
        tEntry = kNoEntry;
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.set_post_routing_handler([this](const httplib::Request&, httplib::Response&) {
        if (tEntry == kNoEntry) {
            return;
        }
        const double milliseconds = std::chrono::duration<double, std::milli>(
                                        std::chrono::steady_clock::now() - tRoutingStart)
                                        .count();
        std::lock_guard lock(mutex_);
        entries_[tEntry]["answerMs"] = milliseconds;
    });
}

std::string RequestLog::dump() {
    std::lock_guard lock(mutex_);
    return entries_.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace shopsim
