/*
 * Checks from which registry key a session takes its proxy settings and when it adopts server and
 * port. The tests write the keys they need, mostly through schreibeProxy, call
 * getProxyEinstellungen on a fresh session and compare its proxy fields. A table covers module
 * numbers and spellings of the active flag; single tests cover kept values, a missing key and a
 * value of the wrong type.
 */
#include <gtest/gtest.h>

#include "common/error.h"
#include "logging/nx_logger.h"
#include "ports/files.h"
#include "ports/registry.h"
#include "session/KVA_Class.h"
#include "temp_folder.h"

using kva::session::TKVA_Class;
namespace registry = kva::platform::registry;

namespace {

constexpr const char* kBexoKey = "software\\Ostavin\\Bexo\\Proxy";
constexpr const char* kRavixKey = "software\\Ostavin\\Proxy";

// The port is the same for both keys, so only the server name tells which key was read.
void schreibeProxy(const std::string& key, const std::string& aktiv, const std::string& server) {
    registry::createKey(key);
    registry::writeString(key, "Aktiv", aktiv);
    registry::writeString(key, "Server", server);
    registry::writeString(key, "Port", "3128");
}

struct ProxyFall {
    const char* name;
    std::string modul;
    std::string aktivBexo;  // empty: no Bexo key
    std::string aktivRavix; // empty: no general key
    std::string erwartetAktiv;
    std::string erwartetServer;
};

class ProxyEinstellungenTest : public ::testing::TestWithParam<ProxyFall> {
protected:
    TempFolder registryFolder{"KORVANA_REGISTRY_DIR"};
};

// Module "4" reads the Bexo key and does not fall back to the general one; "04" and an empty
// module read the general key. The flag is adopted as written, but only exactly "1" brings in
// server and port, so "1 " leaves both empty.
TEST_P(ProxyEinstellungenTest, ReadsTheKeyOfTheModuleAndOnlyAnExactOne) {
    const ProxyFall& fall = GetParam();
    if (!fall.aktivBexo.empty()) {
        schreibeProxy(kBexoKey, fall.aktivBexo, "proxy.bexo");
    }
    if (!fall.aktivRavix.empty()) {
        schreibeProxy(kRavixKey, fall.aktivRavix, "proxy.ravix");
    }
    TKVA_Class kva;
    kva.P_MNR = fall.modul;
    kva.getProxyEinstellungen();
    EXPECT_EQ(kva.P_ProxyAktiv, fall.erwartetAktiv);
    EXPECT_EQ(kva.P_ProxyServer, fall.erwartetServer);
    EXPECT_EQ(kva.P_ProxyPort, fall.erwartetServer.empty() ? "" : "3128");
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, ProxyEinstellungenTest,
    ::testing::Values(ProxyFall{"Bexo", "4", "1", "1", "1", "proxy.bexo"},
                      ProxyFall{"NullVierIstNichtBexo", "04", "1", "", "", ""},
                      ProxyFall{"NullVierLiestAllgemein", "04", "1", "1", "1", "proxy.ravix"},
                      ProxyFall{"LeeresModul", "", "1", "1", "1", "proxy.ravix"},
                      ProxyFall{"BexoOhneSchluessel", "4", "", "1", "", ""},
                      ProxyFall{"EinsMitLeerzeichen", "8", "", "1 ", "1 ", ""},
                      ProxyFall{"True", "8", "", "true", "true", ""},
                      ProxyFall{"Aus", "18", "", "0", "0", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProxyEinstellungenTest, InactiveProxyKeepsPreviousServerAndPort) {
    // The key offers another server, which must be ignored while the flag is "0".
    schreibeProxy(kRavixKey, "0", "proxy.neu");
    TKVA_Class kva;
    kva.P_ProxyServer = "alt";
    kva.P_ProxyPort = "8080";
    kva.getProxyEinstellungen();
    EXPECT_EQ(kva.P_ProxyServer, "alt");
    EXPECT_EQ(kva.P_ProxyPort, "8080");
}

TEST_F(ProxyEinstellungenTest, MissingKeyIsNotCreated) {
    TKVA_Class kva;
    kva.getProxyEinstellungen();
    EXPECT_TRUE(kva.P_ProxyAktiv.empty());
    EXPECT_FALSE(registry::keyExists(kRavixKey));
}

TEST_F(ProxyEinstellungenTest, ValueThatIsNoStringPassesTheErrorOn) {
    registry::createKey(kRavixKey);
    // A number instead of a text: the error must be logged and also reach the caller.
    registry::writeDword(kRavixKey, "Aktiv", 1);
    TKVA_Class kva;
    EXPECT_THROW(kva.getProxyEinstellungen(), kva::KvaError);
    const std::string log =
        kva::platform::readWholeFile(kva::logging::logger().currentFileName()).value_or("");
    EXPECT_NE(log.find("|error.getProxyEinstellungen|"), std::string::npos) << log;
}

} // namespace
