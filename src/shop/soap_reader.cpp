#include "shop/soap_reader.h"

#include <algorithm>
#include <optional>

#include "common/error.h"
#include "shop/base64.h"
#include "shop/base64_background.h"

namespace kva::shop {
namespace {

constexpr const char* kInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";

// Text beyond this size is decoded on a second thread while the document is read on.
constexpr std::size_t kBackgroundFrom = 1024 * 1024;

// A byte array reserves at most this much ahead, whatever size the answer announces.
constexpr std::size_t kMaxReserve = 256 * 1024 * 1024;

// Room for what base64 text of the whole input could decode to, taken at once: growing step by
// step would copy a large product several times and touch about twice its memory.
void reserveForInput(std::vector<std::uint8_t>& output, std::size_t inputSize) {
    output.reserve(std::min(inputSize / 4 * 3, kMaxReserve));
}

// A small array in a large answer gives back what it reserved beyond its bytes.
void releaseUnused(std::vector<std::uint8_t>& output) {
    if (output.capacity() - output.size() > output.size() / 8) {
        output.shrink_to_fit();
    }
}

} // namespace

platform::XmlEvent SoapReader::advance() {
    auto event = xml_.next();
    switch (event) {
    case platform::XmlEvent::StartElement:
        open_.push_back(xml_.localName());
        break;
    case platform::XmlEvent::EndElement:
        if (!open_.empty()) {
            open_.pop_back();
        }
        break;
    case platform::XmlEvent::End:
        if (!open_.empty()) {
            std::string names;
            for (const auto& name : open_) {
                names += names.empty() ? name : ", " + name;
            }
            throw KvaError(kNichtGeschlossen + names);
        }
        break;
    case platform::XmlEvent::Text:
        break;
    }
    return event;
}

bool SoapReader::nextChild() {
    for (;;) {
        switch (advance()) {
        case platform::XmlEvent::StartElement:
            return true;
        case platform::XmlEvent::EndElement:
            return false;
        case platform::XmlEvent::End:
            return false;
        case platform::XmlEvent::Text:
            break;
        }
    }
}

bool SoapReader::isNil() const {
    std::string value;
    return xml_.attribute(kInstanceNamespace, "nil", value) && (value == "true" || value == "1");
}

std::string SoapReader::currentName() const {
    return open_.empty() ? std::string() : open_.back();
}

std::string SoapReader::readText(std::size_t maxBytes) {
    std::string text;
    std::string owner = currentName();
    for (;;) {
        switch (advance()) {
        case platform::XmlEvent::Text:
            if (text.size() < maxBytes) {
                std::size_t take = std::min(xml_.text().size(), maxBytes - text.size());
                while (take < xml_.text().size() && take > 0 &&
                       (static_cast<unsigned char>(xml_.text()[take]) & 0xC0) == 0x80) {
                    --take;
                }
                text.append(xml_.text(), 0, take);
            }
            break;
        case platform::XmlEvent::StartElement:
            throw KvaError("Das Element \"" + owner +
                           "\" der Antwort enthält das unerwartete Element \"" + xml_.localName() +
                           "\".");
        case platform::XmlEvent::EndElement:
        case platform::XmlEvent::End:
            return text;
        }
    }
}

std::string SoapReader::readAllText() {
    std::string text;
    std::size_t level = open_.size();
    while (level > 0 && open_.size() >= level) {
        if (advance() == platform::XmlEvent::Text) {
            text += xml_.text();
        }
    }
    return text;
}

void SoapReader::readBase64(std::vector<std::uint8_t>& output) {
    reserveForInput(output, xml_.inputSizeHint());
    Base64Decoder decoder(output);
    std::optional<Base64BackgroundDecoder> background;
    std::size_t received = 0;
    std::string owner = currentName();
    for (;;) {
        switch (advance()) {
        case platform::XmlEvent::Text:
            if (background) {
                background->feed(xml_.takeText());
                break;
            }
            decoder.feed(xml_.text());
            received += xml_.text().size();
            if (received >= kBackgroundFrom) {
                background.emplace(decoder);
            }
            break;
        case platform::XmlEvent::StartElement:
            throw KvaError("Das Element \"" + owner +
                           "\" der Antwort enthält das unerwartete Element \"" + xml_.localName() +
                           "\".");
        case platform::XmlEvent::EndElement:
        case platform::XmlEvent::End:
            if (background) {
                background->finish();
            } else {
                decoder.finish();
            }
            releaseUnused(output);
            return;
        }
    }
}

void SoapReader::skip() {
    std::size_t level = open_.size();
    while (level > 0 && open_.size() >= level) {
        advance();
    }
}

void SoapReader::readToEnd() {
    while (advance() != platform::XmlEvent::End) {
    }
}

} // namespace kva::shop
