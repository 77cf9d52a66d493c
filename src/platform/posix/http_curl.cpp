// HTTP(S) exchanges on libcurl's multi interface, driven from the caller's thread: send pumps
// until the headers are in, read() pumps until the next piece of the body is in. The body is
// held back by pausing the transfer, so memory stays at one small buffer; lend() hands the pieces
// to the reader where curl received them. The multi handle of a session keeps its connections
// alive, so the exchanges of a session share them.
#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/error.h"
#include "platform/posix/tls_trusts.h"
#include "ports/http.h"

namespace kva::platform {
namespace {

using Clock = std::chrono::steady_clock;

// The body waits in a buffer of at most kBodyBufferLimit + kReceiveBufferSize bytes. A pause
// makes curl keep a copy of the piece it holds, so the limit leaves room for several pieces.
constexpr std::size_t kReceiveBufferSize = 256 * 1024;
constexpr std::size_t kBodyBufferLimit = 1024 * 1024;
constexpr int kPollSliceMs = 100;
const char* const kTimeoutText = "Das Zeitlimit für den Vorgang wurde überschritten.";
const char* const kDeadlineText =
    "Das Zeitlimit für den gesamten Vorgang wurde überschritten: die Antwort kam zu langsam.";

void initializeCurl() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            throw KvaError("Die HTTP-Bibliothek konnte nicht initialisiert werden.");
        }
    });
}

std::string lowerAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    });
    return text;
}

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// "host:port" of the URL for error texts, with the scheme's default port filled in.
std::string hostAndPort(const std::string& url) {
    CURLU* parsed = curl_url();
    if (parsed == nullptr) {
        return url;
    }
    std::string result = url;
    char* host = nullptr;
    char* port = nullptr;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
        result = std::string(host) + ":" + port;
    }
    curl_free(host);
    curl_free(port);
    curl_url_cleanup(parsed);
    return result;
}

// The multi handle whose connection cache the exchanges of one session share.
class CurlSession : public HttpSession {
public:
    CurlSession() {
        initializeCurl();
        multi_ = curl_multi_init();
        if (multi_ == nullptr) {
            throw KvaError("Die HTTP-Verbindung konnte nicht angelegt werden.");
        }
    }
    ~CurlSession() override { curl_multi_cleanup(multi_); }
    CurlSession(const CurlSession&) = delete;
    CurlSession& operator=(const CurlSession&) = delete;

    std::unique_ptr<HttpResponse> send(const HttpRequest& request,
                                       const HttpOptions& options) override;

    CURLM* multi() const { return multi_; }

private:
    CURLM* multi_ = nullptr;
};

class CurlResponse : public HttpResponse {
public:
    CurlResponse(CurlSession& session, const HttpRequest& request, const HttpOptions& options)
        : multi_(session.multi()), target_(hostAndPort(request.url)), proxy_(options.proxy),
          connectTimeout_(std::chrono::milliseconds(std::max(options.connectTimeoutMs, 1))),
          receiveTimeout_(std::chrono::milliseconds(std::max(options.receiveTimeoutMs, 1))),
          deadline_(Clock::now() + std::chrono::milliseconds(std::max(options.totalTimeoutMs, 1))),
          maxBodyBytes_(options.maxBodyBytes), idempotent_(request.idempotent) {
        try {
            easy_ = curl_easy_init();
            if (easy_ == nullptr) {
                throw KvaError("Die HTTP-Verbindung konnte nicht angelegt werden.");
            }
            configure(request, options);
            if (curl_multi_add_handle(multi_, easy_) != CURLM_OK) {
                throw KvaError("Die HTTP-Verbindung konnte nicht angelegt werden.");
            }
            added_ = true;
        } catch (...) {
            release();
            throw;
        }
    }

    ~CurlResponse() override { release(); }

    CurlResponse(const CurlResponse&) = delete;
    CurlResponse& operator=(const CurlResponse&) = delete;

    // A request that is not idempotent and may have reached the server fails as a lost answer.
    void awaitHeaders() {
        try {
            awaitStatusAndHeaders();
        } catch (const HttpTooLargeError&) {
            throw;
        } catch (const KvaError& e) {
            if (!idempotent_ && mayHaveArrived()) {
                throw HttpAnswerLostError(e.what());
            }
            throw;
        }
    }

