#pragma once
// A cursor over the pull reader that knows which elements are open, so that an answer cut off
// in the middle is reported with the elements it left open, the same way on every target.
#include <cstdint>
#include <string>
#include <vector>

#include "ports/xml_reader.h"
#include "shop/byte_array.h"

namespace kva::shop {

// The start of the error of an answer that ends before its elements are closed.
inline constexpr const char* kNichtGeschlossen = "Die folgenden Tags wurden nicht geschlossen: ";

class Base64RunBypass;
class Base64Follower;

// The base64 text of every element of that name goes also to follower as it is decoded.
struct Base64Following {
    std::string element;
    Base64Follower* follower = nullptr;
};

class SoapReader {
public:
    // bypass, when given, is the stream under xml that can hand base64 text straight to the
    // decoder.
    // following, when given, names the elements whose decoded bytes are followed.
    explicit SoapReader(platform::XmlReader& xml, Base64RunBypass* bypass = nullptr,
                        const Base64Following* following = nullptr)
        : xml_(xml), bypass_(bypass), following_(following) {}

    // Moves to the next child element of the current element and opens it; false (and the
    // current element closed) when the current element ends. Text between elements is skipped.
    // At top level it moves to the document's root element.
    bool nextChild();
    // Local name and namespace of the element opened last.
    const std::string& name() const { return xml_.localName(); }
    const std::string& namespaceUri() const { return xml_.namespaceUri(); }
    // An attribute of the element opened last.
    bool attribute(const std::string& namespaceUri, const std::string& localName,
                   std::string& value) const {
        return xml_.attribute(namespaceUri, localName, value);
    }
    // Whether the element opened last carries xsi:nil="true".
    bool isNil() const;

    // The text of the current element up to its end; a child element is an error. Text beyond
    // maxBytes is read but not kept (cut at a character's start).
    std::string readText(std::size_t maxBytes = std::string::npos);
    // The text of the current element and all its descendants, up to its end.
    std::string readAllText();
    // Decodes the base64 text of the current element while it streams in.
    void readBase64(ByteArray& output);
    // Skips the rest of the current element.
    void skip();
    // Reads to the end of the document.
    void readToEnd();

    // Name of the element being read (for error texts).
    std::string currentName() const;

private:
    platform::XmlEvent advance();

    platform::XmlReader& xml_;
    Base64RunBypass* bypass_;
    const Base64Following* following_;
    std::vector<std::string> open_;
    // Start tags seen so far; the number of the element opened last.
    std::size_t starts_ = 0;
};

} // namespace kva::shop
