#pragma once
// Reads an HTML page tolerantly, as a browser does: comments and the content of script and style
// elements are no markup, attribute values may stand without quotes, every character reference
// of HTML is decoded, and elements left open are closed where HTML closes them. The page comes
// back as its elements in document order, each start with its end, so a reader needs no
// recursion however deep the page nests.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kva::platform {

enum class HtmlEvent {
    StartElement, // name and attributes set
    EndElement,   // name set; also for elements HTML closes implicitly
    Text          // text set: character data, also the content of script and style
};

struct HtmlItem {
    HtmlEvent kind = HtmlEvent::Text;
    std::string name;                                            // lower case
    std::vector<std::pair<std::string, std::string>> attributes; // names lower case, decoded
    std::string text;                                            // UTF-8
};

// The page's items; bytes without a declared character set are read as UTF-8. Raises KvaError
// (German text) when the page cannot be read at all.
std::vector<HtmlItem> readHtml(std::string_view html);

} // namespace kva::platform
