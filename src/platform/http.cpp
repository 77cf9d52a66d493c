// What both implementations of the Http port share.
#include "ports/http.h"

namespace kva::platform {
namespace {

// A response that keeps the session of its one exchange alive.
class SoleExchange : public HttpResponse {
public:
    // send runs inside the constructor, so an error it raises leaves no object behind and the
    // session is destroyed on the way out.
    SoleExchange(std::unique_ptr<HttpSession> session, const HttpRequest& request,
                 const HttpOptions& options)
        : session_(std::move(session)), response_(session_->send(request, options)) {}

    int status() const override { return response_->status(); }
    std::string header(const std::string& name) const override { return response_->header(name); }
    std::size_t read(char* buffer, std::size_t size) override {
        return response_->read(buffer, size);
    }
    std::size_t sizeHint() const override { return response_->sizeHint(); }

private:
    // Must stay declared before response_: members are built in this order and destroyed in
    // reverse, so the response is gone before the session whose connection it uses.
    std::unique_ptr<HttpSession> session_;
    std::unique_ptr<HttpResponse> response_;
};

} // namespace

std::unique_ptr<HttpResponse> httpSend(const HttpRequest& request, const HttpOptions& options) {
    return std::make_unique<SoleExchange>(createHttpSession(), request, options);
}

std::string tooLargeText(std::size_t maxBodyBytes) {
    // Whole MB of 1048576 bytes, rounded down: 67108864 gives "64".
    return "Die Antwort des Servers ist größer als die erlaubten " +
           std::to_string(maxBodyBytes / (1024 * 1024)) + " MB und wurde abgelehnt.";
}

} // namespace kva::platform
