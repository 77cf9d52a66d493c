#pragma once
// Follows the markup of the bytes handed to the XML parser, one piece after the other, so that
// the reader can hold the parser to what the bytes really contain: how many elements were
// closed, and that every reference names something an XML document without a DTD can hold.
#include <cstddef>
#include <string>
#include <string_view>

namespace kva::platform::win32 {

class XmlMarkupLexer {
public:
    // Follows the next bytes of the document. Raises KvaError (German) on a reference that is
    // neither one of the five predefined entities nor a character reference, and on an
    // attribute value without quotes.
    void scan(std::string_view bytes);

    // End tags and self-closing tags complete so far.
    std::size_t closedElements() const { return closedElements_; }

    // False once a declaration such as <!DOCTYPE came by: the parser refuses those, and the
    // lexer does not follow their inner syntax.
    bool follows() const { return state_ != State::Declaration; }

    // Whether the bytes so far stop inside markup (a tag, comment, CDATA section, processing
    // instruction or reference): input that ends there was cut off.
    bool insideMarkup() const { return state_ != State::Content; }

private:
    enum class State {
        Content,
        TagOpen,
        StartTag,
        AttributeValue,
        EndTag,
        Bang,
        Comment,
        CData,
        Instruction,
        Reference,
        Declaration
    };

    void step(char c);
    void enter(State state);
    void startTag(char c);
    void startReference(State back);
    // Whether c ends the comment, CDATA section or processing instruction being read.
    bool closesSection(char c) const;
    void reference(char c);
    void bang(char c);
    [[noreturn]] void fail(const std::string& what) const;

    State state_ = State::Content;
    State afterReference_ = State::Content;
    std::string reference_;
    std::string bang_;
    char quote_ = 0;
    char last_ = 0;
    char beforeLast_ = 0;
    bool expectsValue_ = false;
    std::size_t closedElements_ = 0;
    std::size_t line_ = 1;
};

} // namespace kva::platform::win32
