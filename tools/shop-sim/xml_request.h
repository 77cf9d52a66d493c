#pragma once
// The simulator's own view of a SOAP request: a small element tree read with libxml2, so that
// the simulator stays independent of the library's codec.
#include <optional>
#include <string>
#include <vector>

namespace shopsim {

struct XmlNode {
    std::string name; // local name
    std::string ns;   // namespace URI, empty when unqualified
    std::string text; // text directly inside the element
    bool nil = false;
    std::vector<XmlNode> children;

    const XmlNode* child(const std::string& childName) const;
    std::vector<const XmlNode*> all(const std::string& childName) const;
    // The text of the named child; empty when it is missing.
    std::string childText(const std::string& childName) const;
};

struct SoapRequest {
    std::string operation;
    XmlNode element; // the operation element below Body
};

// The request inside a SOAP 1.1 envelope; empty with a reason when the body is no such request.
std::optional<SoapRequest> parseSoapRequest(const std::string& body, std::string& problem);

} // namespace shopsim
