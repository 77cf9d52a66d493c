#include "shop/soap_transport.h"

#include "common/web_einstellungen.h"
#include "shop/WebShopAbrechnungWSService.h"

namespace kva::shop {

std::string exchangeSuffix(const std::string& endpoint) {
    return " - URL:" + endpoint + " - SOAPAction:\"\"";
}

std::size_t TransportStream::read(char* buffer, std::size_t size) {
    try {
        return body_.read(buffer, size);
    } catch (const KvaError& e) {
        throw TransportError(e.what() + suffix_);
    }
}

HttpTransport::HttpTransport() : options(webHttpOptions("")) {}

std::unique_ptr<platform::HttpResponse> HttpTransport::send(const platform::HttpRequest& request) {
    return platform::httpSend(request, options);
}

} // namespace kva::shop
