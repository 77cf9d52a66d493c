#include "request_log.h"

namespace shopsim {

RequestLog::RequestLog(const std::string& recordFile) {
    if (!recordFile.empty()) {
        file_.open(recordFile, std::ios::app);
    }
}

std::size_t RequestLog::add(const httplib::Request& request, const std::string& operation) {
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
    entry["soapAction"] =
        request.has_header("SOAPAction") ? Json(request.get_header_value("SOAPAction")) : Json();
    entry["operation"] = operation;
    entry["body"] = request.body;
    entry["clientPort"] = request.remote_port;
    std::lock_guard lock(mutex_);
    if (file_.is_open()) {
        file_ << entry.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
        file_.flush();
    }
    entries_.push_back(std::move(entry));
    return entries_.size() - 1;
}

void RequestLog::noteAnswerTime(std::size_t entry, double milliseconds) {
    std::lock_guard lock(mutex_);
    entries_[entry]["answerMs"] = milliseconds;
}

std::string RequestLog::dump() {
    std::lock_guard lock(mutex_);
    return entries_.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace shopsim
