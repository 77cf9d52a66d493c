/*
 * Plays the shop's side of an exchange from memory: send records the request, takes the next
 * prepared answer off the queue and either throws its failure or returns a response that hands out
 * the body in pieces. The response gives its pieces by copy (read) or as views (lend); both
 * advance the same position and finish in the same configured ending. The free functions build the
 * SOAP text of answers and cut an operation's parameters out of a recorded request. An answer must
 * be queued before the call that uses it, and answers are used up in the order they were queued.
 */
#include "fake_transport.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

#include "common/error.h"

namespace kva::shop::test {
namespace {

class CannedResponse : public platform::HttpResponse {
public:
    explicit CannedResponse(CannedAnswer answer) : answer_(std::move(answer)) {}
    int status() const override { return answer_.status; }
    std::string header(const std::string& name) const override {
        return name == "Content-Type" ? answer_.contentType : std::string();
    }
    std::size_t read(char* buffer, std::size_t size) override {
        // The smallest of buffer, chunk and rest decides. With chunk 7, a body of 10 bytes and a
        // large buffer, the calls give 7, then 3, then 0.
        std::size_t count = std::min({size, answer_.chunk, answer_.body.size() - position_});
        // Nothing left to hand out: raiseEnd throws if a faulty ending is set, otherwise the 0
        // returned below is the regular end.
        if (count == 0) {
            raiseEnd();
        }
        std::memcpy(buffer, answer_.body.data() + position_, count);
        position_ += count;
        return count;
    }
    bool lends() const override { return answer_.lends; }
    // Up to three pieces of the chunk size at a time, as a transfer hands over what arrived.
    std::size_t lend(const platform::LentPieceTaker& take) override {
        std::size_t lent = 0;
        for (int piece = 0; piece < 3 && position_ < answer_.body.size(); ++piece) {
            const std::size_t count = std::min(answer_.chunk, answer_.body.size() - position_);
            // A view into the body held by this response, not a copy, so it must not be used after
            // the response is gone.
            const std::string_view lentPiece(answer_.body.data() + position_, count);
            // Counted before take is asked, so a piece on which take returns false is still
            // consumed and is not offered again.
            position_ += count;
            lent += count;
            if (!take(lentPiece)) {
                break;
            }
        }
        // The ending waits for a call that lent nothing, so bytes handed over in this call are
        // reported before an error is raised.
        if (lent == 0) {
            raiseEnd();
        }
        return lent;
    }

private:
    // How the body ends once handed out.
    void raiseEnd() const {
        // The first ending that is set wins; with none set the function returns and the body ends
        // regularly.
        if (!answer_.cutOff.empty()) {
            throw platform::HttpCutOffError(answer_.cutOff);
        }
        if (!answer_.tooLarge.empty()) {
            throw platform::HttpTooLargeError(answer_.tooLarge);
        }
        if (answer_.outOfMemory) {
            throw std::bad_alloc();
        }
    }

    CannedAnswer answer_;
    std::size_t position_ = 0;
};

} // namespace

std::unique_ptr<platform::HttpResponse> FakeTransport::send(const platform::HttpRequest& request) {
    // Recorded before anything can throw, so a failed exchange shows up in requests too.
    requests.push_back(request);
    if (answers.empty()) {
        throw KvaError("Keine Antwort vorbereitet");
    }
    CannedAnswer answer = std::move(answers.front());
    // Removed before the failure is looked at, so a failing answer is used up like any other and
    // the next call gets the one behind it.
    answers.pop_front();
    if (!answer.failure.empty()) {
        throw KvaError(answer.failure);
    }
    return std::make_unique<CannedResponse>(std::move(answer));
}

std::string envelope(const std::string& bodyContent) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>" +
           bodyContent + "</S:Body></S:Envelope>";
}

std::string response(const std::string& operation, const std::string& content) {
    return envelope("<ns2:" + operation + "Response xmlns:ns2=\"http://ws.korvana.example/\">" +
                    content + "</ns2:" + operation + "Response>");
}

std::string parameters(const std::string& requestBody, const std::string& operation) {
    std::string open = "<tns:" + operation + " xmlns:tns=\"http://ws.korvana.example/\">";
    std::string close = "</tns:" + operation + ">";
    auto begin = requestBody.find(open);
    auto end = requestBody.find(close);
    if (begin == std::string::npos || end == std::string::npos) {
        // A text no real parameters can equal, so a comparison in a test fails with a readable
        // hint instead of an exception from substr.
        return "<no operation element>";
    }
    return requestBody.substr(begin + open.size(), end - begin - open.size());
}

std::unique_ptr<WebShopAbrechnungWS> proxyOver(std::shared_ptr<FakeTransport> transport) {
    return CreateWebShopProxy(false, "http://shop.test/ep", std::move(transport));
}

} // namespace kva::shop::test
