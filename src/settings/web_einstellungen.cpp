#include "settings/web_einstellungen.h"

#include <algorithm>
#include <cstdint>

#include "common/locale.h"
#include "settings/konfiguration.h"

namespace kva {

namespace {

constexpr int kDefaultConnectTimeoutMs = 15000;
constexpr int kDefaultReceiveTimeoutMs = 60000;
// A whole exchange, also one whose answer drips in slowly.
constexpr int kDefaultTotalTimeoutMs = 600000;
// The largest answer: its decoded content must still fit a 32-bit process beside the host.
constexpr int kDefaultMaxAnswerMB = 256;

// "kva_limit"/"AntwortMB" in bytes; a size beyond what the address space can count is the
// address space.
std::size_t konfigurierteAntwortgrenze() {
    constexpr std::size_t kMiB = 1024 * 1024;
    const auto value = parseInt32(readKonfigurationswert("kva_limit", "AntwortMB", ""));
    const auto megabytes =
        static_cast<std::size_t>(value && *value > 0 ? *value : kDefaultMaxAnswerMB);
    return std::min(megabytes, SIZE_MAX / kMiB) * kMiB;
}

} // namespace

std::string shopWebHost() {
    return readKonfigurationswert("kva_web", "Host", kShopWebHost);
}

std::string shopLinkHost() {
    return readKonfigurationswert("kva_web", "Linkhost", kShopLinkHost);
}

std::string shopWebAdresse(const std::string& path) {
    return "https://" + shopWebHost() + path;
}

std::string shopLinkAdresse(const std::string& path) {
    return "https://" + shopLinkHost() + path;
}

int konfigurierteZeitgrenze(const char* key, int defaultMs) {
    const auto value = parseInt32(readKonfigurationswert("kva_timeout", key, ""));
    return value && *value > 0 ? *value : defaultMs;
}

platform::HttpOptions webHttpOptions(const std::string& proxy) {
    platform::HttpOptions options;
    options.proxy = proxy;
    options.connectTimeoutMs = konfigurierteZeitgrenze("Verbindung", kDefaultConnectTimeoutMs);
    options.receiveTimeoutMs = konfigurierteZeitgrenze("Empfang", kDefaultReceiveTimeoutMs);
    options.totalTimeoutMs = konfigurierteZeitgrenze("Gesamt", kDefaultTotalTimeoutMs);
    options.maxBodyBytes = konfigurierteAntwortgrenze();
    options.extraCaFile = readKonfigurationswert("kva_web", "CaDatei", "");
    return options;
}

} // namespace kva
