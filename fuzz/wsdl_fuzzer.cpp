// libFuzzer target: arbitrary bytes as the shop's service description.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/error.h"
#include "ports/memory_stream.h"
#include "shop/wsdl_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kva::platform::MemoryInputStream input(std::string(reinterpret_cast<const char*>(data), size));
    try {
        kva::shop::readWsdlEndpoint(input, "WebShopAbrechnungWSService", "WebShopAbrechnungWSPort");
    } catch (const kva::KvaError&) {
        // Refusing bad input with the application's error is the expected outcome.
    }
    return 0;
}
