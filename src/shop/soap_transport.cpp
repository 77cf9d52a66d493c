#include "shop/soap_transport.h"

#include <new>
#include <stdexcept>

#include "common/text.h"
#include "ports/http.h"
#include "settings/web_einstellungen.h"
#include "shop/WebShopAbrechnungWSService.h"
#include "shop/soap_reader.h"

namespace kva::shop {
namespace {

const char* const kOutOfMemoryText =
    "Für die Antwort des Shops reicht der Arbeitsspeicher nicht aus. Bitte schließen Sie andere "
    "Programme und versuchen Sie es erneut.";

// The reader's own text when it saw elements left open; otherwise the cut fell before the first
// element or after the last one.
std::string cutOffText(const std::string& readerText, const std::string& reason) {
    // rfind from position 0 tests for the prefix only. A text that already lists open elements
    // keeps them; any other is replaced by "keine".
    if (readerText.rfind(kNichtGeschlossen, 0) == 0) {
        return readerText + " (" + reason + ")";
    }
    return std::string(kNichtGeschlossen) + "keine (" + reason + ")";
}

} // namespace

std::string exchangeSuffix(const std::string& endpoint) {
    return " - URL:" + endpoint + " - SOAPAction:\"\"";
}

std::size_t TransportStream::read(char* buffer, std::size_t size) {
    return passFailures([&] { return body_.read(buffer, size); });
}

std::size_t TransportStream::lend(const platform::LentPieceTaker& take) {
    return passFailures([&] { return body_.lend(take); });
}

std::size_t TransportStream::passFailures(const std::function<std::size_t()>& read) {
    // After a cut the body is not touched again; further reads report the end of input.
    if (!cutOff_.empty()) {
        return 0;
    }
    try {
        return read();
    } catch (const platform::HttpCutOffError& e) {
        // The reason doubles as the flag for a cut, so it must not be empty.
        cutOff_ = e.what();
        return 0;
    } catch (const platform::HttpTooLargeError&) {
        // Rethrown without the suffix, which would mark it as a transport failure.
        throw;
    } catch (const KvaError& e) {
        throw TransportError(e.what() + suffix_);
    }
}

void readAnswer(TransportStream& body, const std::function<void()>& read) {
    try {
        read();
    } catch (const platform::HttpTooLargeError&) {
        throw;
    } catch (const KvaError& e) {
        // A body cut before its first element reads as no SOAP at all; the cut decides.
        if (!body.cutOff().empty()) {
            throw KvaError(cutOffText(e.what(), body.cutOff()));
        }
        throw;
    } catch (const std::bad_alloc&) {
        throw KvaError(kOutOfMemoryText);
    } catch (const std::length_error&) {
        // More than the address space can count (a 32-bit process).
        throw KvaError(kOutOfMemoryText);
    }
    // The parse can succeed although the body was cut, for instance after the last end tag; the
    // answer still counts as incomplete.
    if (!body.cutOff().empty()) {
        throw KvaError(cutOffText("", body.cutOff()));
    }
}
std::string readableShopText(const std::string& text) {
    // Counts code points, not bytes: 500 pass unchanged, 501 are cut to 500 and the marker is
    // added on top.
    if (text::codePointCount(text) <= kReadableShopTextLength) {
        return text;
    }
    return text::cutCodePoints(text, kReadableShopTextLength) + " … (gekürzt)";
}

HttpTransport::HttpTransport() : options(webHttpOptions("")) {}

HttpTransport::HttpTransport(platform::HttpOptions options) : options(std::move(options)) {}

HttpTransport::~HttpTransport() = default;

std::unique_ptr<platform::HttpResponse> HttpTransport::send(const platform::HttpRequest& request) {
    // The session is created by the first send and reused by later ones.
    if (!session_) {
        session_ = platform::createHttpSession();
    }
    return session_->send(request, options);
}

} // namespace kva::shop
