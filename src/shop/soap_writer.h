#pragma once
// Writes the SOAP 1.1 request envelope of one operation: the body element in the service's
// namespace, its parameters and their fields as unqualified elements.
#include <string>
#include <string_view>

namespace kva::shop {

class SoapWriter {
public:
    SoapWriter(std::string_view operation, std::string_view targetNamespace);

    void begin(std::string_view name);
    void end(std::string_view name);
    // <name>text</name>; refuses text that XML 1.0 cannot carry.
    void element(std::string_view name, std::string_view text);
    // <name xsi:nil="true"/>
    void nilElement(std::string_view name);
    // The finished document (UTF-8).
    std::string finish();

private:
    void appendEscaped(std::string_view text);

    std::string operation_;
    std::string out_;
};

} // namespace kva::shop
