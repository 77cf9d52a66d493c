// HTTP(S) exchanges on WinHTTP in synchronous mode on the caller's thread. WinHttpReadData
// blocks until the next piece of the body is in (bounded by the receive time-out), so memory
// stays at one piece; lend() hands that piece to the reader where WinHTTP wrote it. A session keeps
// one WinHTTP session and connection handle, so WinHTTP keeps the connection alive between its
// exchanges.
#include <windows.h>

#include <winhttp.h>
#include <winsock2.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "common/error.h"
#include "common/locale.h"
#include "common/text.h"
#include "platform/win32/wide_text.h"
#include "ports/http.h"

namespace kva::platform {
namespace {

using win32::narrow;
using win32::widen;

using Clock = std::chrono::steady_clock;

const char* const kTimeoutText = "Das Zeitlimit für den Vorgang wurde überschritten.";
// The size of piece_ during a read, and so the most that one WinHttpReadData call can deliver.
constexpr std::size_t kPieceSize = 256 * 1024;
const char* const kDeadlineText =
    "Das Zeitlimit für den gesamten Vorgang wurde überschritten: die Antwort kam zu langsam.";

// Owns one WinHTTP handle.
class InternetHandle {
public:
    InternetHandle() = default;
    explicit InternetHandle(HINTERNET handle) : handle_(handle) {}
    ~InternetHandle() {
        if (handle_) {
            WinHttpCloseHandle(handle_);
        }
    }
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    // Swapping leaves the old handle in the temporary on the right, whose destructor closes it at
    // the end of the statement. Assigning an empty InternetHandle therefore closes at once, which
    // session() uses to fix the closing order.
    InternetHandle& operator=(InternetHandle&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }

    HINTERNET get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    HINTERNET handle_ = nullptr;
};

// Frees what WinHttpGetIEProxyConfigForCurrentUser allocated.
struct UserProxySettings {
    // Zeroed first, so that the destructor finds null pointers rather than garbage in the strings
    // the call did not fill.
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
    bool read = false;
    UserProxySettings() { read = WinHttpGetIEProxyConfigForCurrentUser(&config) != FALSE; }
    ~UserProxySettings() {
        GlobalFree(config.lpszAutoConfigUrl);
        GlobalFree(config.lpszProxy);
        GlobalFree(config.lpszProxyBypass);
    }
    UserProxySettings(const UserProxySettings&) = delete;
    UserProxySettings& operator=(const UserProxySettings&) = delete;
};

struct ParsedUrl {
    std::wstring host;
    std::wstring pathAndQuery;
    INTERNET_PORT port = 0;
    bool secure = false;
};

ParsedUrl parse(const std::string& url) {
    const std::wstring wide = widen(url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    // A length of -1 with a null pointer asks WinHttpCrackUrl for pointers into the string it was
    // given instead of copies. The parts are not zero-terminated and live only as long as wide, so
    // they are copied with their lengths below.
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    parts.dwSchemeLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts) ||
        (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) ||
        parts.dwHostNameLength == 0) {
        throw KvaError("Die Adresse " + url + " ist ungültig: " +
                       win32::errorText(GetLastError(), GetModuleHandleW(L"winhttp.dll")));
    }
    ParsedUrl parsed;
    parsed.host.assign(parts.lpszHostName, parts.dwHostNameLength);
    parsed.pathAndQuery.assign(parts.lpszUrlPath ? parts.lpszUrlPath : L"", parts.dwUrlPathLength);
    if (parts.lpszExtraInfo) {
        parsed.pathAndQuery.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    }
    if (parsed.pathAndQuery.empty()) {
        parsed.pathAndQuery = L"/";
    }
    parsed.port = parts.nPort;
    parsed.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    return parsed;
}

// The session and connection handles the exchanges of one session share; a new proxy or server
// opens new ones.
class WinHttpSession : public HttpSession {
public:
    std::unique_ptr<HttpResponse> send(const HttpRequest& request,
                                       const HttpOptions& options) override;

