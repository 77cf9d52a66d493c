/*
 * Parses a SOAP message with libxml2 and answers questions about the operation element in its
 * Body. The constructor parses the text once to note the operation's name, namespace and parameter
 * names, and throws std::runtime_error if the XML is not well-formed or holds no operation. The
 * path queries parse the kept text again on each call, so no libxml2 node outlives the call that
 * made it. Paths start below the operation element and compare names without their prefix.
 */
#include "sent_request.h"

#include <cctype>
#include <sstream>
#include <stdexcept>

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace kva::test {

namespace {

std::string str(const xmlChar* value) {
    return value ? reinterpret_cast<const char*>(value) : std::string();
}

// Text between the tags is skipped, so indentation never counts as a child. A null parent gives an
// empty list, which lets callers pass on the result of a failed search unchecked.
std::vector<xmlNodePtr> elements(xmlNodePtr parent) {
    std::vector<xmlNodePtr> found;
    for (xmlNodePtr node = parent ? parent->children : nullptr; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE) {
            found.push_back(node);
        }
    }
    return found;
}

// The operation element below Envelope/Body.
xmlNodePtr operationElement(xmlDocPtr doc) {
    // A Header or an empty Body is passed over, and only the first element inside the Body counts
    // as the operation.
    for (xmlNodePtr part : elements(xmlDocGetRootElement(doc))) {
        if (str(part->name) == "Body" && !elements(part).empty()) {
            return elements(part).front();
        }
    }
    return nullptr;
}

// Steps are element names, each optionally followed by an index step ("name/1": the second
// child of that name).
xmlNodePtr find(xmlNodePtr start, const std::string& path) {
    std::vector<std::string> steps;
    std::stringstream parts(path);
    for (std::string step; std::getline(parts, step, '/');) {
        steps.push_back(step);
    }
    xmlNodePtr node = start;
    for (std::size_t i = 0; node && i < steps.size(); ++i) {
        int wanted = 0;
        // For "dienstleistungenWS/1" the step after the name is a number, so wanted becomes 1 and
        // the second child of that name is taken. Without a number it stays 0, the first one.
        if (i + 1 < steps.size() && std::isdigit(static_cast<unsigned char>(steps[i + 1][0]))) {
            wanted = std::stoi(steps[i + 1]);
        }
        xmlNodePtr match = nullptr;
        for (xmlNodePtr child : elements(node)) {
            // The name is compared first, so wanted counts down only on children of that name and
            // other siblings do not shift the index.
            if (str(child->name) == steps[i] && wanted-- == 0) {
                match = child;
                break;
            }
        }
        node = match;
        // The index belongs to the step just done and is skipped here; otherwise it would be
        // looked up as an element name.
        if (i + 1 < steps.size() && std::isdigit(static_cast<unsigned char>(steps[i + 1][0]))) {
            ++i;
        }
    }
    return node;
}

// Owns the parsed tree for one scope. Node pointers taken from it are valid only while it lives,
// so callers copy names and text into strings.
struct Document {
    explicit Document(const std::string& body)
        : doc(xmlReadMemory(body.data(), static_cast<int>(body.size()), "sent.xml", nullptr,
                            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING)) {
        if (!doc) {
            throw std::runtime_error("the library sent no well-formed XML: " + body);
        }
    }
    ~Document() { xmlFreeDoc(doc); }
    xmlDocPtr doc;
};

} // namespace

SentRequest::SentRequest(const std::string& body) : body_(body) {
    Document document(body_);
    xmlNodePtr operation = operationElement(document.doc);
    if (!operation) {
        throw std::runtime_error("no operation element in: " + body);
    }
    operation_ = str(operation->name);
    namespace_ = operation->ns ? str(operation->ns->href) : std::string();
    for (xmlNodePtr child : elements(operation)) {
        parameters_.push_back(str(child->name));
    }
}

std::vector<std::string> SentRequest::childrenOf(const std::string& path) const {
    Document document(body_);
    std::vector<std::string> names;
    for (xmlNodePtr child : elements(find(operationElement(document.doc), path))) {
        names.push_back(str(child->name));
    }
    return names;
}

std::string SentRequest::text(const std::string& path) const {
    Document document(body_);
    xmlNodePtr node = find(operationElement(document.doc), path);
    if (!node) {
        // An element that exists but is empty gives an empty string, so a test can tell it from an
        // absent one.
        return "<missing>";
    }
    // libxml2 allocates this text for the caller, so it is copied into the string first and then
    // freed.
    xmlChar* content = xmlNodeGetContent(node);
    std::string value = str(content);
    xmlFree(content);
    return value;
}

} // namespace kva::test