    void awaitStatusAndHeaders() {
        // The receive time-out starts once the connection stands; until then curl's connect
        // time-out applies (and bounds the wait should the connect time read as zero).
        const Clock::time_point sendStart = Clock::now();
        Clock::time_point waitStart{};
        bool connected = false;
        while (!headersComplete_ && !finished_) {
            if (!connected && (isConnected() || Clock::now() - sendStart >= connectTimeout_)) {
                connected = true;
                waitStart = Clock::now();
                headerActivity_ = false;
            }
            if (connected && headerActivity_) {
                waitStart = Clock::now();
                headerActivity_ = false;
            }
            if (connected && Clock::now() - waitStart >= receiveTimeout_) {
                throw KvaError(kTimeoutText);
            }
            checkDeadline();
            pump([this] { return headersComplete_; });
        }
        if (!headersComplete_) {
            raiseTransferError();
            throw KvaError("Die Verbindung zu " + target_ + " wurde ohne Antwort beendet.");
        }
        long code = 0;
        curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &code);
        status_ = static_cast<int>(code);
        if (sizeHint() > maxBodyBytes_) {
            throw HttpTooLargeError(tooLargeText(maxBodyBytes_));
        }
    }

    int status() const override { return status_; }

    std::string header(const std::string& name) const override {
        const std::string wanted = lowerAscii(name);
        for (const auto& [key, value] : headers_) {
            if (key == wanted) {
                return value;
            }
        }
        return {};
    }

    std::size_t sizeHint() const override {
        curl_off_t length = -1;
        if (curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK ||
            length <= 0) {
            return 0;
        }
        constexpr auto most = std::numeric_limits<std::size_t>::max();
        return static_cast<std::uint64_t>(length) > most ? most : static_cast<std::size_t>(length);
    }

    std::size_t read(char* buffer, std::size_t size) override {
        if (size == 0) {
            return 0;
        }
        awaitBody([this] { return offset_ < body_.size(); });
        if (offset_ == body_.size()) {
            raiseBodyError();
            return 0;
        }
        const std::size_t count = std::min(size, body_.size() - offset_);
        std::memcpy(buffer, body_.data() + offset_, count);
        offset_ += count;
        return count;
    }

    bool lends() const override { return true; }

    // What waits in the buffer goes first; after it the write callback hands what curl receives
    // straight to take, for as long as take goes on, during the pump in which bytes arrive.
    std::size_t lend(const LentPieceTaker& take) override {
        if (offset_ < body_.size()) {
            const std::string_view waiting(body_.data() + offset_, body_.size() - offset_);
            offset_ = body_.size();
            take(waiting);
            return waiting.size();
        }
        lent_ = 0;
        taker_ = &take;
        try {
            awaitBody([this] { return lent_ > 0; });
        } catch (...) {
            taker_ = nullptr;
            throw;
        }
        taker_ = nullptr;
        if (takeFailure_) {
            std::rethrow_exception(std::exchange(takeFailure_, nullptr));
        }
        if (lent_ == 0) {
            raiseBodyError();
        }
        return lent_;
    }

