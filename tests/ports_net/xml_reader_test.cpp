// Contract of the XmlReader port: the same bytes give the same events on every target.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/error.h"
#include "ports/memory_stream.h"
#include "ports/xml_reader.h"
#include "runs_under_wine.h"

namespace kva::platform {
namespace {

// Hands out at most chunkSize bytes per read, to show that event boundaries do not depend on
// how the bytes arrive.
class ChunkedStream : public InputStream {
public:
    // chunkSize must be at least 1: with 0 the first read would return 0, which is also how this
    // stream signals its end.
    ChunkedStream(std::string data, std::size_t chunkSize)
        : data_(std::move(data)), chunkSize_(chunkSize) {}

    std::size_t read(char* buffer, std::size_t size) override {
        // The smallest of buffer space, chunk size and remaining bytes wins: 12 bytes with a chunk
        // size of 5 arrive as 5, 5, 2 and then 0. position_ never passes data_.size(), so the
        // unsigned subtraction cannot wrap.
        const std::size_t count = std::min({size, chunkSize_, data_.size() - position_});
        std::copy_n(data_.data() + position_, count, buffer);
        position_ += count;
        return count;
    }

private:
    std::string data_;
    std::size_t chunkSize_;
    std::size_t position_ = 0;
};

// One reader event copied into plain values, so that a sequence can be kept and compared after the
// reader has moved on. Names are filled for element events and text for Text events; the other
// fields stay empty, so the default comparison works for all kinds.
struct Token {
    XmlEvent kind;
    std::string namespaceUri;
    std::string name;
    std::string text;

