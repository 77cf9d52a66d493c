#include "shop/soap_transport.h"

#include "common/konfiguration.h"
#include "common/locale.h"
#include "shop/WebShopAbrechnungWSService.h"
#include "shop/shop_settings.h"

namespace kva::shop {
namespace {

int configuredTimeout(const char* key, int defaultMs) {
    auto value = parseInt32(readKonfigurationswert("kva_timeout", key, ""));
    return value && *value > 0 ? *value : defaultMs;
}

} // namespace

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

HttpTransport::HttpTransport() {
    options.connectTimeoutMs = configuredTimeout("Verbindung", kDefaultConnectTimeoutMs);
    options.receiveTimeoutMs = configuredTimeout("Empfang", kDefaultReceiveTimeoutMs);
}

std::unique_ptr<platform::HttpResponse> HttpTransport::send(const platform::HttpRequest& request) {
    return platform::httpSend(request, options);
}

} // namespace kva::shop
