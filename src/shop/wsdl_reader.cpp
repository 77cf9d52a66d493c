/*
 * Finds a port's address by descending through definitions, service, port and address with nested
 * nextChild loops, skipping each element that does not match. readWsdlEndpoint drives this search,
 * rewords parse errors so that they mention the WSDL, and checks the address before handing it
 * out.
 */
#include "shop/wsdl_reader.h"

#include "common/error.h"
#include "common/text.h"
#include "shop/soap_reader.h"
#include "shop/soap_transport.h"

namespace kva::shop {
namespace {

constexpr const char* kWsdlNamespace = "http://schemas.xmlsoap.org/wsdl/";
constexpr const char* kSoapBindingNamespace = "http://schemas.xmlsoap.org/wsdl/soap/";

bool isNamed(const SoapReader& reader, const char* element, const std::string& name) {
    std::string value;
    return reader.name() == element && reader.namespaceUri() == kWsdlNamespace &&
           reader.attribute("", "name", value) && value == name;
}

// The location of the port's soap:address; empty when the port has none.
std::string portLocation(SoapReader& reader) {
    std::string location;
    while (reader.nextChild()) {
        std::string value;
        // The first address with a non-empty location wins; later children are still skipped one
        // by one until the port is exhausted.
        if (location.empty() && reader.name() == "address" &&
            reader.namespaceUri() == kSoapBindingNamespace &&
            reader.attribute("", "location", value)) {
            location = value;
        }
        reader.skip();
    }
    return location;
}

std::string findEndpoint(SoapReader& reader, const std::string& service, const std::string& port) {
    if (!reader.nextChild() || reader.name() != "definitions" ||
        reader.namespaceUri() != kWsdlNamespace) {
        throw KvaError("Die Dienstbeschreibung (WSDL) ist kein WSDL-Dokument.");
    }
    while (reader.nextChild()) {
        if (!isNamed(reader, "service", service)) {
            reader.skip();
            continue;
        }
        // If the service has no such port, the outer loop goes on with the elements after it.
        while (reader.nextChild()) {
            if (isNamed(reader, "port", port)) {
                return portLocation(reader);
            }
            reader.skip();
        }
    }
    return {};
}

} // namespace

std::string readWsdlEndpoint(platform::InputStream& input, const std::string& service,
                             const std::string& port) {
    std::string location;
    try {
        auto xml = platform::createXmlReader(input);
        SoapReader reader(*xml);
        location = findEndpoint(reader, service, port);
    } catch (const TransportError&) {
        // Keeps a transport failure's own type instead of rewording it as a faulty description.
        throw;
    } catch (const KvaError& e) {
        // Messages that already name the WSDL, such as the one from findEndpoint, pass unchanged;
        // others get the prefix, so callers can rely on the word.
        if (text::containsIgnoreCase(e.what(), "WSDL")) {
            throw;
        }
        throw KvaError(std::string("Die Dienstbeschreibung (WSDL) ist fehlerhaft: ") + e.what());
    }
    // Covers a missing service, a missing port and a port without a usable address alike.
    if (location.empty()) {
        throw KvaError("Die Dienstbeschreibung (WSDL) enthält keine Adresse für den Port " + port +
                       " des Dienstes " + service + ".");
    }
    // The endpoint receives the credentials; only web addresses are acceptable.
    if (!text::startsWith(text::toLowerAscii(location), "http://") &&
        !text::startsWith(text::toLowerAscii(location), "https://")) {
        throw KvaError("Die Dienstbeschreibung (WSDL) nennt keine gültige Adresse: " + location);
    }
    // Only the scheme check uses a lowercased copy; the address keeps its original spelling.
    return location;
}

} // namespace kva::shop
