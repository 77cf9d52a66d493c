// Contract of the Http port against the loopback test server that run_with_server.sh starts
// (its addresses come in through the environment).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "common/error.h"
#include "ports/http.h"
#include "runs_under_wine.h"

namespace kva::platform {
namespace {

using Clock = std::chrono::steady_clock;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::string readBody(HttpResponse& response, std::size_t pieceSize = 4096) {
    std::string body;
    std::string piece(pieceSize, '\0');
    while (const std::size_t count = response.read(piece.data(), piece.size())) {
        body.append(piece, 0, count);
    }
    return body;
}

// The body taken as lent pieces into body; every third piece stops the lending, and a small read
// follows before the lending goes on.
void lendBody(HttpResponse& response, std::string& body) {
    int pieces = 0;
    bool stopped = false;
    const LentPieceTaker take = [&](std::string_view piece) {
        body.append(piece);
        stopped = ++pieces % 3 == 0;
        return !stopped;
    };
    char small[100];
    while (response.lend(take) > 0) {
        if (stopped) {
            body.append(small, response.read(small, sizeof small));
        }
    }
}

enum class Reading { Read, Lend };

// The body read the one way or the other into body.
void takeBody(HttpResponse& response, Reading reading, std::string& body) {
    if (reading == Reading::Lend) {
        lendBody(response, body);
        return;
    }
    char piece[256];
    while (const std::size_t count = response.read(piece, sizeof piece)) {
        body.append(piece, count);
    }
}

// "127.0.0.1:<port>" of an "http://127.0.0.1:<port>" base address.
std::string authorityOf(const std::string& url) {
    const auto start = url.find("//");
    return start == std::string::npos ? url : url.substr(start + 2);
}

HttpRequest get(const std::string& url) {
    HttpRequest request;
    request.url = url;
    return request;
}

HttpOptions quick(int receiveTimeoutMs = 10000) {
    HttpOptions options;
    options.connectTimeoutMs = 5000;
    options.receiveTimeoutMs = receiveTimeoutMs;
    return options;
}

// Runs the exchange (and reads the body) and returns the error text; empty when none came.
std::string failureOf(const HttpRequest& request, const HttpOptions& options) {
    try {
        auto response = httpSend(request, options);
        readBody(*response);
    } catch (const KvaError& error) {
        return error.what();
    }
    return {};
}

class HttpContract : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = environment("KVA_HTTP_TEST_URL");
        if (base_.empty()) {
            GTEST_SKIP() << "KVA_HTTP_TEST_URL not set; run through run_with_server.sh";
        }
    }

    std::string url(const std::string& path) const { return base_ + path; }

    std::string base_;
};

TEST_F(HttpContract, GetReturnsStatusHeadersAndBody) {
    auto response = httpSend(get(url("/echo")), quick());
    EXPECT_EQ(response->status(), 200);
    EXPECT_EQ(response->header("content-type"), "text/plain");
    EXPECT_EQ(response->header("CONTENT-TYPE"), "text/plain");
    EXPECT_EQ(response->header("X-Not-There"), "");
    const std::string body = readBody(*response);
    EXPECT_EQ(body.rfind("GET\n", 0), 0u) << body;
}

TEST_F(HttpContract, PostSendsHeadersAndBodyUnchanged) {
    HttpRequest request;
    request.method = "POST";
    request.url = url("/echo");
    request.headers = {{"Content-Type", "text/xml; charset=utf-8"}, {"SOAPAction", "\"\""}};
    // Large enough that a client would otherwise wait for "100 Continue".
    std::string payload = "<x>Gr\xC3\xBC\xC3\x9F"
                          "e \xE2\x82\xAC</x>";
    payload += std::string(200 * 1024, 'p');
    request.body = payload;

    auto response = httpSend(request, quick());
    ASSERT_EQ(response->status(), 200);
    const std::string body = readBody(*response);
    const auto split = body.find("\n\n");
    ASSERT_NE(split, std::string::npos);
    const std::string head = body.substr(0, split + 1);
    EXPECT_EQ(head.rfind("POST\n", 0), 0u);
    EXPECT_NE(head.find("\nContent-Type: text/xml; charset=utf-8\n"), std::string::npos) << head;
    EXPECT_NE(head.find("\nSOAPAction: \"\"\n"), std::string::npos) << head;
    EXPECT_EQ(body.substr(split + 2), payload);
}

TEST_F(HttpContract, NonSuccessStatusIsAnAnswerWithReadableBody) {
    for (const int status : {201, 302, 404, 500, 503}) {
        SCOPED_TRACE(status);
        auto response = httpSend(get(url("/status/" + std::to_string(status))), quick());
        EXPECT_EQ(response->status(), status);
        EXPECT_EQ(readBody(*response), "status " + std::to_string(status));
    }
}

