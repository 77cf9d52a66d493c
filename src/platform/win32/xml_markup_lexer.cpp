/*
 * Runs a state machine over the document one byte at a time, counting closed elements and lines.
 * scan passes each byte to step, which handles it or hands it to the method for the current
 * construct. The whole position lives in the members, so a piece may end anywhere, even inside a
 * reference, and the next call carries on from there. Errors leave through fail as a KvaError with
 * the current line, while a declaration stops the scan for good.
 */
#include "platform/win32/xml_markup_lexer.h"

#include <algorithm>
#include <array>

#include "common/error.h"

namespace kva::platform::win32 {
namespace {

// Longer than any reference a real document carries; keeps a runaway "&..." from piling up.
constexpr std::size_t kMaxReferenceLength = 64;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isDigits(std::string_view text, bool hex) {
    // The empty check matters because all_of is true for an empty range, which would let "&#;" and
    // "&#x;" pass.
    return !text.empty() && std::all_of(text.begin(), text.end(), [hex](char c) {
        const bool digit = c >= '0' && c <= '9';
        const bool hexLetter = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        return digit || (hex && hexLetter);
    });
}

bool isKnownReference(std::string_view name) {
    static constexpr std::array<std::string_view, 5> kPredefined = {"amp", "lt", "gt", "quot",
                                                                    "apos"};
    if (std::find(kPredefined.begin(), kPredefined.end(), name) != kPredefined.end()) {
        return true;
    }
    // Hexadecimal is tested before decimal: "#x41" is accepted here, whereas "#X41" falls through
    // to the decimal test and fails on the X.
    if (name.substr(0, 2) == "#x") {
        return isDigits(name.substr(2), true);
    }
    return name.substr(0, 1) == "#" && isDigits(name.substr(1), false);
}

bool isPrefixOf(std::string_view part, std::string_view whole) {
    return whole.substr(0, part.size()) == part;
}

} // namespace

void XmlMarkupLexer::scan(std::string_view bytes) {
    for (const char c : bytes) {
        // Declaration has no way out, so the counts of lines and closed elements stay frozen from
        // here on.
        if (state_ == State::Declaration) {
            return;
        }
        step(c);
        // Counted after step, so an error raised by the line break itself still names the line it
        // ends.
        if (c == '\n') {
            ++line_;
        }
    }
}

void XmlMarkupLexer::enter(State state) {
    state_ = state;
    // Forgetting the previous bytes keeps an opening from serving as its own end: in "<!-->" the
    // two dashes belong to the opening, so the '>' does not close the comment.
    last_ = 0;
    beforeLast_ = 0;
}

void XmlMarkupLexer::step(char c) {
    switch (state_) {
    case State::Content:
        if (c == '<') {
            enter(State::TagOpen);
        } else if (c == '&') {
            startReference(State::Content);
        }
        return;
    case State::TagOpen:
        if (c == '/') {
            enter(State::EndTag);
        } else if (c == '!') {
            bang_.clear();
            enter(State::Bang);
        } else if (c == '?') {
            enter(State::Instruction);
        } else {
            expectsValue_ = false;
            enter(State::StartTag);
            // This byte already belongs to the tag, so it must go through startTag rather than be
            // dropped.
            startTag(c);
        }
        return;
    case State::StartTag:
        startTag(c);
        return;
    case State::AttributeValue:
        if (c == quote_) {
            enter(State::StartTag);
        } else if (c == '&') {
            startReference(State::AttributeValue);
        }
        return;
    case State::EndTag:
        if (c == '>') {
            // Counted at the '>', so an end tag that is cut off does not count as a closed
            // element.
            ++closedElements_;
            enter(State::Content);
        }
        return;
    case State::Bang:
        bang(c);
        return;
    case State::Comment:
    case State::CData:
    case State::Instruction: {
        if (closesSection(c)) {
            enter(State::Content);
            return;
        }
        beforeLast_ = last_;
        last_ = c;
        return;
    }
    case State::Reference:
        reference(c);
        return;
    case State::Declaration:
        return;
    }
}

void XmlMarkupLexer::startReference(State back) {
    afterReference_ = back;
    reference_.clear();
    // Sets the state without enter, as reference does on the way back; quote_ is left alone so
    // that an attribute value can go on afterwards.
    state_ = State::Reference;
}

bool XmlMarkupLexer::closesSection(char c) const {
    if (c != '>') {
        return false;
    }
    switch (state_) {
    case State::Comment:
        // Any longer run of dashes works too, because only the two bytes before the '>' are
        // compared.
        return last_ == '-' && beforeLast_ == '-';
    case State::CData:
        return last_ == ']' && beforeLast_ == ']';
    default:
        return last_ == '?';
    }
}

void XmlMarkupLexer::startTag(char c) {
    // Set by '=' and kept over blanks, so the quote may follow after spaces or in the next piece.
    if (expectsValue_) {
        if (isBlank(c)) {
            return;
        }
        if (c != '"' && c != '\'') {
            fail("Der Wert eines Attributs steht nicht in Anführungszeichen.");
        }
        expectsValue_ = false;
        quote_ = c;
        enter(State::AttributeValue);
        return;
    }
    if (c == '=') {
        expectsValue_ = true;
    } else if (c == '"' || c == '\'') {
        quote_ = c;
        enter(State::AttributeValue);
        return;
    } else if (c == '>') {
        // Counts "<a/>" but not "<a b="x/">": bytes of a value do not come through here, and the
        // closing quote resets last_.
        if (last_ == '/') {
            ++closedElements_;
        }
        enter(State::Content);
        return;
    }
    last_ = c;
}

void XmlMarkupLexer::reference(char c) {
    if (c == ';') {
        if (!isKnownReference(reference_)) {
            fail("Die Entität \"&" + reference_ + ";\" ist nicht deklariert.");
        }
        state_ = afterReference_;
        return;
    }
    // These bytes cannot be part of a reference, so a bare "&" as in "a & b" fails at the blank
    // instead of collecting text up to some later ';'.
    const bool delimiter = isBlank(c) || c == '<' || c == '>' || c == '&' || c == '"' ||
                           c == '\'' || c == '=' || c == '/';
    if (delimiter || reference_.size() == kMaxReferenceLength) {
        fail("Das Zeichen \"&\" beginnt keinen gültigen Verweis.");
    }
    reference_ += c;
}

void XmlMarkupLexer::bang(char c) {
    static constexpr std::string_view kComment = "--";
    static constexpr std::string_view kCData = "[CDATA[";
    // Waits while the bytes can still become either opening: "-" is undecided and "--" starts a
    // comment, while the "D" of "<!DOCTYPE" fits neither and ends in Declaration. bang_ therefore
    // holds at most the seven bytes of "[CDATA[".
    bang_ += c;
    if (bang_ == kComment) {
        enter(State::Comment);
    } else if (bang_ == kCData) {
        enter(State::CData);
    } else if (!isPrefixOf(bang_, kComment) && !isPrefixOf(bang_, kCData)) {
        enter(State::Declaration);
    }
}

void XmlMarkupLexer::fail(const std::string& what) const {
    throw KvaError("Ungültiges XML in Zeile " + std::to_string(line_) + ": " + what);
}

} // namespace kva::platform::win32
