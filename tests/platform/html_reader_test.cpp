// The HTML port: a page's elements in document order, each start with its end, also where HTML
// ends an element itself. The Windows build has no reader of its own and says so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error.h"
#include "ports/html_reader.h"

namespace kva::platform {
namespace {

#ifdef _WIN32

TEST(HtmlReaderTest, TheWindowsBuildSaysItReadsNoPages) {
    try {
        readHtml("<p>Text</p>");
        // Reached only if readHtml returns; an exception of another type fails the test as well.
        FAIL() << "no error";
    } catch (const NotBuiltError& e) {
        EXPECT_NE(std::string(e.what()).find("HTML-Seiten"), std::string::npos) << e.what();
    }
}

#else

// One line per item: "<name a=v>", "</name>", "'text'".
std::vector<std::string> lines(const std::vector<HtmlItem>& items) {
    std::vector<std::string> out;
    for (const HtmlItem& item : items) {
        if (item.kind == HtmlEvent::Text) {
            out.push_back("'" + item.text + "'");
            continue;
        }
        std::string line = item.kind == HtmlEvent::EndElement ? "</" + item.name : "<" + item.name;
        for (const auto& [name, value] : item.attributes) {
            line += " " + name + "=" + value;
        }
        out.push_back(line + ">");
    }
    return out;
}

TEST(HtmlReaderTest, ElementsComeInDocumentOrderEachStartWithItsEnd) {
    // The input leaves out html, body and several end tags. The ul ends the open p, the second li
    // ends the first, and the end of the input closes body and html. The doctype and the comment
    // give no item, names become lower case, the entity in Title is decoded, and the script text
    // stays raw, so its "<b" starts no element.
    const std::vector<HtmlItem> items =
        readHtml("<!DOCTYPE html><P CLASS=a Title='x &gt; y'>eins<br>zwei<ul><li>x<li>y</ul>"
                 "<!-- weg --><script>if (a<b && c) {}</script>");
    EXPECT_EQ(lines(items),
              (std::vector<std::string>{"<html>",    "<body>",   "<p class=a title=x > y>",
                                        "'eins'",    "<br>",     "</br>",
                                        "'zwei'",    "</p>",     "<ul>",
                                        "<li>",      "'x'",      "</li>",
                                        "<li>",      "'y'",      "</li>",
                                        "</ul>",     "<script>", "'if (a<b && c) {}'",
                                        "</script>", "</body>",  "</html>"}));
}

TEST(HtmlReaderTest, ANestingDeeperThanAnyPageStaysBalanced) {
    std::string html;
    for (int i = 0; i < 100000; ++i) {
        html += "<div>";
    }
    // No div is closed here, so each end must come from the reader. A parser may cap the depth, so
    // only more than 200 items are asked for, not 100000 pairs.
    const std::vector<HtmlItem> items = readHtml(html + "Text");
    int open = 0;
    for (const HtmlItem& item : items) {
        open += item.kind == HtmlEvent::StartElement ? 1
                : item.kind == HtmlEvent::EndElement ? -1
                                                     : 0;
        // A negative count would mean an end before its start; zero after the loop means that
        // starts and ends balance.
        ASSERT_GE(open, 0);
    }
    EXPECT_EQ(open, 0);
    EXPECT_GT(items.size(), 200u);
}

#endif

} // namespace
} // namespace kva::platform
