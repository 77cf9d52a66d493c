// The proxy over real HTTP: a small server on loopback serves the service description and the
// endpoint; reached through the transport's explicit proxy setting.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "common/error.h"
#include "shop/WebShopAbrechnungWSService.h"

namespace kva::shop {
namespace {

// A shop on a free loopback port, run by its own thread from construction to destruction. It
// answers GET with a service description and POST with a fixed result, and keeps what it received
// for the test to look at.
class LoopbackShop {
public:
    LoopbackShop() {
        // Bound before the thread starts, so port() is right as soon as the constructor returns
        // and the handlers find port_ already set.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // The pattern takes any path, because a request sent through an HTTP proxy can name the
        // whole URL of a foreign host.
        server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            remember(request);
            // The description leads back to this same server, so the call that follows it is
            // recorded here as well.
            std::string location = "http://127.0.0.1:" + std::to_string(port_) + "/endpunkt";
            response.set_content(
                "<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" "
                "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\"><service "
                "name=\"WebShopAbrechnungWSService\"><port name=\"WebShopAbrechnungWSPort\">"
                "<soap:address location=\"" +
                    location + "\"/></port></service></definitions>",
                "text/xml");
        });
        // Whatever the operation, the answer is that of isUserValid, so other calls of the proxy
        // find no matching response element here.
        server_.Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
            remember(request);
            response.set_content(
                "<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"
                "<ns2:isUserValidResponse xmlns:ns2=\"http://ws.korvana.example/\"><return>true"
                "</return></ns2:isUserValidResponse></S:Body></S:Envelope>",
                "text/xml; charset=utf-8");
        });
        // listen_after_bind blocks until the server is stopped, hence the thread of its own.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LoopbackShop() {
        // stop() only reaches a server that is already listening.
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        server_.stop();
        // Must follow stop(), which lets the listening call return; destroying a thread that is
        // still joinable would end the process.
        thread_.join();
    }
    int port() const { return port_; }

    struct Seen {
        std::string method, target, soapAction, contentType, body;
    };
    // Returns a copy made under the lock, so the test can go through it while the server is still
    // running.
    std::vector<Seen> seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    // Called from the server's threads, while seen() is called from the test's; both go through
    // mutex_.
    void remember(const httplib::Request& request) {
        std::lock_guard lock(mutex_);
        seen_.push_back({request.method, request.target, request.get_header_value("SOAPAction"),
                         request.get_header_value("Content-Type"), request.body});
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Seen> seen_;
};

TEST(LoopbackTest, ServiceDescriptionThenEndpointThroughConfiguredProxy) {
    LoopbackShop shop;
    // The transport is kept here as well as handed to the proxy, and its proxy setting is in place
    // before the first request goes out.
    auto transport = std::make_shared<HttpTransport>(platform::HttpOptions{});
    // The shop's host name does not resolve: only the proxy setting makes the call reach it.
    transport->options.proxy = "127.0.0.1:" + std::to_string(shop.port());
    auto proxy = CreateWebShopProxy(
        true, "http://shop.korvana.invalid/QZWebShopAbrechnung/WebShopAbrechnungWSService?wsdl",
        transport);
    auto bd = std::make_shared<benutzerdatenWS>();
    bd->benutzerkennung = "nutzer@example.org";

    EXPECT_TRUE(proxy->isUserValid(bd));

    auto seen = shop.seen();
    // Two exchanges for one call: the description is fetched first, then the operation is sent to
    // the address found in it. The assertion also guards the indexes below.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "GET");
    // The host name in the request target shows that the request was addressed to the shop and
    // came here through the proxy setting.
    EXPECT_THAT(seen[0].target, ::testing::HasSubstr("shop.korvana.invalid"));
    EXPECT_EQ(seen[1].method, "POST");
    EXPECT_THAT(seen[1].target, ::testing::HasSubstr("/endpunkt"));
    EXPECT_EQ(seen[1].soapAction, "\"\"");
    EXPECT_EQ(seen[1].contentType, "text/xml; charset=utf-8");
    EXPECT_THAT(seen[1].body, ::testing::HasSubstr("<benutzerkennung>nutzer@example.org<"));
}

TEST(LoopbackTest, UnreachableShopIsATransportFailureNamingTheExchange) {
    int port = 0;
    {
        // Opened just to obtain a port number: at the end of the block the server is stopped, so
        // nothing of this test listens there any more.
        LoopbackShop closed;
        port = closed.port();
    }
    auto transport = std::make_shared<HttpTransport>(platform::HttpOptions{"", 2000, 2000});
    auto proxy =
        CreateWebShopProxy(false, "http://127.0.0.1:" + std::to_string(port) + "/ep", transport);
    try {
        proxy->getVersion();
        // Reached when the call did not throw, which must fail the test too.
        ADD_FAILURE();
    } catch (const KvaError& e) {
        // The cause before this part is worded by the layers below and is left open; the address
        // and the SOAPAction must be there.
        EXPECT_THAT(e.what(), ::testing::HasSubstr(" - URL:http://127.0.0.1:" +
                                                   std::to_string(port) + "/ep - SOAPAction:\"\""));
    }
}

} // namespace
} // namespace kva::shop
