// Finding the endpoint in the shop's service description.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/error.h"
#include "ports/memory_stream.h"
#include "shop/wsdl_reader.h"

namespace kva::shop {
namespace {

// Reads the shop's endpoint address out of WSDL texts built here and checks both the right choice
// and the failures. wsdl() supplies the frame with the namespaces, service() one entry to put
// inside it, and endpointOf() runs the reader over the result with fixed service and port names.
// The output of service() uses the soap prefix that wsdl() declares, so it has to be wrapped
// before it is parsed.
std::string wsdl(const std::string& services) {
    return "<?xml version=\"1.0\"?><definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" "
           "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" name=\"x\">"
           "<types><xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/></types>" +
           services + "</definitions>";
}

std::string service(const std::string& name, const std::string& port, const std::string& location) {
    return "<service name=\"" + name + "\"><port name=\"" + port +
           "\" binding=\"tns:b\"><soap:address location=\"" + location + "\"/></port></service>";
}

std::string endpointOf(const std::string& document) {
    platform::MemoryInputStream input(document);
    return readWsdlEndpoint(input, "WebShopAbrechnungWSService", "WebShopAbrechnungWSPort");
}

TEST(WsdlTest, FindsTheNamedPortOfTheNamedService) {
    // Two decoys stand before the right address: another service with the same port name, and
    // another port in the right service. Both names have to match, so taking the first address
    // found would fail.
    auto document = wsdl(service("Anderer", "WebShopAbrechnungWSPort", "http://falsch/") +
                         "<service name=\"WebShopAbrechnungWSService\"><port name=\"Nebenport\">"
                         "<soap:address location=\"http://neben/\"/></port>"
                         "<port name=\"WebShopAbrechnungWSPort\"><soap:address "
                         "location=\"https://shop.example:8443/QZ/ep\"/></port></service>");
    EXPECT_EQ(endpointOf(document), "https://shop.example:8443/QZ/ep");
}

TEST(WsdlTest, FailuresNameTheServiceDescription) {
    // The file address is well placed but has a scheme that is not accepted. The cut at 200
    // characters falls inside the end tag of types, before the service begins.
    for (const std::string& document :
         {wsdl(""), wsdl(service("WebShopAbrechnungWSService", "AndererPort", "http://x/")),
          wsdl(service("WebShopAbrechnungWSService", "WebShopAbrechnungWSPort", "file:///etc/x")),
          wsdl("<service name=\"WebShopAbrechnungWSService\"><port "
               "name=\"WebShopAbrechnungWSPort\"/></service>"),
          std::string("<html><body>Wartung</body></html>"), std::string("<definitions"),
          wsdl(service("WebShopAbrechnungWSService", "WebShopAbrechnungWSPort", "http://x/"))
              .substr(0, 200)}) {
        try {
            endpointOf(document);
            // Reached when the reader returned an address instead of raising an error.
            ADD_FAILURE() << document;
        } catch (const KvaError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr("WSDL")) << document;
        }
    }
}

} // namespace
} // namespace kva::shop
