#include "shop/soap_response.h"

#include "common/error.h"
#include "ports/http.h"
#include "shop/base64_run_bypass.h"
#include "shop/soap_transport.h"

namespace kva::shop {
namespace {

constexpr const char* kEnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";

// The shop did not answer the call (an error page, a proxy's page): a transport failure.
[[noreturn]] void notSoap(const AnswerInfo& info) {
    throw TransportError("Die Antwort des Shops ist keine SOAP-Nachricht (HTTP-Status " +
                         std::to_string(info.httpStatus) + ", Inhaltstyp \"" +
                         readableShopText(info.contentType) + "\")" + info.suffix);
}

bool opensEnvelope(SoapReader& reader, const AnswerInfo& info) {
    try {
        return reader.nextChild() && reader.name() == "Envelope" &&
               reader.namespaceUri() == kEnvelopeNamespace;
    } catch (const TransportError&) {
        throw;
    } catch (const platform::HttpTooLargeError&) {
        throw;
    } catch (const KvaError&) {
        // Not XML at all (an HTML page, garbage).
        notSoap(info);
    }
}

// Enough bytes for the readable length in any script, and one character more to tell that the
// text was longer.
constexpr std::size_t kFaultTextBytes = (kReadableShopTextLength + 1) * 4;

[[noreturn]] void raiseFault(SoapReader& reader) {
    std::string faultString;
    std::string faultCode;
    while (reader.nextChild()) {
        if (reader.name() == "faultstring") {
            faultString = reader.readText(kFaultTextBytes);
        } else if (reader.name() == "faultcode") {
            faultCode = reader.readText(kFaultTextBytes);
        } else {
            reader.skip();
        }
    }
    throw KvaError(
        readableShopText(!faultString.empty() ? faultString : "SOAP-Fehler " + faultCode));
}

// True when the operation's response element was read.
bool readBody(SoapReader& reader, const std::string& responseName,
              const std::function<void(SoapReader&)>& readResponse) {
    bool found = false;
    while (reader.nextChild()) {
        if (reader.name() == "Fault" && reader.namespaceUri() == kEnvelopeNamespace) {
            raiseFault(reader);
        }
        if (!found && reader.name() == responseName) {
            readResponse(reader);
            found = true;
            continue;
        }
        reader.skip();
    }
    return found;
}

} // namespace

void readSoapResponse(platform::InputStream& body, const std::string& operation,
                      const AnswerInfo& info, const std::function<void(SoapReader&)>& readResponse,
                      const Base64Following* following) {
    Base64RunBypass bypass(body);
    std::unique_ptr<platform::XmlReader> xml;
    try {
        xml = platform::createXmlReader(bypass);
    } catch (const TransportError&) {
        throw;
    } catch (const platform::HttpTooLargeError&) {
        throw;
    } catch (const KvaError&) {
        notSoap(info);
    }
    SoapReader reader(*xml, &bypass, following);
    if (!opensEnvelope(reader, info)) {
        notSoap(info);
    }
    std::string responseName = operation + "Response";
    bool found = false;
    while (reader.nextChild()) {
        if (reader.name() == "Body" && reader.namespaceUri() == kEnvelopeNamespace) {
            found = readBody(reader, responseName, readResponse) || found;
            continue;
        }
        reader.skip();
    }
    // Whatever follows must still be complete: a cut-off answer reports its open elements.
    reader.readToEnd();
    if (!found) {
        throw KvaError("Die Antwort des Shops enthält kein Element \"" + responseName +
                       "\" (HTTP-Status " + std::to_string(info.httpStatus) + ").");
    }
}

} // namespace kva::shop