TEST_F(HttpContract, LargeBodyStreamsCompleteInSmallReads) {
    const std::size_t size = 20 * 1024 * 1024 + 17;
    auto response = httpSend(get(url("/big?bytes=" + std::to_string(size))), quick());
    ASSERT_EQ(response->status(), 200);
    char piece[1000];
    std::size_t total = 0;
    while (const std::size_t count = response->read(piece, sizeof piece)) {
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_EQ(piece[i], static_cast<char>('a' + (total + i) % 26)) << "at " << total + i;
        }
        total += count;
    }
    EXPECT_EQ(total, size);
}

// Lent pieces, mixed with reads, are the body as read; with or without an announced length.
TEST_F(HttpContract, LentBodyIsTheBodyRead) {
    const std::size_t size = 5 * 1024 * 1024 + 17;
    for (const std::string chunked : {"", "&chunked=1"}) {
        SCOPED_TRACE(chunked);
        auto response = httpSend(get(url("/big?bytes=" + std::to_string(size) + chunked)), quick());
        std::string body;
        lendBody(*response, body);
        ASSERT_EQ(body.size(), size);
        for (std::size_t i = 0; i < size; ++i) {
            ASSERT_EQ(body[i], static_cast<char>('a' + i % 26)) << "at " << i;
        }
    }
}

TEST_F(HttpContract, SlowHeadersWithinTheLimitArrive) {
    auto response = httpSend(get(url("/slow?ms=400")), quick(5000));
    EXPECT_EQ(readBody(*response), "slow");
}

TEST_F(HttpContract, HeadersLaterThanTheReceiveLimitTimeOut) {
    const auto start = Clock::now();
    const std::string failure = failureOf(get(url("/slow?ms=4000")), quick(600));
    EXPECT_NE(failure.find("Zeitlimit"), std::string::npos) << failure;
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(3000));
}

// The answer is handed over with its headers; a body that then stalls times out on read.
TEST_F(HttpContract, StalledBodyTimesOutWhileReading) {
    auto response = httpSend(get(url("/stall")), quick(700));
    EXPECT_EQ(response->status(), 200);
    const auto start = Clock::now();
    char piece[64];
    try {
        response->read(piece, sizeof piece);
        FAIL() << "no time-out";
    } catch (const KvaError& error) {
        EXPECT_NE(std::string(error.what()).find("Zeitlimit"), std::string::npos) << error.what();
    }
    const auto waited = Clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(500));
    EXPECT_LT(waited, std::chrono::milliseconds(3500));
}

// However the body is cut below the XML (fewer bytes than announced, a reset in the middle, a
// broken chunk), reading or lending it ends in the cut-off error, and stays failed.
TEST_F(HttpContract, BodyCutOffInAnyWayIsACutOffError) {
    for (const Reading reading : {Reading::Read, Reading::Lend}) {
        for (const std::string path : {"/truncated", "/reset", "/brokenchunk"}) {
            SCOPED_TRACE(path + (reading == Reading::Lend ? " lent" : " read"));
            if (path == "/brokenchunk" && runsUnderWine()) {
                // Wine's WinHTTP ends a chunked body at a malformed chunk as if it were
                // complete; Windows reports ERROR_WINHTTP_INVALID_SERVER_RESPONSE. The SOAP
                // layer still sees the unclosed elements of such a body.
                continue;
            }
            auto response = httpSend(get(url(path)), quick());
            EXPECT_EQ(response->status(), 200);
            std::string body;
            try {
                takeBody(*response, reading, body);
                ADD_FAILURE() << "cut-off body accepted after " << body.size() << " bytes";
            } catch (const HttpCutOffError& error) {
                EXPECT_NE(std::string(error.what()), "");
            }
            EXPECT_LE(body.size(), 100u);
            char piece[256];
            EXPECT_THROW(response->read(piece, sizeof piece), HttpCutOffError);
        }
    }
}

// An answer whose framing the transport cannot read is a damaged answer, said in German, with the
// transport's own text behind it.
TEST_F(HttpContract, AnswerWithUnreadableFramingIsADamagedAnswer) {
    try {
        auto response = httpSend(get(url("/badlength")), quick());
        std::string body;
        takeBody(*response, Reading::Read, body);
        if (runsUnderWine()) {
            GTEST_SKIP() << "Wine's WinHTTP reads such an answer to the end of the connection";
        }
        ADD_FAILURE() << "damaged answer accepted: " << body;
    } catch (const kva::KvaError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Die Antwort von ", 0), 0u) << error.what();
        EXPECT_NE(std::string(error.what()).find(" ist beschädigt: "), std::string::npos)
            << error.what();
    }
}

