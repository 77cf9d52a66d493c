#pragma once
// Streaming pull reader for XML. One implementation per target (libxml2, XmlLite) gives the same
// events for the same bytes. Long text arrives in several Text events. The reader reports the
// end of the input as End; it does not judge whether every element was closed (the caller keeps
// track, so a truncated document is detected the same way on both targets).
#include <memory>
#include <string>

#include "ports/input_stream.h"

namespace kva::platform {

enum class XmlEvent {
    StartElement, // localName/namespaceUri set; attributes readable; selfClosing tells <a/>
    EndElement,   // also sent right after a self-closing StartElement
    Text,         // a piece of character data (entities resolved, CDATA included)
    End           // no more input
};

class XmlReader {
public:
    virtual ~XmlReader() = default;
    // Advances to the next event; raises KvaError (German text) on malformed input. A DTD or an
    // entity declaration is refused as malformed.
    virtual XmlEvent next() = 0;
    virtual const std::string& localName() const = 0;
    virtual const std::string& namespaceUri() const = 0;
    // For Text: the piece of text (UTF-8).
    virtual const std::string& text() const = 0;
    // For Text: the piece, moved out where the reader can; text() is unspecified afterwards.
    virtual std::string takeText() { return text(); }
    // For StartElement: the attribute's value and whether it is present.
    virtual bool attribute(const std::string& namespaceUri, const std::string& localName,
                           std::string& value) const = 0;
    // The announced size of the whole input in bytes, 0 when unknown (see InputStream).
    virtual std::size_t inputSizeHint() const { return 0; }
};

std::unique_ptr<XmlReader> createXmlReader(InputStream& input);

} // namespace kva::platform
