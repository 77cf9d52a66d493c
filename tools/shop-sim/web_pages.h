#pragma once
// The service description and the shop's web pages.
#include <functional>
#include <string>

#include <httplib.h>

#include "generated_files.h"
#include "request_log.h"

namespace shopsim {

inline constexpr const char* kServicePath = "/QZWebShopAbrechnung/WebShopAbrechnungWSService";

std::string serviceDescription(const std::string& ns, const std::string& endpoint);

// Applies the scenario's fault for a page's request; true when the fault answered instead of the
// page (a delay returns false, and the page follows).
using WebFault =
    std::function<bool(const std::string& page, const httplib::Request&, httplib::Response&)>;

// The fault name of the checkout page.
inline constexpr const char* kKasseFehler = "direkt_kasse_extern";

// Terms documents, checkout, geocoding, valuation and product configuration pages (among them
// the land register's, which validates its form), each request recorded as operation "web".
// The checkout page takes the faults named kKasseFehler.
void addWebPages(httplib::Server& server, const Json& scenario, RequestLog& log,
                 const WebFault& fault);

} // namespace shopsim
