#pragma once
// The shop's web site outside the SOAP service: the host that serves the terms documents and the
// checkout page over https, the host the terms dialog links to, and how those https requests
// are made. All come from "kva_config.ini", section "kva_web", with built-in defaults.
#include <string>

#include "ports/http.h"

namespace kva {

inline constexpr const char* kShopWebHost = "shop.korvana.example";
inline constexpr const char* kShopLinkHost = "www.korvana.example";

// "kva_web"/"Host": the web host (optionally "host:port") of the documents and pages.
std::string shopWebHost();
// "kva_web"/"Linkhost": the host of the addresses the terms dialog opens in the browser.
std::string shopLinkHost();
// "https://" + shopWebHost() + path.
std::string shopWebAdresse(const std::string& path);
// "https://" + shopLinkHost() + path.
std::string shopLinkAdresse(const std::string& path);

// A time-out of section "kva_timeout" ("Verbindung", "Empfang", "Gesamt") in milliseconds; the
// default when the key is missing, not a number or not positive.
int konfigurierteZeitgrenze(const char* key, int defaultMs);

// Options of a request to the shop's web site: the configured time-outs (the whole exchange
// included), the largest answer ("kva_limit"/"AntwortMB", in MiB), the proxy ("host:port", empty
// for the system's settings) and, on Linux, "kva_web"/"CaDatei", a PEM file of authorities
// trusted beside the system's roots.
platform::HttpOptions webHttpOptions(const std::string& proxy);

} // namespace kva
