// Pull reader on libxml2's SAX2 push parser: the input is fed piece by piece only while the
// caller asks for events, so a large document (base64 images of many MB) never sits in memory
// whole. Callbacks only queue events or record a failure; exceptions are raised after the C
// parser has returned.
#include <libxml/parser.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <exception>
#include <string>
#include <vector>

#include "common/error.h"
#include "platform/posix/libxml2_init.h"
#include "ports/xml_reader.h"

namespace kva::platform {
namespace {

constexpr std::size_t kFeedSize = 64 * 1024;
constexpr std::size_t kMaxTextPiece = 64 * 1024;

std::string toString(const xmlChar* text) {
    return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

std::string toString(const xmlChar* begin, const xmlChar* end) {
    return std::string(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin));
}

// Without entity substitution libxml2 hands an escaped "&" in an attribute value over as the
// character reference "&#38;"; every other reference is already resolved.
std::string decodeAmpersands(const std::string& value) {
    static const std::string reference = "&#38;";
    if (value.find(reference) == std::string::npos) {
        return value;
    }
    std::string result;
    result.reserve(value.size());
    for (std::size_t i = 0; i < value.size();) {
        if (value.compare(i, reference.size(), reference) == 0) {
            result += '&';
            i += reference.size();
            continue;
        }
        result += value[i++];
    }
    return result;
}

struct Attribute {
    std::string namespaceUri;
    std::string localName;
    std::string value;
};

struct Event {
    XmlEvent kind = XmlEvent::End;
    std::string localName;
    std::string namespaceUri;
    std::string text;
    std::vector<Attribute> attributes;
};

class Libxml2Reader : public XmlReader {
public:
    explicit Libxml2Reader(InputStream& input) : input_(input) {
        initializeLibxml2();
        xmlSAXHandler handler;
        std::memset(&handler, 0, sizeof handler);
        handler.initialized = XML_SAX2_MAGIC;
        handler.startElementNs = &Libxml2Reader::onStartElement;
        handler.endElementNs = &Libxml2Reader::onEndElement;
        handler.characters = &Libxml2Reader::onCharacters;
        handler.ignorableWhitespace = &Libxml2Reader::onCharacters;
        handler.cdataBlock = &Libxml2Reader::onCharacters;
        handler.internalSubset = &Libxml2Reader::onDoctype;
        handler.externalSubset = &Libxml2Reader::onDoctype;
        handler.entityDecl = &Libxml2Reader::onEntityDeclaration;
        handler.serror = &Libxml2Reader::onError;
        parser_ = xmlCreatePushParserCtxt(&handler, this, nullptr, 0, nullptr);
        if (parser_ == nullptr) {
            throw KvaError("Der XML-Parser konnte nicht angelegt werden.");
        }
        // No network access; entities are never substituted and DTDs are refused outright.
        xmlCtxtUseOptions(parser_, XML_PARSE_NONET);
    }

    ~Libxml2Reader() override { xmlFreeParserCtxt(parser_); }

    Libxml2Reader(const Libxml2Reader&) = delete;
    Libxml2Reader& operator=(const Libxml2Reader&) = delete;

    XmlEvent next() override {
        raiseFailure();
        while (events_.empty() && !finished_) {
            feed();
        }
        if (events_.empty()) {
            current_ = Event();
            return XmlEvent::End;
        }
        if (current_.kind == XmlEvent::Text) {
            spareText_ = std::move(current_.text);
        }
        current_ = std::move(events_.front());
        events_.pop_front();
        return current_.kind;
    }

    const std::string& localName() const override { return current_.localName; }
    const std::string& namespaceUri() const override { return current_.namespaceUri; }
    const std::string& text() const override { return current_.text; }
    std::string takeText() override { return std::move(current_.text); }

    bool attribute(const std::string& namespaceUri, const std::string& localName,
                   std::string& value) const override {
        for (const Attribute& candidate : current_.attributes) {
            if (candidate.localName == localName && candidate.namespaceUri == namespaceUri) {
                value = candidate.value;
                return true;
            }
        }
        return false;
    }

    std::size_t inputSizeHint() const override { return input_.sizeHint(); }

private:
    void feed() {
        const std::size_t count = input_.read(buffer_.data(), buffer_.size());
        inputEnded_ = count == 0;
        const std::size_t queued = events_.size();
        xmlParseChunk(parser_, buffer_.data(), static_cast<int>(count), inputEnded_ ? 1 : 0);
        if (inputEnded_) {
            dropTagsOfCutOffTail(queued);
        }
        raiseFailure();
        // Whatever the parser reports while closing a cut-off input is the cut itself; the
        // caller sees it as missing end tags.
        if (inputEnded_) {
            finished_ = true;
        }
    }

    // A failed document stays failed: every later call raises the same error.
    void raiseFailure() const {
        if (callbackFailure_) {
            std::rethrow_exception(callbackFailure_);
        }
        if (!failure_.empty()) {
            throw KvaError(failure_);
        }
    }

