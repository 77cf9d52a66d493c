#pragma once
// The service description and the shop's web pages.
#include <string>

#include <httplib.h>

#include "generated_files.h"
#include "request_log.h"

namespace shopsim {

inline constexpr const char* kServicePath = "/QZWebShopAbrechnung/WebShopAbrechnungWSService";

std::string serviceDescription(const std::string& ns, const std::string& endpoint);

// Terms documents, checkout, geocoding, valuation and product configuration pages (among them
// the land register's, which validates its form), each request recorded as operation "web".
void addWebPages(httplib::Server& server, const Json& scenario, RequestLog& log);

} // namespace shopsim
