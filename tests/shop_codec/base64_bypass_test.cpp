// Large base64 text passes the XML parser by: the parser reads only the markup around it.
// (Linux only: XmlLite fills its whole buffer on every read, so on Windows the text still goes
// through the parser; the reader tests show the records are the same there.)
#include <gtest/gtest.h>

#include "ports/memory_stream.h"
#include "ports/xml_reader.h"
#include "shop/base64.h"
#include "shop/base64_run_bypass.h"
#include "shop/shop_records.h"
#include "shop/soap_reader.h"

namespace kva::shop {
namespace {

// Counts the bytes the parser takes.
class CountingStream : public platform::InputStream {
public:
    explicit CountingStream(platform::InputStream& inner) : inner_(inner) {}
    std::size_t read(char* buffer, std::size_t size) override {
        const std::size_t count = inner_.read(buffer, size);
        taken += count;
        return count;
    }
    std::size_t taken = 0;

private:
    platform::InputStream& inner_;
};

TEST(Base64BypassTest, ParserReadsOnlyTheMarkupAroundLargeText) {
    ByteArray bytes(300000);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 11 + i / 7);
    }
    const std::string markup = "<a><n>kurz</n><b>";
    const std::string document = markup + base64Encode(bytes) + "</b><c>x</c></a>";
    platform::MemoryInputStream input(document);
    Base64RunBypass bypass(input);
    CountingStream parserInput(bypass);
    auto xml = platform::createXmlReader(parserInput);
    SoapReader reader(*xml, &bypass);
    ASSERT_TRUE(reader.nextChild());
    ASSERT_TRUE(reader.nextChild());
    EXPECT_EQ(reader.readText(), "kurz");
    ASSERT_TRUE(reader.nextChild());
    ByteArray decoded;
    reader.readBase64(decoded);
    EXPECT_TRUE(decoded == bytes);
    ASSERT_TRUE(reader.nextChild());
    EXPECT_EQ(reader.name(), "c");
    EXPECT_EQ(reader.readText(), "x");
    EXPECT_FALSE(reader.nextChild());
    reader.readToEnd();
    EXPECT_LT(parserInput.taken, 100u);
}

} // namespace
} // namespace kva::shop