    // Every complete tag was parsed before the end of the input; tags the parser makes up from
    // an unfinished tail ("<Envel" read as element "Envel") must not reach the caller.
    void dropTagsOfCutOffTail(std::size_t firstNew) {
        const auto begin = events_.begin() + static_cast<std::ptrdiff_t>(firstNew);
        events_.erase(
            std::remove_if(begin, events_.end(),
                           [](const Event& event) { return event.kind != XmlEvent::Text; }),
            events_.end());
    }

    void stop(const std::string& message) {
        if (failure_.empty()) {
            failure_ = message;
        }
        xmlStopParser(parser_);
    }

    void fail(std::exception_ptr failure) {
        if (!callbackFailure_) {
            callbackFailure_ = failure;
        }
        xmlStopParser(parser_);
    }

    // A new text piece, in the buffer of the piece the caller is done with when there is one:
    // a large document then runs through the same memory instead of a new block per piece.
    void pushTextEvent() {
        events_.push_back(Event{XmlEvent::Text, {}, {}, std::move(spareText_), {}});
        spareText_ = std::string();
        events_.back().text.clear();
    }

    // Text is merged into pieces of at most kMaxTextPiece bytes, never cutting a UTF-8 sequence.
    void appendText(const char* data, std::size_t length) {
        while (length > 0) {
            if (events_.empty() || events_.back().kind != XmlEvent::Text) {
                pushTextEvent();
            }
            std::string& piece = events_.back().text;
            std::size_t take = std::min(length, kMaxTextPiece - piece.size());
            while (take > 0 && take < length &&
                   (static_cast<unsigned char>(data[take]) & 0xC0) == 0x80) {
                --take;
            }
            if (take == 0 && piece.empty()) {
                take = std::min(length, kMaxTextPiece);
            } else if (take == 0) {
                pushTextEvent();
                continue;
            }
            piece.append(data, take);
            data += take;
            length -= take;
        }
    }

    static Libxml2Reader& self(void* context) { return *static_cast<Libxml2Reader*>(context); }

    static void onStartElement(void* context, const xmlChar* localName, const xmlChar*,
                               const xmlChar* uri, int, const xmlChar**, int attributeCount, int,
                               const xmlChar** attributes) {
        Libxml2Reader& reader = self(context);
        try {
            Event event;
            event.kind = XmlEvent::StartElement;
            event.localName = toString(localName);
            event.namespaceUri = toString(uri);
            for (int i = 0; i < attributeCount; ++i) {
                const xmlChar** field = attributes + 5 * i;
                event.attributes.push_back({toString(field[2]), toString(field[0]),
                                            decodeAmpersands(toString(field[3], field[4]))});
            }
            reader.events_.push_back(std::move(event));
        } catch (...) {
            reader.fail(std::current_exception());
        }
    }

    static void onEndElement(void* context, const xmlChar* localName, const xmlChar*,
                             const xmlChar* uri) {
        Libxml2Reader& reader = self(context);
        try {
            reader.events_.push_back(
                Event{XmlEvent::EndElement, toString(localName), toString(uri), {}, {}});
        } catch (...) {
            reader.fail(std::current_exception());
        }
    }

    static void onCharacters(void* context, const xmlChar* data, int length) {
        Libxml2Reader& reader = self(context);
        try {
            reader.appendText(reinterpret_cast<const char*>(data),
                              static_cast<std::size_t>(length));
        } catch (...) {
            reader.fail(std::current_exception());
        }
    }

    static void onDoctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
        self(context).stop("Ungültiges XML: Eine Dokumenttypdefinition (DTD) ist nicht erlaubt.");
    }

    static void onEntityDeclaration(void* context, const xmlChar*, int, const xmlChar*,
                                    const xmlChar*, xmlChar*) {
        self(context).stop("Ungültiges XML: Entitätsdeklarationen sind nicht erlaubt.");
    }

    static void onError(void* context, xmlErrorPtr error) {
        Libxml2Reader& reader = self(context);
        if (error == nullptr || error->level < XML_ERR_ERROR || reader.inputEnded_) {
            return;
        }
        try {
            std::string message = error->message == nullptr ? "unbekannter Fehler" : error->message;
            while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
                message.pop_back();
            }
            reader.stop("Ungültiges XML in Zeile " + std::to_string(error->line) + ": " + message);
        } catch (...) {
            reader.fail(std::current_exception());
        }
    }

    InputStream& input_;
    xmlParserCtxtPtr parser_ = nullptr;
    std::vector<char> buffer_ = std::vector<char>(kFeedSize);
    std::deque<Event> events_;
    Event current_;
    std::string spareText_;
    std::string failure_;
    std::exception_ptr callbackFailure_;
    bool inputEnded_ = false;
    bool finished_ = false;
};

} // namespace

std::unique_ptr<XmlReader> createXmlReader(InputStream& input) {
    return std::make_unique<Libxml2Reader>(input);
}

} // namespace kva::platform
