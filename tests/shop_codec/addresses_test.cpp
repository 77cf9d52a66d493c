// Where the proxy finds the shop: "kva_config.ini" and the built-in base address.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "common/error.h"
#include "fake_transport.h"
#include "shop/service_addresses.h"

namespace kva::shop::test {
namespace {

namespace fs = std::filesystem;

// The fixed part of the shop's address; the configuration supplies only the base in front of it.
const char* const kPath = "/QZWebShopAbrechnung/WebShopAbrechnungWSService";

// A current folder and a host program folder of its own for every case.
class AddressesTest : public ::testing::Test {
protected:
    // The process number and the test's name make the folder unique, so cases can run in parallel
    // processes. The current folder and the host folder are kept apart so that a test can tell
    // which of the two files was used.
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("kva_codec_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        current_ = root_ / "cwd";
        host_ = root_ / "host";
        fs::create_directories(current_);
        fs::create_directories(host_);
        // Remembered before the change, because TearDown has to leave the test folder before it
        // deletes it.
        previous_ = fs::current_path();
        fs::current_path(current_);
        ::setenv("KORVANA_HOST_DIR", (host_.string() + "/").c_str(), 1);
    }
    void TearDown() override {
        fs::current_path(previous_);
        ::unsetenv("KORVANA_HOST_DIR");
        fs::remove_all(root_);
    }
    static void write(const fs::path& folder, const std::string& content) {
        std::ofstream(folder / "kva_config.ini") << content;
    }

