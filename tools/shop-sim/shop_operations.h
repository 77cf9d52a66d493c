#pragma once
// The operations of the shop's port type that the library sends, answered from the scenario.
#include <map>
#include <mutex>
#include <string>

#include "generated_files.h"
#include "xml_request.h"

namespace shopsim {

struct Answer {
    int status = 200;
    std::string body;
    std::string contentType = "text/xml; charset=utf-8";
};

class ShopOperations {
public:
    ShopOperations(Json scenario, std::string baseUrl);

    Answer answer(const SoapRequest& request);
    const Json& scenario() const { return scenario_; }
    const std::string& baseUrl() const { return baseUrl_; }
    std::string serviceNamespace() const;

private:
    Json result(const SoapRequest& request, std::string& type);
    bool credentialsValid(const XmlNode& bd, bool bexo) const;
    Json servicesFor(const char* key, const XmlNode* adresse) const;
    Json bought(const XmlNode& request);
    Json purchase(const XmlNode& request);
    Json ergebnis(const XmlNode& request) const;
    Json pdfNachweis(const XmlNode& request) const;
    // A scenario entry, or fallback when the scenario has none.
    Json setting(const char* key, Json fallback) const;

    Json scenario_;
    std::string baseUrl_;
    std::mutex mutex_;
    int purchases_ = 0;
    // The purchases booked so far by idservice ("kaeufeMerken").
    std::map<std::string, Json> remembered_;
    // Large answers are built once: the benchmark asks for the same product repeatedly.
    std::map<std::string, std::string> bigAnswers_;
};

} // namespace shopsim
