// The HTML port on libxml2's HTML parser in recovery mode: it builds the tree a browser would
// (implied ends, raw script and style content, HTML's named references), and the tree is walked
// without recursion into the page's items.
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <climits>
#include <memory>

#include "common/error.h"
#include "platform/posix/libxml2_init.h"
#include "ports/html_reader.h"

namespace kva::platform {
namespace {

// Lets unique_ptr free the whole tree, also when building the items throws.
struct DocumentFree {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};

std::string toString(const xmlChar* text) {
    return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

HtmlItem startOf(const xmlNode* element) {
    HtmlItem item{HtmlEvent::StartElement, toString(element->name), {}, {}};
    for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
        // libxml2 allocates this string with entities resolved, and the caller must free it. An
        // attribute without a value gives null, which toString turns into an empty string.
        xmlChar* value = xmlNodeListGetString(element->doc, attribute->children, 1);
        item.attributes.emplace_back(toString(attribute->name), toString(value));
        xmlFree(value);
    }
    return item;
}

HtmlItem endOf(const xmlNode* element) {
    return {HtmlEvent::EndElement, toString(element->name), {}, {}};
}

// Flattens the tree in document order, with an end for every start: <p>a<b>c</b></p> becomes start
// p, text a, start b, text c, end b, end p. Comments and other node types yield no item.
std::vector<HtmlItem> itemsOf(const xmlDoc* document) {
    std::vector<HtmlItem> items;
    const xmlNode* node = document->children;
    while (node) {
        const bool element = node->type == XML_ELEMENT_NODE;
        if (element) {
            items.push_back(startOf(node));
            // An element with children gets its end only when the walk climbs back out of it; a
            // childless one gets it at once.
            if (node->children) {
                node = node->children;
                continue;
            }
            items.push_back(endOf(node));
        } else if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            items.push_back({HtmlEvent::Text, {}, {}, toString(node->content)});
        }
        // After the last sibling the walk climbs, ending each element it leaves, until one has a
        // next sibling. Above the outermost element lies the document node, which is no element
        // and so finishes the walk.
        while (!node->next) {
            node = node->parent;
            if (!node || node->type != XML_ELEMENT_NODE) {
                return items;
            }
            items.push_back(endOf(node));
        }
        node = node->next;
    }
    return items;
}

} // namespace

std::vector<HtmlItem> readHtml(std::string_view html) {
    if (html.empty()) {
        return {}; // libxml2 makes no document of no bytes
    }
    // The parser takes the size as an int, so the cast below needs this bound.
    if (html.size() > INT_MAX) {
        throw KvaError("Die HTML-Seite ist zu groß, um gelesen zu werden.");
    }
    initializeLibxml2();
    // The encoding given here takes precedence over a charset the page declares, so callers must
    // pass UTF-8. Parser messages are suppressed and network access is off.
    const std::unique_ptr<xmlDoc, DocumentFree> document(htmlReadMemory(
        html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
        HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET));
    if (!document) {
        throw KvaError("Die HTML-Seite konnte nicht gelesen werden.");
    }
    return itemsOf(document.get());
}

} // namespace kva::platform
