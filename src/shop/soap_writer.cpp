/*
 * Builds a SOAP request in one growing string: the constructor writes the opening tags down to the
 * operation element, the element methods append inside it, and finish closes what the constructor
 * opened. Text and the target namespace pass through appendEscaped, which decodes, checks and
 * escapes them, while element names are written as given. Nesting is not tracked, so the caller
 * must pair each begin with its end. A refused text throws KvaError after part of the output has
 * been appended.
 */
#include "shop/soap_writer.h"

#include <cstdint>

#include "common/error.h"

namespace kva::shop {
namespace {

constexpr const char* kEnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr const char* kInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";

[[noreturn]] void refuse(std::uint32_t codePoint) {
    throw KvaError("Der Text enthält das Zeichen mit dem Code " + std::to_string(codePoint) +
                   ", das nicht an den Shop übertragen werden kann.");
}

[[noreturn]] void refuseEncoding() {
    throw KvaError(
        "Der Text ist kein gültiges UTF-8 und kann nicht an den Shop übertragen werden.");
}

// Length of the UTF-8 sequence at text[i] and its code point; refuses broken sequences.
std::size_t decode(std::string_view text, std::size_t i, std::uint32_t& codePoint) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
        codePoint = byte;
        return 1;
    }
    // The lead byte gives the length: 0xE2 means 3, while a stray continuation byte such as 0x82
    // gives 0 and is refused. The bounds check has to come before the loop reads text[i + k].
    std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
    if (length == 0 || byte >= 0xF8 || i + length > text.size()) {
        refuseEncoding();
    }
    // Keeps the payload bits of the lead byte. For E2 82 AC the mask is 0x0F, and the value grows
    // from 0x2 over 0x82 to 0x20AC.
    codePoint = byte & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            refuseEncoding();
        }
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // Indexed by length: the smallest code point that needs that many bytes. C0 AF decodes to
    // 0x2F, below 0x80, and is refused as overlong.
    static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < kSmallest[length] || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        refuseEncoding();
    }
    return length;
}

bool allowedInXml(std::uint32_t c) {
    if (c < 0x20) {
        return c == '\t' || c == '\n' || c == '\r';
    }
    return c != 0xFFFE && c != 0xFFFF;
}

} // namespace

SoapWriter::SoapWriter(std::string_view operation, std::string_view targetNamespace)
    : operation_(operation) {
    out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    out_ += "<soap:Envelope xmlns:soap=\"";
    out_ += kEnvelopeNamespace;
    out_ += "\" xmlns:xsi=\"";
    out_ += kInstanceNamespace;
    out_ += "\"><soap:Body><tns:";
    out_ += operation;
    out_ += " xmlns:tns=\"";
    appendEscaped(targetNamespace);
    out_ += "\">";
}

void SoapWriter::begin(std::string_view name) {
    out_ += '<';
    out_ += name;
    out_ += '>';
}

void SoapWriter::end(std::string_view name) {
    out_ += "</";
    out_ += name;
    out_ += '>';
}

void SoapWriter::element(std::string_view name, std::string_view text) {
    begin(name);
    appendEscaped(text);
    end(name);
}

void SoapWriter::nilElement(std::string_view name) {
    out_ += '<';
    out_ += name;
    out_ += " xsi:nil=\"true\"/>";
}

std::string SoapWriter::finish() {
    out_ += "</tns:";
    out_ += operation_;
    out_ += "></soap:Body></soap:Envelope>";
    // out_ is a member, so it would be copied without the move; the writer is spent afterwards.
    return std::move(out_);
}

void SoapWriter::appendEscaped(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t c = 0;
        std::size_t length = decode(text, i, c);
        if (!allowedInXml(c)) {
            refuse(c);
        }
        switch (c) {
        case '&':
            out_ += "&amp;";
            break;
        case '<':
            out_ += "&lt;";
            break;
        case '>':
            out_ += "&gt;";
            break;
        case '"':
            out_ += "&quot;";
            break;
        // A literal CR would become LF on the way through the shop's parser.
        case '\r':
            out_ += "&#13;";
            break;
        default:
            // Copies the original bytes of the whole sequence, since c holds the decoded code
            // point and not its UTF-8 form.
            out_.append(text.substr(i, length));
        }
        i += length;
    }
}

} // namespace kva::shop
