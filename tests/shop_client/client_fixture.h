#pragma once
// Shared pieces of the client tests: the scenario's user, a client bound to a simulator, and
// the shop's faults as a table.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "shop/UnitMarktdatenClient.h"
#include "shop_simulator.h"
#include "ui/headless/headless_backend.h"

namespace kva::test {

inline const char* const kEmail = "kunde@example.de";
inline const char* const kPasswort = "Ge$heim-4711";

inline Json scenarioWithUser() {
    return Json{{"users", Json::array({{{"benutzerkennung", kEmail}, {"passwort", kPasswort}}})}};
}

inline std::unique_ptr<shop::TMarktdatenClient> clientFor(const std::string& proxyAktiv = "0",
                                                          const std::string& proxyServer = "",
                                                          const std::string& proxyPort = "") {
    ui::headless::install();
    return shop::TMarktdatenClient::create(false, kEmail, kPasswort, "", "", "", proxyAktiv,
                                           proxyServer, proxyPort);
}

// One way the shop can fail an exchange.
struct ShopFault {
    std::string kind;
    Json fault;
};

// Test names and failure messages show the fault's kind.
inline void PrintTo(const ShopFault& fault, std::ostream* out) {
    *out << fault.kind;
}

inline std::vector<ShopFault> shopFaults() {
    return {{"refuse", {{"kind", "refuse"}}},
            {"delay", {{"kind", "delay"}, {"ms", 4000}}},
            {"http500", {{"kind", "http500"}}},
            {"soapfault", {{"kind", "soapfault"}, {"faultstring", "Datenbank nicht erreichbar"}}},
            {"truncated", {{"kind", "truncated"}}},
            {"shortbody", {{"kind", "shortbody"}}},
            {"reset", {{"kind", "reset"}}},
            {"brokenchunk", {{"kind", "brokenchunk"}}},
            {"garbage", {{"kind", "garbage"}}},
            {"html", {{"kind", "html"}}}};
}

// The scenario with a fault on operation; the receive time-out is short so "delay" fails, and
// long enough that a "reset", which comes half a second after the first bytes, is seen as a
// reset and not as a time-out on a loaded machine.
inline Json withFault(Json scenario, const std::string& operation, const Json& fault) {
    scenario["faults"][operation] = fault;
    return scenario;
}

inline constexpr int kShortTimeoutMs = 2000;

} // namespace kva::test