    fs::path root_;
    fs::path current_;
    fs::path host_;
    fs::path previous_;
};

// A null pointer means that the file does not exist, an empty text that it exists without content.
// The host folder's address counts only when the current folder has a file too, as the first two
// rows show. An address in the current folder's own file is not used, and a missing key leads to
// the built-in address. Section and key are found in any case, with spaces around the equals sign
// and with Windows line ends.
TEST_F(AddressesTest, BaseAddressRules) {
    struct Case {
        const char* current;
        const char* host;
        const char* expectedBase;
    };
    for (const Case& c : {
             Case{nullptr, "[kva_url]\nUrl=http://a:8080", "https://shop.korvana.example"},
             Case{"", "[KVA_URL]\r\nurl = http://a:8080\r\n", "http://a:8080"},
             Case{"[kva_url]\nUrl=http://nur-hier", nullptr, "https://shop.korvana.example"},
             Case{"", "[kva_url]\nAnders=1", "https://shop.korvana.example"},
         }) {
        // Clears what the previous row wrote. Removing a file that does not exist is no error, so
        // the first row needs no special treatment.
        fs::remove(current_ / "kva_config.ini");
        fs::remove(host_ / "kva_config.ini");
        if (c.current) {
            write(current_, c.current);
        }
        if (c.host) {
            write(host_, c.host);
        }
        EXPECT_EQ(serviceDescriptionAddress(), std::string(c.expectedBase) + kPath + "?wsdl");
        EXPECT_EQ(endpointAddress(), std::string(c.expectedBase) + kPath);
    }
}

// The values are read when a transport is constructed, so each change of the files is followed by
// a new HttpTransport. A bad entry affects only itself: "lang" is no number and gives the default
// of 60000 ms, while the 2500 ms beside it still apply.
TEST_F(AddressesTest, TimeOutsAndLimitComeFromConfigurationOrDefaults) {
    constexpr std::size_t kMiB = 1024 * 1024;
    write(current_, "");
    write(host_, "[kva_timeout]\nVerbindung=2500\nEmpfang=lang\nGesamt=90000\n"
                 "[kva_limit]\nAntwortMB=40\n");
    HttpTransport configured;
    EXPECT_EQ(configured.options.connectTimeoutMs, 2500);
    EXPECT_EQ(configured.options.receiveTimeoutMs, 60000);
    EXPECT_EQ(configured.options.totalTimeoutMs, 90000);
    EXPECT_EQ(configured.options.maxBodyBytes, 40 * kMiB);
    // Zero and negative numbers count as invalid, not as "no limit", so the defaults of 600000 ms
    // and 256 MiB take their place.
    write(host_, "[kva_timeout]\nGesamt=0\n[kva_limit]\nAntwortMB=-3\n");
    HttpTransport invalid;
    EXPECT_EQ(invalid.options.totalTimeoutMs, 600000);
    EXPECT_EQ(invalid.options.maxBodyBytes, 256 * kMiB);
    fs::remove(current_ / "kva_config.ini");
    HttpTransport defaults;
    EXPECT_EQ(defaults.options.connectTimeoutMs, 15000);
    EXPECT_EQ(defaults.options.receiveTimeoutMs, 60000);
    EXPECT_EQ(defaults.options.totalTimeoutMs, 600000);
    EXPECT_EQ(defaults.options.maxBodyBytes, 256 * kMiB);
}

TEST_F(AddressesTest, FactoryLoadsServiceDescriptionFromConfiguredBaseOnce) {
    write(current_, "");
    write(host_, "[kva_url]\nUrl=http://basis:8080\n");
    auto transport = std::make_shared<FakeTransport>();
    // The fake hands out its answers in this order: first the service description, then one answer
    // for each getVersion call.
    transport->answers.push_back(
        {200, "text/xml",
         "<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" "
         "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\"><service "
         "name=\"WebShopAbrechnungWSService\"><port name=\"WebShopAbrechnungWSPort\">"
         "<soap:address location=\"http://endpunkt/ws\"/></port></service></definitions>"});
    transport->answers.push_back({200, "text/xml", response("getVersion", "<return>1</return>")});
    transport->answers.push_back({200, "text/xml", response("getVersion", "<return>2</return>")});
    auto proxy = CreateWebShopProxy(true, "", transport);
    EXPECT_EQ(proxy->getVersion(), "1");
    EXPECT_EQ(proxy->getVersion(), "2");
    // Two calls make three requests, so the description was fetched once and kept. Both calls go
    // to the address named in the description and not to the configured base.
    ASSERT_EQ(transport->requests.size(), 3u);
    EXPECT_EQ(transport->requests[0].method, "GET");
    EXPECT_EQ(transport->requests[0].url, std::string("http://basis:8080") + kPath + "?wsdl");
    EXPECT_EQ(transport->requests[1].url, "http://endpunkt/ws");
    EXPECT_EQ(transport->requests[2].url, "http://endpunkt/ws");

    // With false the proxy takes no address from a description; its endpoint is the configured
    // base plus the fixed path.
    auto direct = CreateWebShopProxy(false, "", transport);
    EXPECT_EQ(direct->endpoint(), std::string("http://basis:8080") + kPath);
}

// Covers a connection that fails, an HTTP error and a well-formed description without a service.
// Each has to name the WSDL, so that a failed load can be told from a failed call.
TEST_F(AddressesTest, ServiceDescriptionFailuresMentionWsdl) {
    auto transport = std::make_shared<FakeTransport>();
    // One proxy goes through all the answers, so a call after a failed load again has to end in an
    // error that names the WSDL.
    auto proxy = CreateWebShopProxy(true, "http://x/wsdl", transport);
    for (CannedAnswer answer : {CannedAnswer{0, "", "", 1, "Verbindung abgelehnt"},
                                CannedAnswer{404, "text/html", "<html/>"},
                                CannedAnswer{200, "text/xml", "<definitions/>"}}) {
        transport->answers.push_back(answer);
        try {
            proxy->getVersion();
            // Reached only if the call did not throw; without this line a missing exception would
            // pass unnoticed.
            ADD_FAILURE() << answer.body;
        } catch (const KvaError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr("WSDL")) << answer.body;
        }
    }
}

} // namespace
} // namespace kva::shop::test