// A server that sends one byte at a time, each within the receive time-out, still ends at the
// exchange's deadline.
TEST_F(HttpContract, DrippingBodyEndsAtTheDeadline) {
    HttpOptions options = quick(5000);
    options.totalTimeoutMs = 700;
    const auto start = Clock::now();
    const std::string failure = failureOf(get(url("/drip?ms=300")), options);
    EXPECT_NE(failure.find("Zeitlimit"), std::string::npos) << failure;
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(3000));
}

// The size limit refuses an answer that announces more at once, and one without a length once
// more than the limit has arrived; an answer of exactly the limit passes.
TEST_F(HttpContract, AnswersBeyondTheSizeLimitAreRefused) {
    HttpOptions options = quick();
    options.maxBodyBytes = 100000;
    EXPECT_THROW(httpSend(get(url("/big?bytes=100001")), options), HttpTooLargeError);
    for (const Reading reading : {Reading::Read, Reading::Lend}) {
        auto chunked = httpSend(get(url("/big?bytes=300000&chunked=1")), options);
        std::string body;
        EXPECT_THROW(takeBody(*chunked, reading, body), HttpTooLargeError);
    }
    auto exact = httpSend(get(url("/big?bytes=100000&chunked=1")), options);
    EXPECT_EQ(readBody(*exact).size(), 100000u);
}

TEST_F(HttpContract, AnnouncedLengthIsTheSizeHint) {
    auto response = httpSend(get(url("/big?bytes=123456")), quick());
    EXPECT_EQ(response->sizeHint(), 123456u);
    auto chunked = httpSend(get(url("/big?bytes=1000&chunked=1")), quick());
    EXPECT_EQ(chunked->sizeHint(), 0u);
}

// The exchanges of one session go over one kept-alive connection (the server sees one client
// port); a body left unread does not spoil the next exchange; separate sessions do not share.
TEST_F(HttpContract, SessionKeepsOneConnection) {
    auto session = createHttpSession();
    const auto portOfExchange = [&](HttpSession& over) {
        return readBody(*over.send(get(url("/port")), quick()));
    };
    const std::string first = portOfExchange(*session);
    EXPECT_EQ(portOfExchange(*session), first);
    HttpRequest post;
    post.method = "POST";
    post.url = url("/echo");
    post.body = "x";
    readBody(*session->send(post, quick()));
    EXPECT_EQ(portOfExchange(*session), first);
    session->send(get(url("/big?bytes=5000000")), quick());
    EXPECT_FALSE(portOfExchange(*session).empty());
    EXPECT_EQ(readBody(*session->send(get(url("/echo")), quick())).rfind("GET\n", 0), 0u);

    auto other = createHttpSession();
    EXPECT_NE(portOfExchange(*other), first);
}

// A request that is not idempotent reaches the server once, also when the session holds a
// kept-alive connection and the server closes it after reading the request; the failure says
// that the answer was lost. A refused connection delivered nothing and is no lost answer.
TEST_F(HttpContract, RequestThatIsNotIdempotentIsNeverSentAgain) {
    auto session = createHttpSession();
    readBody(*session->send(get(url("/port")), quick()));
    const std::string key = std::to_string(Clock::now().time_since_epoch().count());
    HttpRequest kauf;
    kauf.method = "POST";
    kauf.url = url("/hangup?key=" + key);
    kauf.body = "<kauf/>";
    kauf.idempotent = false;
    EXPECT_THROW(session->send(kauf, quick()), HttpAnswerLostError);
    EXPECT_EQ(readBody(*session->send(get(url("/hangups?key=" + key)), quick())), "1");
    // The session goes on over a connection of its own.
    EXPECT_FALSE(readBody(*session->send(get(url("/port")), quick())).empty());

    const std::string closed = environment("KVA_HTTP_TEST_CLOSED_URL");
    ASSERT_FALSE(closed.empty());
    kauf.url = closed + "/hangup";
    try {
        session->send(kauf, quick());
        ADD_FAILURE() << "no error";
    } catch (const HttpAnswerLostError& e) {
        ADD_FAILURE() << "taken for a lost answer: " << e.what();
    } catch (const KvaError&) {
    }
}

TEST_F(HttpContract, RefusedConnectionNamesHostAndPort) {
    const std::string closed = environment("KVA_HTTP_TEST_CLOSED_URL");
    ASSERT_FALSE(closed.empty());
    const std::string failure = failureOf(get(closed + "/echo"), quick());
    EXPECT_NE(failure.find(authorityOf(closed)), std::string::npos) << failure;
}

TEST_F(HttpContract, ExplicitProxyCarriesTheRequest) {
    if (runsUnderWine()) {
        GTEST_SKIP() << "Wine's WinHTTP sends only the path to a proxy whose host name equals "
                        "the server's (it compares the host names without the ports), as with "
                        "both test servers on 127.0.0.1";
    }
    const std::string proxy = environment("KVA_HTTP_TEST_PROXY");
    ASSERT_FALSE(proxy.empty());
    HttpOptions options = quick();
    options.proxy = proxy;
    auto viaProxy = httpSend(get(url("/echo")), options);
    EXPECT_EQ(viaProxy->header("X-Test-Proxy"), "used");
    EXPECT_EQ(readBody(*viaProxy).rfind("GET\n", 0), 0u);

    auto direct = httpSend(get(url("/echo")), quick());
    EXPECT_EQ(direct->header("X-Test-Proxy"), "");
}

