// A product inside a SOAP answer through the target's own transport and XML reader, with the
// answer limit taken from kva_config.ini ([kva_limit] AntwortMB): decoded whole below the limit,
// refused with the limit's German text above it, whether the answer announces its length or
// arrives in chunks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "common/error.h"
#include "ports/http.h"
#include "settings/web_einstellungen.h"
#include "shop/base64.h"
#include "shop/soap_response.h"
#include "shop/soap_transport.h"

namespace kva::shop {
namespace {

namespace fs = std::filesystem;

void setHostFolder(const std::string& folder) {
#ifdef _WIN32
    _putenv_s("KORVANA_HOST_DIR", folder.c_str());
#else
    setenv("KORVANA_HOST_DIR", folder.c_str(), 1);
#endif
}

struct Received {
    ByteArray product;
    std::string error;
};

// The "ergebnis" of a getErgebnis answer read as the shop client reads it.
Received receive(const std::string& url) {
    Received received;
    try {
        platform::HttpRequest request;
        request.url = url;
        auto response = platform::httpSend(request, webHttpOptions(""));
        TransportStream body(*response, "");
        readAnswer(body, [&] {
            readSoapResponse(body, "getErgebnis", {response->status(), "text/xml", ""},
                             [&](SoapReader& reader) {
                                 while (reader.nextChild()) {
                                     while (reader.nextChild()) {
                                         if (reader.name() == "ergebnis") {
                                             reader.readBase64(received.product);
                                         } else {
                                             reader.skip();
                                         }
                                     }
                                 }
                             });
        });
    } catch (const KvaError& error) {
        received.error = error.what();
    }
    return received;
}

class LargeProduct : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("KVA_HTTP_TEST_URL");
        if (base == nullptr) {
            GTEST_SKIP() << "KVA_HTTP_TEST_URL not set; run through run_with_server.sh";
        }
        base_ = base;
        // A folder of this run's own: parallel runs of the program must not share its settings.
        folder_ = fs::temp_directory_path() /
                  ("ports_net_large_product_" + std::to_string(std::random_device{}()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        std::ofstream(folder_ / "kva_config.ini") << "[kva_limit]\nAntwortMB=1\n";
        previous_ = fs::current_path();
        // The settings are read from the host's folder, which is also the current one.
        fs::current_path(folder_);
        setHostFolder(folder_.string());
    }
    void TearDown() override {
        if (!folder_.empty()) {
            fs::current_path(previous_);
            setHostFolder("");
            std::error_code ignored;
            fs::remove_all(folder_, ignored);
        }
    }

    std::string product(std::size_t characters, bool chunked) const {
        return base_ + "/product?bytes=" + std::to_string(characters) +
               (chunked ? "&chunked=1" : "");
    }

    std::string base_;
    fs::path folder_;
    fs::path previous_;
};

TEST_F(LargeProduct, BelowTheConfiguredLimitArrivesWholeAboveItIsRefusedInGerman) {
    const std::string limit = "Die Antwort des Servers ist größer als die erlaubten 1 MB";
    for (const bool chunked : {false, true}) {
        SCOPED_TRACE(chunked ? "chunked" : "announced length");
        const std::size_t below = 1000000;
        const Received whole = receive(product(below, chunked));
        EXPECT_EQ(whole.error, "");
        ASSERT_EQ(whole.product.size(), below / 4 * 3);
        const std::string text = base64Encode(whole.product);
        for (std::size_t i = 0; i < text.size(); ++i) {
            ASSERT_EQ(text[i], static_cast<char>('a' + i % 26)) << "at " << i;
        }
        const Received refused = receive(product(1400000, chunked));
        EXPECT_EQ(refused.error.rfind(limit, 0), 0u) << refused.error;
    }
}

} // namespace
} // namespace kva::shop
