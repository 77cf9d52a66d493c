#include <exception>

#include "logging/nxLogging.h"
#include "ports/registry.h"
#include "session/KVA_Class.h"

namespace kva::session {

namespace {

const char* proxySchluessel(const std::string& modul) {
    // Only the exact module number "4" is host Bexo ("04" is not).
    return modul == "4" ? "software\\Ostavin\\Bexo\\Proxy" : "software\\Ostavin\\Proxy";
}

std::string lese(const std::string& key, const std::string& name) {
    return platform::registry::readString(key, name).value_or(std::string());
}

} // namespace

void TKVA_Class::getProxyEinstellungen() {
    try {
        const std::string key = proxySchluessel(P_MNR);
        // The key is never created; a missing key reads as empty values.
        if (!platform::registry::keyExists(key)) {
            P_ProxyAktiv.clear();
            return;
        }
        P_ProxyAktiv = lese(key, "Aktiv");
        if (P_ProxyAktiv != "1") {
            return;
        }
        P_ProxyServer = lese(key, "Server");
        P_ProxyPort = lese(key, "Port");
    } catch (const std::exception& e) {
        log::error("getProxyEinstellungen", e.what());
        throw;
    }
}

} // namespace kva::session
