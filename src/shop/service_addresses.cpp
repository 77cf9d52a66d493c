#include "shop/service_addresses.h"

#include "settings/konfiguration.h"
#include "shop/shop_settings.h"

namespace kva::shop {

std::string shopBasisadresse() {
    return readKonfigurationswert("kva_url", "Url", kBuiltInBaseAddress);
}

std::string serviceDescriptionAddress() {
    return endpointAddress() + kWsdlSuffix;
}

std::string endpointAddress() {
    return shopBasisadresse() + kServicePath;
}

} // namespace kva::shop