private:
    void release() {
        // A transfer removed before its end closes its connection; a finished one leaves it in
        // the session's cache.
        if (added_) {
            curl_multi_remove_handle(multi_, easy_);
        }
        curl_easy_cleanup(easy_);
        curl_slist_free_all(requestHeaders_);
    }

    void checkDeadline() const {
        if (Clock::now() >= deadline_) {
            throw KvaError(kDeadlineText);
        }
    }

    void configure(const HttpRequest& request, const HttpOptions& options) {
        curl_easy_setopt(easy_, CURLOPT_URL, request.url.c_str());
        if (!request.idempotent) {
            // libcurl sends a request again, unasked, when the kept-alive connection it used
            // turns out dead before an answer came; a connection of its own, closed after the
            // exchange, never gives it that reason.
            curl_easy_setopt(easy_, CURLOPT_FRESH_CONNECT, 1L);
            curl_easy_setopt(easy_, CURLOPT_FORBID_REUSE, 1L);
        }
        curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_);
        curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
        if (const char* folder = systemRootFolder()) {
            // The system's roots looked up in their hashed folder as a chain needs them, instead of
            // parsing the whole bundle for every connection (about 20 ms each).
            curl_easy_setopt(easy_, CURLOPT_CAINFO, nullptr);
            curl_easy_setopt(easy_, CURLOPT_CAPATH, folder);
        }
        // TLS sessions are resumed across the exchanges of the loaded library, also across its
        // exported calls: a later connection to the same server then skips the full handshake
        // and the check of its certificate chain. A session is resumed only under the trust it
        // was verified with (libcurl itself compares the rest of the TLS settings).
        posix::TlsTrust* trust = posix::tlsTrustFor(options.extraCaFile);
        if (!options.extraCaFile.empty()) {
            trust_ = trust;
            curl_easy_setopt(easy_, CURLOPT_SSL_CTX_FUNCTION, &CurlResponse::onSslContext);
            curl_easy_setopt(easy_, CURLOPT_SSL_CTX_DATA, this);
        }
        if (CURLSH* share = trust != nullptr ? posix::sessionShareOf(*trust) : nullptr) {
            curl_easy_setopt(easy_, CURLOPT_SHARE, share);
        }
        curl_easy_setopt(
            easy_, CURLOPT_CONNECTTIMEOUT_MS,
            static_cast<long>(
                std::chrono::duration_cast<std::chrono::milliseconds>(connectTimeout_).count()));
        if (!options.proxy.empty()) {
            curl_easy_setopt(easy_, CURLOPT_PROXY, options.proxy.c_str());
            curl_easy_setopt(easy_, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
            // The configured proxy serves every host, whatever no_proxy says.
            curl_easy_setopt(easy_, CURLOPT_NOPROXY, "");
        }
        curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(std::min<std::uint64_t>(
                             maxBodyBytes_, std::numeric_limits<curl_off_t>::max())));
        curl_easy_setopt(easy_, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &CurlResponse::onHeader);
        curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
        // Large receive pieces: a large answer then takes far fewer system calls.
        curl_easy_setopt(easy_, CURLOPT_BUFFERSIZE, static_cast<long>(kReceiveBufferSize));
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlResponse::onBody);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);

        if (request.method == "POST") {
            curl_easy_setopt(easy_, CURLOPT_POST, 1L);
            curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(easy_, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
        } else if (request.method == "GET") {
            curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
        } else {
            throw KvaError("Die HTTP-Methode \"" + request.method + "\" wird nicht unterstützt.");
        }

        for (const auto& [name, value] : request.headers) {
            appendRequestHeader(name + ": " + value);
        }
        // The request goes out whole at once instead of waiting for a "100 Continue".
        appendRequestHeader("Expect:");
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, requestHeaders_);
    }

    void appendRequestHeader(const std::string& line) {
        curl_slist* list = curl_slist_append(requestHeaders_, line.c_str());
        if (list == nullptr) {
            throw KvaError("Die HTTP-Anfrage konnte nicht aufgebaut werden.");
        }
        requestHeaders_ = list;
    }

    // Whether the connection stands, a new one or one the session kept (whose connect time
    // reads 0): the transfer has then passed its pre-transfer step.
    bool isConnected() const {
        curl_off_t connectTime = 0;
        curl_off_t pretransferTime = 0;
        return (curl_easy_getinfo(easy_, CURLINFO_CONNECT_TIME_T, &connectTime) == CURLE_OK &&
                connectTime > 0) ||
               (curl_easy_getinfo(easy_, CURLINFO_PRETRANSFER_TIME_T, &pretransferTime) ==
                    CURLE_OK &&
                pretransferTime > 0);
    }

    // The failures of the TLS handshake: the connection never carried the request.
    static bool isSecureSetupFailure(CURLcode code) {
        switch (code) {
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return true;
        default:
            return false;
        }
    }

    // Whether the request may have reached the server: the connection stood and no handshake
    // or connect failure ended the transfer before it was sent.
    bool mayHaveArrived() const {
        if (isSecureSetupFailure(result_)) {
            return false;
        }
        switch (result_) {
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return false;
        default:
            return isConnected();
        }
    }

    // Lets curl work until ready() or the end of the transfer; a paused transfer goes on once
    // its buffer is read. Raises on a time-out or the deadline.
    template <typename Ready> void awaitBody(Ready ready) {
        const Clock::time_point waitStart = Clock::now();
        while (!ready() && !finished_) {
            if (paused_ && offset_ == body_.size()) {
                paused_ = false;
                body_.clear();
                offset_ = 0;
                const CURLcode code = curl_easy_pause(easy_, CURLPAUSE_CONT);
                if (code != CURLE_OK) {
                    // What curl held back is written on resuming: it may have gone over the
                    // limit or failed the lending reader, which then tells why.
                    if (tooLarge_) {
                        throw HttpTooLargeError(tooLargeText(maxBodyBytes_));
                    }
                    if (takeFailure_) {
                        std::rethrow_exception(std::exchange(takeFailure_, nullptr));
                    }
                    throw KvaError("HTTP-Fehler bei " + target_ + ": " + curl_easy_strerror(code));
                }
                continue;
            }
            if (Clock::now() - waitStart >= receiveTimeout_) {
                throw KvaError(kTimeoutText);
            }
            checkDeadline();
            pump(ready);
        }
    }

    // Lets curl do what it can; when that did not bring what the caller waits for, waits a
    // short slice for the sockets and lets curl work again.
    template <typename Ready> void pump(Ready ready) {
        perform();
        if (finished_ || ready()) {
            return;
        }
        const CURLMcode code = curl_multi_poll(multi_, nullptr, 0, kPollSliceMs, nullptr);
        if (code != CURLM_OK) {
            throw KvaError("HTTP-Fehler bei " + target_ + ": " + curl_multi_strerror(code));
        }
        perform();
    }

    void perform() {
        int running = 0;
        const CURLMcode code = curl_multi_perform(multi_, &running);
        if (code != CURLM_OK) {
            throw KvaError("HTTP-Fehler bei " + target_ + ": " + curl_multi_strerror(code));
        }
        collectResult();
    }

    void collectResult() {
        int remaining = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &remaining)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy_) {
                finished_ = true;
                result_ = message->data.result;
            }
        }
    }

    void raiseTransferError() const {
        if (result_ == CURLE_OK) {
            return;
        }
        // The write callback stopped the transfer at the limit (also while a reader borrowed it).
        if (tooLarge_) {
            throw HttpTooLargeError(tooLargeText(maxBodyBytes_));
        }
        const std::string detail =
            errorBuffer_[0] != '\0' ? std::string(errorBuffer_) : curl_easy_strerror(result_);
        if (isSecureSetupFailure(result_)) {
            throw KvaError("Die sichere Verbindung zu " + target_ +
                           " konnte nicht hergestellt werden: " + detail);
        }
        switch (result_) {
        case CURLE_OPERATION_TIMEDOUT:
            throw KvaError(kTimeoutText);
        case CURLE_FILESIZE_EXCEEDED:
            throw HttpTooLargeError(tooLargeText(maxBodyBytes_));
        case CURLE_COULDNT_RESOLVE_PROXY:
            throw KvaError("Der Proxy " + proxy_ + " wurde nicht gefunden: " + detail);
        case CURLE_COULDNT_RESOLVE_HOST:
            throw KvaError("Der Server " + target_ + " wurde nicht gefunden: " + detail);
        case CURLE_COULDNT_CONNECT:
            if (!proxy_.empty()) {
                throw KvaError("Verbindung zum Proxy " + proxy_ + " für " + target_ +
                               " nicht möglich: " + detail);
            }
            throw KvaError("Verbindung zu " + target_ + " nicht möglich: " + detail);
        case CURLE_PARTIAL_FILE:
            throw KvaError("Die Antwort von " + target_ + " wurde vorzeitig beendet: " + detail);
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_BAD_CONTENT_ENCODING:
            throw KvaError("Die Antwort von " + target_ + " ist beschädigt: " + detail);
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
            throw KvaError("Die Verbindung zu " + target_ + " wurde unterbrochen: " + detail);
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            throw KvaError("Die Adresse " + target_ + " ist ungültig: " + detail);
        default:
            throw KvaError("HTTP-Fehler bei " + target_ + ": " + detail);
        }
    }

    // After the headers every failure but a time-out or the size limit means the body was cut.
    void raiseBodyError() const {
        if (result_ == CURLE_OK) {
            return;
        }
        if (tooLarge_ || result_ == CURLE_FILESIZE_EXCEEDED) {
            throw HttpTooLargeError(tooLargeText(maxBodyBytes_));
        }
        if (result_ == CURLE_OPERATION_TIMEDOUT) {
            throw KvaError(kTimeoutText);
        }
        const std::string detail =
            errorBuffer_[0] != '\0' ? std::string(errorBuffer_) : curl_easy_strerror(result_);
        throw HttpCutOffError("Die Antwort von " + target_ + " wurde vorzeitig beendet: " + detail);
    }

    // Adds the extra authorities to the store that already holds the system's roots.
    // OpenSSL's folder of trusted roots by subject hash; null when it holds none (the bundle of
    // curl's own setting serves then).
    static const char* systemRootFolder() {
        static const std::string folder = [] {
            std::error_code ignored;
            const std::string dir = X509_get_default_cert_dir();
            for (const auto& entry : std::filesystem::directory_iterator(dir, ignored)) {
                const std::string name = entry.path().filename().string();
                if (name.size() == 10 && name[8] == '.' && name[9] == '0') {
                    return dir;
                }
            }
            return std::string();
        }();
        return folder.empty() ? nullptr : folder.c_str();
    }

    static CURLcode onSslContext(CURL*, void* sslContext, void* context) {
        const auto& self = *static_cast<CurlResponse*>(context);
        X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
        return self.trust_ != nullptr && posix::addAuthorities(*self.trust_, store)
                   ? CURLE_OK
                   : CURLE_SSL_CACERT_BADFILE;
    }

    static std::size_t onHeader(char* data, std::size_t, std::size_t length, void* context) {
        auto& self = *static_cast<CurlResponse*>(context);
        try {
            self.headerActivity_ = true;
            const std::string line(data, length);
            if (line.rfind("HTTP/", 0) == 0) {
                // A new status line: an interim 1xx answer or a redirect's headers are past.
                self.headers_.clear();
                self.headersComplete_ = false;
                return length;
            }
            if (trim(line).empty()) {
                long code = 0;
                curl_easy_getinfo(self.easy_, CURLINFO_RESPONSE_CODE, &code);
                self.headersComplete_ = code >= 200;
                return length;
            }
            const auto colon = line.find(':');
            if (colon != std::string::npos) {
                self.headers_.emplace_back(lowerAscii(trim(line.substr(0, colon))),
                                           trim(line.substr(colon + 1)));
            }
            return length;
        } catch (...) {
            return 0; // aborts the transfer with CURLE_WRITE_ERROR
        }
    }

    static std::size_t onBody(char* data, std::size_t, std::size_t length, void* context) {
        auto& self = *static_cast<CurlResponse*>(context);
        if (self.taker_ == nullptr && self.body_.size() - self.offset_ >= kBodyBufferLimit) {
            self.paused_ = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        self.received_ += length;
        if (self.received_ > self.maxBodyBytes_) {
            self.tooLarge_ = true;
            return 0;
        }
        if (self.taker_ != nullptr) {
            return self.lendPiece(data, length);
        }
        try {
            // What was read leaves the buffer once it is all read or half of it, so bytes
            // still waiting are seldom moved.
            if (self.offset_ == self.body_.size() || self.offset_ >= kBodyBufferLimit / 2) {
                self.body_.erase(0, self.offset_);
                self.offset_ = 0;
            }
            self.body_.append(data, length);
            return length;
        } catch (...) {
            return 0;
        }
    }

    // A piece curl received, handed to the lending reader where it lies; once the reader stops,
    // the callback buffers again. A failure of the reader aborts the transfer and is raised
    // after curl has returned.
    std::size_t lendPiece(char* data, std::size_t length) {
        lent_ += length;
        try {
            if (!(*taker_)(std::string_view(data, length))) {
                taker_ = nullptr;
            }
            return length;
        } catch (...) {
            takeFailure_ = std::current_exception();
            taker_ = nullptr;
            return 0;
        }
    }

    CURLM* multi_;
    std::string target_;
    std::string proxy_;
    // The extra authorities of the exchange (set when it names a CA file); null when that file
    // cannot be read.
    const posix::TlsTrust* trust_ = nullptr;
    Clock::duration connectTimeout_;
    Clock::duration receiveTimeout_;
    Clock::time_point deadline_;
    std::size_t maxBodyBytes_;
    bool idempotent_;
    CURL* easy_ = nullptr;
    curl_slist* requestHeaders_ = nullptr;
    bool added_ = false;
    char errorBuffer_[CURL_ERROR_SIZE] = {};

    std::vector<std::pair<std::string, std::string>> headers_;
    bool headersComplete_ = false;
    bool headerActivity_ = false;
    int status_ = 0;

    std::string body_;
    std::size_t offset_ = 0;
    std::size_t received_ = 0;
    bool tooLarge_ = false;
    bool paused_ = false;
    bool finished_ = false;
    // The lending reader while lend waits, the bytes it was handed, and its failure.
    const LentPieceTaker* taker_ = nullptr;
    std::size_t lent_ = 0;
    std::exception_ptr takeFailure_;
    CURLcode result_ = CURLE_OK;
};

std::unique_ptr<HttpResponse> CurlSession::send(const HttpRequest& request,
                                                const HttpOptions& options) {
    auto response = std::make_unique<CurlResponse>(*this, request, options);
    response->awaitHeaders();
    return response;
}

} // namespace

std::unique_ptr<HttpSession> createHttpSession() {
    return std::make_unique<CurlSession>();
}

} // namespace kva::platform
