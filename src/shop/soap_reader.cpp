#include "shop/soap_reader.h"

#include <algorithm>
#include <optional>

#include "common/error.h"
#include "shop/base64.h"
#include "shop/base64_background.h"
#include "shop/base64_run_bypass.h"
#include "shop/soap_transport.h"

namespace kva::shop {
namespace {

constexpr const char* kInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";

// A small array in a large answer gives back what it reserved beyond its bytes.
void releaseUnused(ByteArray& output) {
    // Slack of up to an eighth stays, as shrinking may copy the bytes: 800 bytes in a capacity of
    // 1000 shrink (200 is over 100), in 880 they do not (80).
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
        ++starts_;
        break;
    case platform::XmlEvent::EndElement:
        if (!open_.empty()) {
            open_.pop_back();
        }
        break;
    case platform::XmlEvent::End:
        // The names are joined from the outermost inwards, such as "Envelope, Body".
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

// The child opened before must already be consumed. Otherwise its own children are returned as
// siblings, and its end tag is taken for the end of the parent.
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
    // Taken before the loop, because advance() pushes a child's name before the error text is
    // built.
    std::string owner = currentName();
    for (;;) {
        switch (advance()) {
        case platform::XmlEvent::Text:
            if (text.size() < maxBytes) {
                std::size_t take = std::min(xml_.text().size(), maxBytes - text.size());
                // Steps back while the first byte left out is a UTF-8 continuation byte. With
                // "abc€" and a limit of 4, take goes from 4 to 3 and the whole "€" is dropped.
                while (take < xml_.text().size() && take > 0 &&
                       (static_cast<unsigned char>(xml_.text()[take]) & 0xC0) == 0x80) {
                    --take;
                }
                text.append(xml_.text(), 0, take);
            }
            break;
        case platform::XmlEvent::StartElement:
            throw KvaError("Das Element \"" + owner +
                           "\" der Antwort enthält das unerwartete Element \"" +
                           readableShopText(xml_.localName()) + "\".");
        case platform::XmlEvent::EndElement:
        case platform::XmlEvent::End:
            return text;
        }
    }
}

std::string SoapReader::readAllText() {
    std::string text;
    // Depth of the current element. Descendants only raise it, and the element's own end tag
    // brings it below level: entered at 3, the loop ends at 2. With nothing open, nothing is read.
    std::size_t level = open_.size();
    while (level > 0 && open_.size() >= level) {
        if (advance() == platform::XmlEvent::Text) {
            text += xml_.text();
        }
    }
    return text;
}

namespace {

// Arms the bypass for the element being read and disarms it again, also on an error.
class ArmedBypass {
public:
    ArmedBypass(Base64RunBypass* bypass, Base64Sink& sink, std::size_t ordinal) : bypass_(bypass) {
        if (bypass_ != nullptr) {
            bypass_->arm(&sink, ordinal);
        }
    }
    ~ArmedBypass() {
        if (bypass_ != nullptr) {
            bypass_->arm(nullptr, 0);
        }
    }
    ArmedBypass(const ArmedBypass&) = delete;
    ArmedBypass& operator=(const ArmedBypass&) = delete;

private:
    Base64RunBypass* bypass_;
};

} // namespace

void SoapReader::readBase64(ByteArray& output) {
    // What base64 text of the whole input could decode to: the most this array can hold.
    Base64Follower* follower =
        following_ != nullptr && following_->element == name() ? following_->follower : nullptr;
    Base64Decoder decoder(output, xml_.inputSizeHint() / 4 * 3, follower);
    Base64Sink sink(decoder);
    const ArmedBypass armed(bypass_, sink, starts_);
    std::string owner = currentName();
    for (;;) {
        switch (advance()) {
        case platform::XmlEvent::Text:
            sink.feed(std::string_view(xml_.text()));
            break;
        case platform::XmlEvent::StartElement:
            throw KvaError("Das Element \"" + owner +
                           "\" der Antwort enthält das unerwartete Element \"" +
                           readableShopText(xml_.localName()) + "\".");
        case platform::XmlEvent::EndElement:
        case platform::XmlEvent::End:
            sink.finish();
            releaseUnused(output);
            return;
        }
    }
}

void SoapReader::skip() {
    // Uses the same depth rule as readAllText().
    std::size_t level = open_.size();
    while (level > 0 && open_.size() >= level) {
        advance();
    }
}

void SoapReader::readToEnd() {
    // Ends normally only if every element was closed; otherwise advance() raises the error.
    while (advance() != platform::XmlEvent::End) {
    }
}

} // namespace kva::shop
