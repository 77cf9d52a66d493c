#pragma once
// Sits between the answer body and the XML reader and hands long runs of base64 text straight
// to the decoder, so that the XML parser sees only the markup around a large product and the
// text is copied at most once on its way from the transfer to the decoder: not at all from a
// body that lends its receive buffer (the decoder then works where the text arrived, on the
// reader's thread), once into pieces for the decoder's second thread from any other.
//
// The bypass follows the markup itself (tags, attribute values, comments, CDATA sections,
// processing instructions) and counts the start tags it passes on. A run is taken only when
// the reader armed it for exactly that start tag, and only the part up to the next "<" or "&":
// whatever follows reaches the parser as before, so entity references, child elements and a
// cut-off end are judged by the parser as for any other text.
#include <cstddef>
#include <string>

#include "ports/input_stream.h"

namespace kva::shop {

class Base64Sink;

class Base64RunBypass : public platform::InputStream {
public:
    explicit Base64RunBypass(platform::InputStream& body) : body_(body) {}

    std::size_t read(char* buffer, std::size_t size) override;
    std::size_t sizeHint() const override { return body_.sizeHint(); }
    // After a start tag followed by long text: the run goes to the sink only when the reader
    // arms it before its next read.
    bool pausedForReader() const override { return candidate_; }

    // The text right after start tag number ordinal (counted from 1 over the document) goes to
    // sink, while armed; nullptr disarms.
    void arm(Base64Sink* sink, std::size_t ordinal) {
        sink_ = sink;
        ordinal_ = ordinal;
    }

private:
    enum class State {
        Text,
        TagOpen,
        StartTag,
        OtherTag,
        Quote,
        Bang,
        Comment,
        CData,
        Instruction
    };

    bool fill();
    // Follows the markup over [from, limit); returns where the bytes for the parser end: at
    // limit, or right after a start tag followed by long text.
    std::size_t scan(std::size_t from, std::size_t limit);
    void step(char c);
    bool startsLongText(std::size_t from) const;
    // Hands the run at the current position to the sink, up to its end.
    void bypassRun();
    // Reads on past the buffer straight into the sink's buffers until the run or the input ends;
    // the bytes after the run are then the buffer.
    void bypassPieces();
    // The same for a body that lends its receive buffer: the run is decoded where it arrives.
    void bypassLent();

    platform::InputStream& body_;
    // Bytes not yet handed on start at begin_.
    std::string buffer_;
    std::size_t begin_ = 0;
    bool ended_ = false;

    State state_ = State::Text;
    State quoteReturn_ = State::StartTag;
    char quote_ = '"';
    char previous_ = '\0';
    std::string bang_;
    int match_ = 0;
    std::size_t starts_ = 0;
    // The position is the first byte of text after start tag number starts_.
    bool candidate_ = false;

    Base64Sink* sink_ = nullptr;
    std::size_t ordinal_ = 0;
};

} // namespace kva::shop
