#pragma once
// What the library sent in one SOAP request, read with libxml2 (independent of the codec).
#include <string>
#include <vector>

namespace kva::test {

class SentRequest {
public:
    explicit SentRequest(const std::string& body);

    const std::string& operation() const { return operation_; }
    const std::string& operationNamespace() const { return namespace_; }
    // Names of the operation element's children, in order.
    const std::vector<std::string>& parameters() const { return parameters_; }
    // Names of the children of the element at path ("benutzerdatenWS", "dienstleistungenWS/1").
    std::vector<std::string> childrenOf(const std::string& path) const;
    // Text of the element at path ("benutzerdatenWS/passwort"); "<missing>" when absent.
    std::string text(const std::string& path) const;

private:
    std::string body_;
    std::string operation_;
    std::string namespace_;
    std::vector<std::string> parameters_;
};

} // namespace kva::test
