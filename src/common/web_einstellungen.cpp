/*
 * Reads the web hosts, time-outs and additional certificate file from the configuration on every
 * call and builds https addresses and request options from them, keeping no copy here.
 */
#include "common/web_einstellungen.h"

#include "common/konfiguration.h"
#include "common/locale.h"

namespace kva {

namespace {

constexpr int kDefaultConnectTimeoutMs = 15000;
constexpr int kDefaultReceiveTimeoutMs = 60000;

} // namespace

std::string shopWebHost() {
    return readKonfigurationswert("kva_web", "Host", kShopWebHost);
}

std::string shopLinkHost() {
    return readKonfigurationswert("kva_web", "Linkhost", kShopLinkHost);
}

// The path follows the host directly and unescaped, so the caller supplies its leading slash.
std::string shopWebAdresse(const std::string& path) {
    return "https://" + shopWebHost() + path;
}

std::string shopLinkAdresse(const std::string& path) {
    return "https://" + shopLinkHost() + path;
}

int konfigurierteZeitgrenze(const char* key, int defaultMs) {
    const auto value = parseInt32(readKonfigurationswert("kva_timeout", key, ""));
    // Zero and negative numbers count as unset: "2500" is taken, "0" or "-5" gives defaultMs.
    return value && *value > 0 ? *value : defaultMs;
}

platform::HttpOptions webHttpOptions(const std::string& proxy) {
    platform::HttpOptions options;
    options.proxy = proxy;
    options.connectTimeoutMs = konfigurierteZeitgrenze("Verbindung", kDefaultConnectTimeoutMs);
    options.receiveTimeoutMs = konfigurierteZeitgrenze("Empfang", kDefaultReceiveTimeoutMs);
    options.extraCaFile = readKonfigurationswert("kva_web", "CaDatei", "");
    return options;
}

} // namespace kva