TEST_F(HttpContract, UnreachableProxyIsAnError) {
    const std::string closed = environment("KVA_HTTP_TEST_CLOSED_URL");
    ASSERT_FALSE(closed.empty());
    HttpOptions options = quick();
    options.proxy = authorityOf(closed);
    EXPECT_NE(failureOf(get(url("/echo")), options), "");
}

#ifndef _WIN32
// Without an explicit proxy the Linux build follows the usual proxy environment variables.
TEST_F(HttpContract, EnvironmentProxyIsUsedWhenNoneIsGiven) {
    const std::string proxy = environment("KVA_HTTP_TEST_PROXY");
    ASSERT_FALSE(proxy.empty());
    ASSERT_EQ(setenv("http_proxy", ("http://" + proxy).c_str(), 1), 0);
    std::string header;
    try {
        header = httpSend(get(url("/echo")), quick())->header("X-Test-Proxy");
    } catch (...) {
        unsetenv("http_proxy");
        throw;
    }
    unsetenv("http_proxy");
    EXPECT_EQ(header, "used");
}
#endif

TEST_F(HttpContract, UntrustedCertificateIsRefused) {
    const std::string tls = environment("KVA_HTTPS_TEST_URL");
    if (tls.empty()) {
        GTEST_SKIP() << "KVA_HTTPS_TEST_URL not set";
    }
    const std::string failure = failureOf(get(tls + "/echo"), quick());
    EXPECT_NE(failure, "");
    EXPECT_NE(failure.find(authorityOf(tls)), std::string::npos) << failure;
}

#ifndef _WIN32
// Linux only: the Windows implementation trusts the system's certificate store alone.
TEST_F(HttpContract, ExtraCaFileIsTrustedBesideTheSystemRoots) {
    const std::string tls = environment("KVA_HTTPS_TEST_URL");
    const std::string ca = environment("KVA_HTTPS_TEST_CA");
    if (tls.empty() || ca.empty()) {
        GTEST_SKIP() << "KVA_HTTPS_TEST_URL or KVA_HTTPS_TEST_CA not set";
    }
    HttpOptions trusting = quick();
    trusting.extraCaFile = ca;
    EXPECT_EQ(failureOf(get(tls + "/echo"), trusting), "");

    HttpOptions missing = quick();
    missing.extraCaFile = ca + ".fehlt";
    const std::string failure = failureOf(get(tls + "/echo"), missing);
    EXPECT_NE(failure.find("sichere Verbindung"), std::string::npos) << failure;
}

// A later connection to the same server resumes the TLS session of an earlier one, also from
// another exchange's session, but only under the CA file the session was checked with: the same
// authority from another file, or the file changed, makes a full handshake first. The server
// tells which it was.
TEST_F(HttpContract, TlsSessionIsResumedOnlyUnderTheCaFileItWasCheckedWith) {
    const std::string tls = environment("KVA_HTTPS_TEST_URL");
    const std::string ca = environment("KVA_HTTPS_TEST_CA");
    if (tls.empty() || ca.empty()) {
        GTEST_SKIP() << "KVA_HTTPS_TEST_URL or KVA_HTTPS_TEST_CA not set";
    }
    // CA files of this test's own, which no other exchange of the process has trusted yet.
    std::string folder = (std::filesystem::temp_directory_path() / "ports_net_tls_XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::string first = folder + "/erste.pem";
    const std::string second = folder + "/zweite.pem";
    std::filesystem::copy_file(ca, first);
    std::filesystem::copy_file(ca, second);
    const auto handshake = [&](const std::string& caFile) {
        HttpOptions options = quick();
        options.extraCaFile = caFile;
        // An exchange in a session of its own: a connection of its own.
        const auto response = httpSend(get(tls + "/tls-session"), options);
        return readBody(*response);
    };
    EXPECT_EQ(handshake(first), "full");
    EXPECT_EQ(handshake(first), "resumed");
    EXPECT_EQ(handshake(second), "full");
    EXPECT_EQ(handshake(second), "resumed");
    EXPECT_EQ(handshake(first), "resumed");
    // The file changed since: its authorities are read anew and checked with a full handshake.
    std::ofstream(first, std::ios::app) << "\n";
    EXPECT_EQ(handshake(first), "full");
    EXPECT_EQ(handshake(first), "resumed");
    std::filesystem::remove_all(folder);
}
#endif

} // namespace
} // namespace kva::platform