    // Returns the open session handle while the proxy stays the same. The proxy is fixed when the
    // session is opened, so a different one means opening again; proxy_ is updated only after
    // success, and since a failed open leaves session_ empty, the next call tries again.
    HINTERNET session(const std::string& proxy) {
        if (session_ && proxy == proxy_) {
            return session_.get();
        }
        // The connection was opened from the session and goes first. Clearing it also makes
        // connection() connect anew, even for the same host and port.
        connection_ = InternetHandle();
        session_ = InternetHandle();
        if (!proxy.empty()) {
            const std::wstring wide = widen(proxy);
            // The configured proxy serves every host, loopback included.
            session_ = InternetHandle(
                WinHttpOpen(L"Korvana", WINHTTP_ACCESS_TYPE_NAMED_PROXY, wide.c_str(), L"", 0));
        } else {
            session_ =
                InternetHandle(WinHttpOpen(L"Korvana", WINHTTP_ACCESS_TYPE_NO_PROXY,
                                           WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
        }
        if (!session_) {
            throw KvaError("Die HTTP-Verbindung konnte nicht angelegt werden.");
        }
        proxy_ = proxy;
        return session_.get();
    }

    // The connection handle for the server; 0 (GetLastError set) when WinHTTP refuses it.
    HINTERNET connection(const std::string& proxy, const ParsedUrl& server) {
        // Has to run before the comparison: with a changed proxy, session() drops connection_, and
        // the old host and port must not count as a match.
        HINTERNET open = session(proxy);
        // The scheme is not compared, because TLS is chosen per request by WINHTTP_FLAG_SECURE.
        // After a refused connect the handle is empty, so equal host and port do not stop a new
        // attempt.
        if (connection_ && server.host == host_ && server.port == port_) {
            return connection_.get();
        }
        connection_ = InternetHandle(WinHttpConnect(open, server.host.c_str(), server.port, 0));
        host_ = server.host;
        port_ = server.port;
        return connection_.get();
    }

private:
    // Closed in reverse order: connection, session.
    InternetHandle session_;
    InternetHandle connection_;
    std::string proxy_;
    std::wstring host_;
    INTERNET_PORT port_ = 0;
};

// Runs the exchange in its constructor up to the headers and fetches the body afterwards, piece by
// piece, as read() or lend() ask for it. Both take from the same piece_ and offset_, so they can
// be mixed. The first failure while fetching is kept and thrown again by later calls.
class WinHttpResponse : public HttpResponse {
public:
    // The overall deadline starts here, before the address is parsed, and runs on through the body
    // reads; a total limit below 1 ms counts as 1. A constructed object has its status; failures
    // up to that point leave as exceptions.
    WinHttpResponse(WinHttpSession& session, const HttpRequest& request, const HttpOptions& options)
        : url_(request.url), proxy_(options.proxy),
          deadline_(Clock::now() + std::chrono::milliseconds(std::max(options.totalTimeoutMs, 1))),
          maxBodyBytes_(options.maxBodyBytes) {
        const ParsedUrl parsed = parse(request.url);
        target_ = narrow(parsed.host) + ":" + std::to_string(parsed.port);
        if (request.method != "GET" && request.method != "POST") {
            throw KvaError("Die HTTP-Methode \"" + request.method + "\" wird nicht unterstützt.");
        }
        usesUserProxy_ = options.proxy.empty();
        idempotent_ = request.idempotent;
        // WinHTTP may send a request again on a new connection when the kept-alive one it took
        // from its pool turns out closed. A request that must arrive at most once takes no pooled
        // connection: its own session handle (WinHTTP pools per session) with keep-alive off.
        if (!idempotent_) {
            ownSession_ = std::make_unique<WinHttpSession>();
        }
        WinHttpSession& used = idempotent_ ? session : *ownSession_;
        session_ = used.session(options.proxy);
        HINTERNET connection = used.connection(options.proxy, parsed);
        if (!connection) {
            raiseError(GetLastError());
        }
        const std::wstring method = widen(request.method);
        request_ = InternetHandle(WinHttpOpenRequest(
            connection, method.c_str(), parsed.pathAndQuery.c_str(), nullptr, WINHTTP_NO_REFERER,
            WINHTTP_DEFAULT_ACCEPT_TYPES, parsed.secure ? WINHTTP_FLAG_SECURE : 0));
        if (!request_) {
            raiseError(GetLastError());
        }
        configureRequest(request, options);
        exchange(request);
        // The WinHTTP calls are bounded only by their own time-outs, so the total limit is tested
        // between them and can be overrun by the calls in progress.
        checkDeadline();
        // Refuses an announced oversize before any of the body is fetched: with a limit of 1000,
        // 1000 passes and 1001 throws. Bodies without an announced length are caught in
        // fetchPiece.
        if (hasAnnouncedLength_ && announcedLength_ > maxBodyBytes_) {
            throw HttpTooLargeError(tooLargeText(maxBodyBytes_));
        }
    }

    std::size_t sizeHint() const override {
        if (!hasAnnouncedLength_) {
            return 0;
        }
        return announcedLength_ > SIZE_MAX ? SIZE_MAX : static_cast<std::size_t>(announcedLength_);
    }

    int status() const override { return status_; }

    std::string header(const std::string& name) const override {
        // readHeaders stored the names in lower case, so lowering the wanted name makes the
        // comparison ignore case. Of several headers with one name the first is returned; a
        // missing header and an empty value both give "".
        const std::string wanted = text::toLowerAscii(name);
        for (const auto& [key, value] : headers_) {
            if (key == wanted) {
                return value;
            }
        }
        return {};
    }

    // Small reads are served from a large piece: each WinHttpReadData is a costly call, and
    // the XML reader asks for a few KiB at a time.
    std::size_t read(char* buffer, std::size_t size) override {
        raiseStoredFailure();
        // A request for 0 bytes must not start a fetch; for any other size the result 0 means the
        // end of the body.
        if (size == 0) {
            return 0;
        }
        if (offset_ == piece_.size() && !finished_) {
            fetchPiece();
        }
        // May be less than asked for: with 100 bytes left in the piece, a read of 4096 returns 100
        // and the next call fetches. Callers must go on until 0.
        const std::size_t count = std::min(size, piece_.size() - offset_);
        std::memcpy(buffer, piece_.data() + offset_, count);
        offset_ += count;
        return count;
    }

    bool lends() const override { return true; }

    // The rest of the current piece, else the next piece WinHTTP receives, handed over where it
    // was received.
    std::size_t lend(const LentPieceTaker& take) override {
        raiseStoredFailure();
        if (offset_ == piece_.size() && !finished_) {
            fetchPiece();
        }
        // The view points into piece_, which the next fetchPiece overwrites, so the taker must be
        // done with it when it returns. After a read() of 4 KiB from a full piece of 256 KiB, 252
        // KiB are lent here.
        const std::string_view lent(piece_.data() + offset_, piece_.size() - offset_);
        // Marked as used up before take() runs; if the taker throws, the same bytes are not handed
        // out again.
        offset_ = piece_.size();
        if (!lent.empty()) {
            take(lent);
        }
        return lent.size();
    }

private:
    enum class Failure { Other, CutOff, TooLarge };

    void fetchPiece() {
        piece_.resize(kPieceSize);
        offset_ = 0;
        DWORD got = 0;
        try {
            checkDeadline();
            if (!WinHttpReadData(request_.get(), piece_.data(), static_cast<DWORD>(kPieceSize),
                                 &got)) {
                raiseBodyError(GetLastError());
            }
            piece_.resize(got);
            // Counts what arrived, which also limits bodies without an announced length. With a
            // limit of 300000, a first piece of 262144 passes; 50000 more make 312144 and throw,
            // and remember() drops that piece undelivered.
            received_ += got;
            if (received_ > maxBodyBytes_) {
                throw HttpTooLargeError(tooLargeText(maxBodyBytes_));
            }
            // Zero bytes is how WinHttpReadData reports the end. finished_ is set only after
            // checkComplete has accepted the count, so a short body is not taken for a finished
            // one.
            if (got == 0) {
                checkComplete();
                finished_ = true;
            }
        } catch (const HttpCutOffError& error) {
            // A broken answer stays broken for every later read.
            remember(error, Failure::CutOff);
            throw;
        } catch (const HttpTooLargeError& error) {
            remember(error, Failure::TooLarge);
            throw;
        } catch (const KvaError& error) {
            // The base class is caught last; placed earlier, this handler would also take the two
            // special types and store them as Other.
            remember(error, Failure::Other);
            throw;
        }
    }

    void remember(const KvaError& error, Failure kind) {
        // Both are reset together: read() and lend() subtract offset_ from the size of piece_, and
        // an offset beyond the end would wrap around.
        piece_.clear();
        offset_ = 0;
        failure_ = error.what();
        failureKind_ = kind;
    }

    void raiseStoredFailure() const {
        if (failure_.empty()) {
            return;
        }
        switch (failureKind_) {
        case Failure::CutOff:
            throw HttpCutOffError(failure_);
        case Failure::TooLarge:
            throw HttpTooLargeError(failure_);
        case Failure::Other:
            break;
        }
        throw KvaError(failure_);
    }

    void checkDeadline() const {
        if (Clock::now() >= deadline_) {
            throw KvaError(kDeadlineText);
        }
    }

    // Without an explicit proxy the user's settings apply: a fixed proxy, or a configuration
    // script / automatic detection that names the proxy for this address.
    void applyUserProxy() {
        const UserProxySettings user;
        if (!user.read) {
            return;
        }
        WINHTTP_PROXY_INFO info{};
        // A script or automatic detection is tried first; if it yields nothing, the fixed proxy
        // below is used, and without one the session's direct access stays in force.
        if (user.config.fAutoDetect || user.config.lpszAutoConfigUrl) {
            WINHTTP_AUTOPROXY_OPTIONS automatic{};
            automatic.dwFlags = user.config.lpszAutoConfigUrl ? WINHTTP_AUTOPROXY_CONFIG_URL
                                                              : WINHTTP_AUTOPROXY_AUTO_DETECT;
            automatic.dwAutoDetectFlags =
                WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
            automatic.lpszAutoConfigUrl = user.config.lpszAutoConfigUrl;
            automatic.fAutoLogonIfChallenged = TRUE;
            if (WinHttpGetProxyForUrl(session_, widen(url_).c_str(), &automatic, &info)) {
                WinHttpSetOption(request_.get(), WINHTTP_OPTION_PROXY, &info, sizeof info);
                // These strings were allocated by WinHttpGetProxyForUrl and are released here,
                // unlike those in the branch below, which belong to user.
                GlobalFree(info.lpszProxy);
                GlobalFree(info.lpszProxyBypass);
                return;
            }
        }
        if (user.config.lpszProxy) {
            info.dwAccessType = WINHTTP_ACCESS_TYPE_NAMED_PROXY;
            info.lpszProxy = user.config.lpszProxy;
            info.lpszProxyBypass = user.config.lpszProxyBypass;
            WinHttpSetOption(request_.get(), WINHTTP_OPTION_PROXY, &info, sizeof info);
        }
    }

    void configureRequest(const HttpRequest& request, const HttpOptions& options) {
        // WinHTTP takes a time-out of 0 as no limit, so 0 and negative values become 1 ms. The
        // connect limit also covers name resolution, the receive limit also sending.
        const int connectMs = std::max(options.connectTimeoutMs, 1);
        const int receiveMs = std::max(options.receiveTimeoutMs, 1);
        if (!WinHttpSetTimeouts(request_.get(), connectMs, connectMs, receiveMs, receiveMs)) {
            throw KvaError("Die HTTP-Verbindung konnte nicht angelegt werden.");
        }
        // The wait for the headers is bounded like every later wait for data.
        DWORD headerTimeout = static_cast<DWORD>(receiveMs);
        WinHttpSetOption(request_.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &headerTimeout,
                         sizeof headerTimeout);
        if (usesUserProxy_) {
            applyUserProxy();
        }
        // Redirects are answers like any other; the caller decides.
        DWORD disable = WINHTTP_DISABLE_REDIRECTS;
        if (!idempotent_) {
            disable |= WINHTTP_DISABLE_KEEP_ALIVE;
        }
        WinHttpSetOption(request_.get(), WINHTTP_OPTION_DISABLE_FEATURE, &disable, sizeof disable);
        std::wstring lines;
        for (const auto& [name, value] : request.headers) {
            lines += widen(name + ": " + value) + L"\r\n";
        }
        if (!lines.empty() && !WinHttpAddRequestHeaders(
                                  request_.get(), lines.c_str(), static_cast<DWORD>(lines.size()),
                                  WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)) {
            throw KvaError("Die HTTP-Anfrage konnte nicht aufgebaut werden.");
        }
    }

    void exchange(const HttpRequest& request) {
        const bool post = request.method == "POST";
        // WinHttpSendRequest takes 32-bit lengths. Without the test the cast below would cut the
        // size: a body of 4 GiB + 10 bytes would go out as 10 bytes.
        if (post && request.body.size() > 0xFFFFFFFFu) {
            throw KvaError("Die HTTP-Anfrage konnte nicht aufgebaut werden.");
        }
        const DWORD bodySize = post ? static_cast<DWORD>(request.body.size()) : 0;
        void* body = post && bodySize > 0 ? const_cast<char*>(request.body.data()) : nullptr;
        if (!WinHttpSendRequest(request_.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, body, bodySize,
                                bodySize, 0)) {
            const DWORD code = GetLastError();
            // Tells the caller whether a repeat could deliver the request twice. With a request
            // that is not idempotent, a refused connection ends in raiseError, a time-out in
            // raiseAnswerLost, because part of the request may be out.
            if (idempotent_ || !mayHaveArrived(code)) {
                raiseError(code);
            }
            raiseAnswerLost(code);
        }
        if (!WinHttpReceiveResponse(request_.get(), nullptr)) {
            const DWORD code = GetLastError();
            if (idempotent_) {
                raiseError(code);
            }
            // The send had succeeded, so for a request that must arrive at most once a failed wait
            // counts as a lost answer.
            raiseAnswerLost(code);
        }
        DWORD code = 0;
        DWORD codeSize = sizeof code;
        if (!WinHttpQueryHeaders(
                request_.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                WINHTTP_HEADER_NAME_BY_INDEX, &code, &codeSize, WINHTTP_NO_HEADER_INDEX)) {
            raiseError(GetLastError());
        }
        status_ = static_cast<int>(code);
        readHeaders();
    }

    void readHeaders() {
        DWORD size = 0;
        // The call without a buffer fails on purpose and puts the needed size in bytes into size.
        // If the headers cannot be fetched, headers_ stays empty and the answer goes on without an
        // announced length.
        WinHttpQueryHeaders(request_.get(), WINHTTP_QUERY_RAW_HEADERS_CRLF,
                            WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size, WINHTTP_NO_HEADER_INDEX);
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) {
            return;
        }
        std::wstring raw(size / sizeof(wchar_t) + 1, L'\0');
        if (!WinHttpQueryHeaders(request_.get(), WINHTTP_QUERY_RAW_HEADERS_CRLF,
                                 WINHTTP_HEADER_NAME_BY_INDEX, raw.data(), &size,
                                 WINHTTP_NO_HEADER_INDEX)) {
            return;
        }
        raw.resize(size / sizeof(wchar_t));
        bool statusLine = true;
        for (const std::string& line : text::split(narrow(raw), '\n')) {
            if (statusLine) {
                statusLine = false;
                continue;
            }
            const auto colon = line.find(':');
            if (colon == std::string::npos) {
                continue;
            }
            const std::string name = text::toLowerAscii(text::trim(line.substr(0, colon)));
            const std::string value = text::trim(line.substr(colon + 1));
            headers_.emplace_back(name, value);
            if (name == "content-length") {
                announcedLength_ = std::strtoull(value.c_str(), nullptr, 10);
                hasAnnouncedLength_ = true;
            }
        }
    }

    // A body that ends before the announced length is a broken answer, even when the transport
    // reported a regular end.
    void checkComplete() const {
        // 3000 bytes received of 5000 announced throw. Without a Content-Length there is nothing
        // to compare, and the reported end is accepted.
        if (hasAnnouncedLength_ && received_ < announcedLength_) {
            throw HttpCutOffError("Die Antwort von " + target_ +
                                  " wurde vorzeitig beendet: " + std::to_string(received_) +
                                  " von " + std::to_string(announcedLength_) + " Bytes empfangen.");
        }
    }

    static HMODULE winHttpModule() { return GetModuleHandleW(L"winhttp.dll"); }

    // While the body arrives every failure but a time-out means the body was cut.
    [[noreturn]] void raiseBodyError(DWORD code) const {
        if (code == ERROR_WINHTTP_TIMEOUT || code == WSAETIMEDOUT) {
            throw KvaError(kTimeoutText);
        }
        throw HttpCutOffError("Die Antwort von " + target_ + " wurde vorzeitig beendet: " +
                              win32::errorText(code, winHttpModule()));
    }

    // The failures of the TLS handshake: the connection never carried the request.
    static bool isSecureSetupFailure(DWORD code) {
        // Used twice: raiseError picks its text by it and mayHaveArrived rules out delivery. A
        // code added here changes both.
        switch (code) {
        case ERROR_WINHTTP_SECURE_FAILURE:
        case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
        case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
        case ERROR_WINHTTP_SECURE_INVALID_CA:
        case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
        case ERROR_WINHTTP_SECURE_CERT_REVOKED:
        case ERROR_WINHTTP_SECURE_INVALID_CERT:
        case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE:
        case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
            return true;
        default:
            return false;
        }
    }

    // Whether a failed send may still have delivered the request: not when no connection stood.
    static bool mayHaveArrived(DWORD code) {
        if (isSecureSetupFailure(code)) {
            return false;
        }
        switch (code) {
        case ERROR_WINHTTP_NAME_NOT_RESOLVED:
        case ERROR_WINHTTP_CANNOT_CONNECT:
        case ERROR_WINHTTP_INVALID_URL:
        case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
            return false;
        // Unlisted codes count as possibly delivered, so the doubt ends as HttpAnswerLostError. A
        // code belongs in the list above only if no part of the request can have been sent.
        default:
            return true;
        }
    }

    [[noreturn]] void raiseAnswerLost(DWORD code) const {
        // Borrows the text of raiseError and changes only the type. raiseError does not return, so
        // control leaves through the handler.
        try {
            raiseError(code);
        } catch (const KvaError& e) {
            throw HttpAnswerLostError(e.what());
        }
    }

    [[noreturn]] void raiseError(DWORD code) const {
        const std::string detail = win32::errorText(code, winHttpModule());
        if (isSecureSetupFailure(code)) {
            throw KvaError("Die sichere Verbindung zu " + target_ +
                           " konnte nicht hergestellt werden: " + detail);
        }
        switch (code) {
        case ERROR_WINHTTP_TIMEOUT:
        case WSAETIMEDOUT: // what Wine reports for a stalled receive
            throw KvaError(kTimeoutText);
        case ERROR_WINHTTP_NAME_NOT_RESOLVED:
            // With a proxy, the name lookup and the connection concern the proxy, not the server.
            // proxy_ holds just the explicitly configured one; a proxy from the user's settings
            // does not show here.
            if (!proxy_.empty()) {
                throw KvaError("Der Proxy " + proxy_ + " wurde nicht gefunden: " + detail);
            }
            throw KvaError("Der Server " + target_ + " wurde nicht gefunden: " + detail);
        case ERROR_WINHTTP_CANNOT_CONNECT:
            if (!proxy_.empty()) {
                throw KvaError("Verbindung zum Proxy " + proxy_ + " für " + target_ +
                               " nicht möglich: " + detail);
            }
            throw KvaError("Verbindung zu " + target_ + " nicht möglich: " + detail);
        case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
            throw KvaError("Die Antwort von " + target_ + " ist beschädigt: " + detail);
        case ERROR_WINHTTP_CONNECTION_ERROR:
        case WSAECONNRESET:
        case WSAECONNABORTED:
            throw KvaError("Die Verbindung zu " + target_ + " wurde unterbrochen: " + detail);
        case ERROR_WINHTTP_INVALID_URL:
        case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
            throw KvaError("Die Adresse " + url_ + " ist ungültig: " + detail);
        default:
            throw KvaError("HTTP-Fehler bei " + target_ + ": " + detail);
        }
    }

    std::string url_;
    std::string target_;
    std::string proxy_;
    Clock::time_point deadline_;
    std::size_t maxBodyBytes_;
    bool usesUserProxy_ = false;
    bool idempotent_ = true;
    // The handles of a request that is not idempotent; closed after its request handle.
    std::unique_ptr<WinHttpSession> ownSession_;
    // The session's handle; the response lives inside its session.
    HINTERNET session_ = nullptr;
    InternetHandle request_;
    std::vector<std::pair<std::string, std::string>> headers_;
    int status_ = 0;
    unsigned long long announcedLength_ = 0;
    bool hasAnnouncedLength_ = false;
    unsigned long long received_ = 0;
    bool finished_ = false;
    std::string piece_;
    // Start of the unread rest of piece_; equal to its size when nothing is left, and not beyond
    // it.
    std::size_t offset_ = 0;
    std::string failure_;
    Failure failureKind_ = Failure::Other;
};

// Returns once the headers are in; the body is still to come and is fetched through the returned
// object. Defined down here because WinHttpResponse has to be complete for make_unique.
std::unique_ptr<HttpResponse> WinHttpSession::send(const HttpRequest& request,
                                                   const HttpOptions& options) {
    return std::make_unique<WinHttpResponse>(*this, request, options);
}

} // namespace

std::unique_ptr<HttpSession> createHttpSession() {
    return std::make_unique<WinHttpSession>();
}

} // namespace kva::platform
