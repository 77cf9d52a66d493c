/*
 * Reads a SOAP 1.1 request with libxml2 and copies its operation element into a tree of XmlNode
 * values. parseSoapRequest checks the envelope, steps to the first element in Body and lets
 * convert copy it recursively. The result owns its strings, so nothing refers to the libxml2
 * document once that is freed. Lookups on the tree compare local names of direct children and
 * ignore namespaces.
 */
#include "xml_request.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace shopsim {

// The first match wins among duplicates. The pointer leads into children, so it is valid only
// while this node lives and that vector is unchanged.
const XmlNode* XmlNode::child(const std::string& childName) const {
    for (const auto& node : children) {
        if (node.name == childName) {
            return &node;
        }
    }
    return nullptr;
}

std::vector<const XmlNode*> XmlNode::all(const std::string& childName) const {
    std::vector<const XmlNode*> found;
    for (const auto& node : children) {
        if (node.name == childName) {
            found.push_back(&node);
        }
    }
    return found;
}

std::string XmlNode::childText(const std::string& childName) const {
    const XmlNode* node = child(childName);
    return node ? node->text : std::string();
}

namespace {

const char* kEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";
const char* kInstanceNs = "http://www.w3.org/2001/XMLSchema-instance";

std::string text(const xmlChar* value) {
    return value ? reinterpret_cast<const char*>(value) : std::string();
}

XmlNode convert(xmlNodePtr element) {
    XmlNode node;
    node.name = text(element->name);
    node.ns = element->ns ? text(element->ns->href) : std::string();
    // xmlGetNsProp returns an allocated copy, or null without the attribute, hence the xmlFree
    // below.
    xmlChar* nil = xmlGetNsProp(element, BAD_CAST "nil", BAD_CAST kInstanceNs);
    node.nil = nil && (text(nil) == "true" || text(nil) == "1");
    xmlFree(nil);
    for (xmlNodePtr child = element->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) {
            node.children.push_back(convert(child));
        } else if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            // Only direct text is joined: for "a<b>x</b>c" this node gets "ac" and the child b
            // gets "x".
            node.text += text(child->content);
        }
    }
    return node;
}

xmlNodePtr firstElement(xmlNodePtr node) {
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE) {
            return node;
        }
    }
    return nullptr;
}

bool isEnvelopeElement(xmlNodePtr node, const char* name) {
    return node && text(node->name) == name && node->ns && text(node->ns->href) == kEnvelopeNs;
}

} // namespace

std::optional<SoapRequest> parseSoapRequest(const std::string& body, std::string& problem) {
    xmlDocPtr doc =
        xmlReadMemory(body.data(), static_cast<int>(body.size()), "request.xml", nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) {
        problem = "request is not well-formed XML";
        return std::nullopt;
    }
    std::optional<SoapRequest> request;
    xmlNodePtr envelope = xmlDocGetRootElement(doc);
    if (!isEnvelopeElement(envelope, "Envelope")) {
        problem = "root element is not a SOAP 1.1 Envelope";
    } else {
        // firstElement skips whitespace and comments between tags. The Header is optional, so Body
        // may be the first or second element.
        xmlNodePtr part = firstElement(envelope->children);
        if (isEnvelopeElement(part, "Header")) {
            part = firstElement(part->next);
        }
        xmlNodePtr operation =
            isEnvelopeElement(part, "Body") ? firstElement(part->children) : nullptr;
        if (!operation) {
            problem = "Body holds no operation element";
        } else {
            request = SoapRequest{text(operation->name), convert(operation)};
        }
    }
    // Must come after convert, which still reads the document's nodes.
    xmlFreeDoc(doc);
    return request;
}

} // namespace shopsim