    bool operator==(const Token&) const = default;
};

// Writes events in the notation of the expected strings below: the namespace stands in braces
// before the name, text in square brackets, End as a dollar sign. An element without a namespace
// keeps its empty braces, so a wrongly added namespace shows up in the comparison.
std::string describe(const std::vector<Token>& tokens) {
    std::string result;
    for (const Token& token : tokens) {
        switch (token.kind) {
        case XmlEvent::StartElement:
            result += "<{" + token.namespaceUri + "}" + token.name + ">";
            break;
        case XmlEvent::EndElement:
            result += "</{" + token.namespaceUri + "}" + token.name + ">";
            break;
        case XmlEvent::Text:
            result += "[" + token.text + "]";
            break;
        case XmlEvent::End:
            result += "$";
            break;
        }
    }
    return result;
}

// Every event up to and including End; consecutive Text pieces are merged, as callers do.
std::vector<Token> readAll(XmlReader& reader) {
    std::vector<Token> tokens;
    for (;;) {
        const XmlEvent event = reader.next();
        // Just the directly preceding token is extended, so text on both sides of an element stays
        // two tokens. Without merging, "hi" delivered as "h" and "i" would be described as [h][i],
        // and the result would depend on the chunk size.
        if (event == XmlEvent::Text && !tokens.empty() && tokens.back().kind == XmlEvent::Text) {
            tokens.back().text += reader.text();
            continue;
        }
        Token token{event, {}, {}, {}};
        if (event == XmlEvent::StartElement || event == XmlEvent::EndElement) {
            token.namespaceUri = reader.namespaceUri();
            token.name = reader.localName();
        }
        if (event == XmlEvent::Text) {
            token.text = reader.text();
        }
        // End is stored as a token as well, so the result is never empty and a comparison also
        // covers how the document finished.
        tokens.push_back(token);
        if (event == XmlEvent::End) {
            return tokens;
        }
    }
}

// The reader is gone when this returns; tests that go on asking after End create the reader
// themselves and use the overload above.
std::vector<Token> readAll(InputStream& input) {
    auto reader = createXmlReader(input);
    return readAll(*reader);
}

std::string eventsOf(const std::string& xml, std::size_t chunkSize) {
    ChunkedStream input(xml, chunkSize);
    return describe(readAll(input));
}

struct EventCase {
    const char* name;
    std::string xml;
    std::string expected;
};

// Must stand before kEventCases: both are built at program start in the order of their definition,
// and the table joins this string into its documents.
const std::string kSoapNs = "http://schemas.xmlsoap.org/soap/envelope/";

// Character references come out as UTF-8: hexadecimal 41 and decimal 66 give A and B, hexadecimal
// 20AC gives the three bytes E2 82 AC. The German literals are split before the "e" because it is
// a hexadecimal digit and would otherwise be taken into the escape \x9F.
const EventCase kEventCases[] = {
    {"simple", "<a>hi</a>", "<{}a>[hi]</{}a>$"},
    {"self closing gets its end", "<a><b/><c></c></a>", "<{}a><{}b></{}b><{}c></{}c></{}a>$"},
    {"soap envelope with prefixes and unqualified children",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><S:Envelope xmlns:S=\"" + kSoapNs +
         "\"><S:Body><ns2:getVersionResponse "
         "xmlns:ns2=\"http://shop.example/\"><return>3.1</return>"
         "</ns2:getVersionResponse></S:Body></S:Envelope>",
     "<{" + kSoapNs + "}Envelope><{" + kSoapNs +
         "}Body><{http://shop.example/}getVersionResponse><{}return>[3.1]</{}return></"
         "{http://shop.example/}getVersionResponse></{" +
         kSoapNs + "}Body></{" + kSoapNs + "}Envelope>$"},
    {"default namespace reaches children", "<a xmlns=\"urn:d\"><b/></a>",
     "<{urn:d}a><{urn:d}b></{urn:d}b></{urn:d}a>$"},
    {"predefined and character references", "<a>&amp;&lt;&gt;&quot;&apos;&#x41;&#66;&#x20AC;</a>",
     "<{}a>[&<>\"'AB\xE2\x82\xAC]</{}a>$"},
    {"cdata is text", "<a>x<![CDATA[<y>&amp;]]>z</a>", "<{}a>[x<y>&amp;z]</{}a>$"},
    {"markup and references inside comments and cdata count for nothing",
     "<a><!-- </a> &bogus; --><![CDATA[</x>&bogus;]]></a>", "<{}a>[</x>&bogus;]</{}a>$"},
    {"comments and processing instructions are skipped",
     "<?xml version=\"1.0\"?>\n<!-- c -->\n<a><?pi data?>t<!--c-->u</a>\n", "<{}a>[tu]</{}a>$"},
    {"whitespace inside the root is text", "<a> <b/>\n</a>", "<{}a>[ ]<{}b></{}b>[\n]</{}a>$"},
    {"line ends are normalised", "<a>x\r\ny\rz</a>", "<{}a>[x\ny\nz]</{}a>$"},
    {"utf-8 text",
     "<a>Gr\xC3\xBC\xC3\x9F"
     "e \xE2\x82\xAC \xF0\x9F\x98\x80</a>",
     "<{}a>[Gr\xC3\xBC\xC3\x9F"
     "e \xE2\x82\xAC \xF0\x9F\x98\x80]</{}a>$"},
    {"empty input", "", "$"},
};

class XmlEventTable : public ::testing::TestWithParam<EventCase> {};

TEST_P(XmlEventTable, GivesTheSameEventsWhateverTheChunking) {
    const EventCase& c = GetParam();
    // A chunk of 1 MiB is larger than any document of the table, so the stream itself makes no
    // cut; chunks of 1 byte cut inside multi-byte characters, references and line ends; chunks of
    // 7 put the cuts in other places.
    EXPECT_EQ(eventsOf(c.xml, 1 << 20), c.expected);
    EXPECT_EQ(eventsOf(c.xml, 1), c.expected);
    EXPECT_EQ(eventsOf(c.xml, 7), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XmlEventTable, ::testing::ValuesIn(kEventCases), [](const auto& info) {
        std::string name = info.param.name;
        // GoogleTest accepts only letters, digits and underscores in these names, so "utf-8 text"
        // becomes utf_8_text. Two case names must not become equal this way. The cast is needed
        // because isalnum is undefined for negative char values.
        std::replace_if(
            name.begin(), name.end(),
            [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

TEST(XmlReaderAttributes, AreFoundByNamespaceAndLocalNameWithReferencesResolved) {
    // The doubled reference in "plain" must be resolved once, leaving the five characters &#38; in
    // the value, and not a second time to a single ampersand.
    MemoryInputStream input("<r xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                            "xsi:nil=\"true\" plain=\"a &amp; b &lt; &#38;#38; &quot;\" "
                            "empty=\"\"><child other=\"1\"/></r>");
    auto reader = createXmlReader(input);
    ASSERT_EQ(reader->next(), XmlEvent::StartElement);
    std::string value;
    EXPECT_TRUE(reader->attribute("http://www.w3.org/2001/XMLSchema-instance", "nil", value));
    EXPECT_EQ(value, "true");
    EXPECT_TRUE(reader->attribute("", "plain", value));
    EXPECT_EQ(value, "a & b < &#38; \"");
    // An empty attribute is found with an empty value, so it is the return value that tells it
    // from a missing one.
    EXPECT_TRUE(reader->attribute("", "empty", value));
    EXPECT_EQ(value, "");
    // "nil" exists here with a namespace, so asking for it without one must not find it.
    EXPECT_FALSE(reader->attribute("", "nil", value));
    EXPECT_FALSE(reader->attribute("", "missing", value));

    ASSERT_EQ(reader->next(), XmlEvent::StartElement);
    EXPECT_TRUE(reader->attribute("", "other", value));
    EXPECT_EQ(value, "1");
    // Attributes belong to the current start element; those of the parent are gone once next() has
    // moved to the child.
    EXPECT_FALSE(reader->attribute("", "plain", value));
}

struct FailureCase {
    const char* name;
    std::string xml;
};

// The error may come late: in the last case a complete root element precedes the stray text, so
// events may be delivered before the reader fails.
const FailureCase kMalformed[] = {
    {"mismatched end tag", "<a><b></a></b>"},
    {"undeclared entity", "<a>&bogus;</a>"},
    {"undeclared entity in an attribute", "<a x=\"&bogus;\"/>"},
    {"duplicate attribute", "<a x=\"1\" x=\"2\"></a>"},
    {"undeclared prefix", "<p:a></p:a>"},
    {"unquoted attribute", "<a x=1></a>"},
    {"text after the root", "<a></a>trailing garbage<b/>"},
};

// The first case declares nothing at all, so the document type declaration by itself has to be
// refused. In the last one, y holds eight times the ten characters of x, and its four uses would
// give 320 characters of text.
const FailureCase kRefused[] = {
    {"doctype", "<!DOCTYPE a><a/>"},
    {"internal entity", "<!DOCTYPE a [<!ENTITY e \"secret\">]><a>&e;</a>"},
    {"external entity", "<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>"},
    {"external dtd", "<!DOCTYPE a SYSTEM \"http://127.0.0.1:9/x.dtd\"><a/>"},
    {"parameter entity", "<!DOCTYPE a [<!ENTITY % p SYSTEM \"file:///etc/passwd\"> %p;]><a/>"},
    {"entity expansion",
     "<!DOCTYPE a [<!ENTITY x \"xxxxxxxxxx\"><!ENTITY y \"&x;&x;&x;&x;&x;&x;&x;&x;\">]>"
     "<a>&y;&y;&y;&y;</a>"},
};

// Reads up to the error with one big chunk and again byte by byte, so rejection must not depend on
// how the bytes arrive either.
void expectRejected(const std::string& xml) {
    for (std::size_t chunk : {std::size_t{1} << 20, std::size_t{1}}) {
        ChunkedStream input(xml, chunk);
        auto reader = createXmlReader(input);
        std::string seen;
        try {
            while (reader->next() != XmlEvent::End) {
                // Text is collected along the way because events may come out before the error;
                // the checks after the loop search it for the content of an entity that was
                // resolved after all.
                seen += reader->text();
            }
            // Reached when End came without an error. The failure is not fatal, so the second
            // chunk size still runs.
            ADD_FAILURE() << "accepted: " << xml;
        } catch (const KvaError& error) {
            EXPECT_NE(std::string(error.what()), "");
        }
        EXPECT_EQ(seen.find("secret"), std::string::npos);
        EXPECT_EQ(seen.find("root:"), std::string::npos);
    }
}

TEST(XmlReaderRejects, MalformedDocuments) {
    for (const FailureCase& c : kMalformed) {
        SCOPED_TRACE(c.name);
        expectRejected(c.xml);
    }
}

TEST(XmlReaderRejects, DocumentTypeDefinitionsAndEntityDeclarations) {
    for (const FailureCase& c : kRefused) {
        SCOPED_TRACE(c.name);
        expectRejected(c.xml);
    }
}

TEST(XmlReaderRejects, WithGermanTextNamingTheLine) {
    // The end tag of c meets the open element b after two line feeds, hence "Zeile 3" in the
    // message.
    MemoryInputStream input("<a>\n<b>\n</c>\n</a>");
    auto reader = createXmlReader(input);
    try {
        while (reader->next() != XmlEvent::End) {
        }
        FAIL() << "accepted";
    } catch (const KvaError& error) {
        EXPECT_NE(std::string(error.what()).find("Zeile 3"), std::string::npos) << error.what();
    }
    // A failed document never turns into a clean end.
    EXPECT_THROW(reader->next(), KvaError);
}

// A cut-off answer ends with End: what was read is a prefix of the full document's events, no
// element is repeated, and the reader stays at End.
TEST(XmlReaderTruncated, EndsCleanlyAtEveryCut) {
    const std::string full = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<S:Envelope xmlns:S=\"" +
                             kSoapNs +
                             "\"><S:Body><r a=\"1 &amp; 2\"><v>Gr\xC3\xBC\xC3\x9F"
                             "e &amp; \xE2\x82\xAC</v><w/><!-- </r> --><![CDATA[c<d]]></r></S:Body>"
                             "</S:Envelope>";
    MemoryInputStream whole(full);
    const std::vector<Token> complete = readAll(whole);
    // Starts with the empty input and stops one byte short of the whole document, so each run
    // really lacks something.
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        ChunkedStream input(full.substr(0, cut), 5);
        auto reader = createXmlReader(input);
        std::vector<Token> tokens;
        ASSERT_NO_THROW(tokens = readAll(*reader));
        ASSERT_FALSE(tokens.empty());
        // Without End, the remaining tokens line up by index with those of the complete document.
        tokens.pop_back(); // End
        // Keeps complete[i] in the loop below within its bounds.
        ASSERT_LE(tokens.size(), complete.size());
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            // Text may be cut short, but only as the last token before End: a cut inside the
            // German word can leave "Gr". A text that is followed by another event must match in
            // full.
            const bool lastText = i + 1 == tokens.size() && tokens[i].kind == XmlEvent::Text;
            if (lastText) {
                ASSERT_EQ(tokens[i].kind, complete[i].kind);
                // Searching backwards from position 0 can match only at the start, so the result 0
                // means that the text read is a prefix of the full one.
                ASSERT_EQ(complete[i].text.rfind(tokens[i].text, 0), 0u)
                    << describe(tokens) << " vs " << describe(complete);
                continue;
            }
            ASSERT_EQ(tokens[i], complete[i]) << describe(tokens) << " vs " << describe(complete);
        }
        EXPECT_EQ(reader->next(), XmlEvent::End);
    }
}

TEST(XmlReaderTruncated, StaysAtEnd) {
    MemoryInputStream input("<a><b>text");
    auto reader = createXmlReader(input);
    while (reader->next() != XmlEvent::End) {
    }
    EXPECT_EQ(reader->next(), XmlEvent::End);
    EXPECT_EQ(reader->next(), XmlEvent::End);
}

// Produces "<a>" + size bytes of text + "</a>" without holding it, and counts what was read.
class LargeTextStream : public InputStream {
public:
    // unit must not be empty, as its length is the divisor in textAt(). textSize should be a
    // multiple of that length, or the last character may be cut.
    LargeTextStream(std::size_t textSize, std::string unit)
        : textSize_(textSize), unit_(std::move(unit)) {}

    std::size_t read(char* buffer, std::size_t size) override {
        std::size_t count = 0;
        while (count < size && position_ < total()) {
            buffer[count++] = at(position_++);
        }
        return count;
    }

    // position_ moves as bytes are handed out, so this shows how far the reader has read ahead of
    // the text it returned.
    std::size_t consumed() const { return position_; }
    char textAt(std::size_t i) const { return unit_[i % unit_.size()]; }

private:
    static constexpr std::size_t kOpen = 3;  // "<a>"
    static constexpr std::size_t kClose = 4; // "</a>"
    std::size_t total() const { return kOpen + textSize_ + kClose; }
    // Computes a byte from its index alone: with a text size of 10, indexes 0 to 2 are the start
    // tag, 3 to 12 the text and 13 to 16 the end tag.
    char at(std::size_t i) const {
        if (i < kOpen) {
            return "<a>"[i];
        }
        if (i < kOpen + textSize_) {
            return textAt(i - kOpen);
        }
        return "</a>"[i - kOpen - textSize_];
    }

    std::size_t textSize_;
    std::string unit_;
    std::size_t position_ = 0;
};

// Checks how lead and continuation bytes fit together, which is enough to find a character divided
// between two pieces: the first piece would end too early and the second begin with a continuation
// byte.
bool isValidUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // A continuation byte such as 0x82 gets the length 2 here, but the next condition turns it
        // down before the length is used.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if ((lead & 0xC0) == 0x80 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

struct LargeTextCase {
    const char* name;
    std::string unit;
};

TEST(XmlReaderLargeText, ArrivesInBoundedPiecesWhileTheInputStreams) {
    if (runsUnderWine()) {
        GTEST_SKIP() << "Wine's XmlLite reads a whole text node before handing out its first "
                        "piece, and it garbles multi-byte UTF-8 characters that straddle "
                        "its 8 KB input buffer";
    }
    const std::size_t size = 10 * 1024 * 1024;
    const LargeTextCase cases[] = {
        {"base64", "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo0MTIzNDU2Nzg5K/8="},
        {"three-byte characters", "\xE2\x82\xAC"},
        {"four-byte characters", "a\xF0\x9F\x98\x80"},
    };
    for (const LargeTextCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Cut down to whole units: 10485760 bytes leave a remainder of 1 with the three-byte unit,
        // so 10485759 are sent and the text ends on a complete character.
        const std::size_t textSize = size - size % c.unit.size();
        LargeTextStream input(textSize, c.unit);
        auto reader = createXmlReader(input);
        ASSERT_EQ(reader->next(), XmlEvent::StartElement);
        std::size_t received = 0;
        std::size_t pieces = 0;
        std::size_t consumedAtFirstPiece = 0;
        XmlEvent event;
        while ((event = reader->next()) == XmlEvent::Text) {
            const std::string& piece = reader->text();
            if (pieces++ == 0) {
                consumedAtFirstPiece = input.consumed();
            }
            ASSERT_LE(piece.size(), 64u * 1024u);
            ASSERT_TRUE(isValidUtf8(piece)) << "piece " << pieces;
            for (std::size_t i = 0; i < piece.size(); ++i) {
                // received is the offset of this piece in the whole text, so lost, repeated or
                // altered bytes are all noticed.
                ASSERT_EQ(piece[i], input.textAt(received + i)) << "at " << received + i;
            }
            received += piece.size();
        }
        EXPECT_EQ(event, XmlEvent::EndElement);
        EXPECT_EQ(received, textSize);
        EXPECT_GT(pieces, 1u);
        // With less than 1 MiB of some 10 MiB read when the first piece came out, the reader
        // cannot have collected the whole text first.
        EXPECT_LT(consumedAtFirstPiece, 1024u * 1024u);
        EXPECT_EQ(reader->next(), XmlEvent::End);
    }
}

} // namespace
} // namespace kva::platform
