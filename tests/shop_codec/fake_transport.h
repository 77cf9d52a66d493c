#pragma once
// A transport that records what the proxy sends and plays back prepared answers.
#include <deque>
#include <string>
#include <vector>

#include "shop/WebShopAbrechnungWSService.h"

namespace kva::shop::test {

struct CannedAnswer {
    int status = 200;
    std::string contentType = "text/xml; charset=utf-8";
    std::string body;
    // Bytes handed out per read (small values split the text into many pieces).
    std::size_t chunk = 4096;
    // Raised by send instead of answering, when not empty.
    std::string failure;
    // How the body ends once handed out: regularly, cut off at the HTTP level (this text), past
    // the size limit (this text), or with the process out of memory.
    std::string cutOff;
    std::string tooLarge;
    bool outOfMemory = false;
    // Whether the body lends its pieces (as the Linux transfer does) instead of copying them.
    bool lends = false;
};

class FakeTransport : public HttpTransport {
public:
    FakeTransport() : HttpTransport(platform::HttpOptions{}) {}
    std::unique_ptr<platform::HttpResponse> send(const platform::HttpRequest& request) override;

    std::deque<CannedAnswer> answers;
    std::vector<platform::HttpRequest> requests;
};

// A SOAP envelope around the body's content.
std::string envelope(const std::string& bodyContent);
// The envelope of operation's response with the given content of its response element.
std::string response(const std::string& operation, const std::string& content);
// The part of a request body between the operation's start and end tags.
std::string parameters(const std::string& requestBody, const std::string& operation);

// A proxy bound to the endpoint "http://shop.test/ep" over transport.
std::unique_ptr<WebShopAbrechnungWS> proxyOver(std::shared_ptr<FakeTransport> transport);

} // namespace kva::shop::test
