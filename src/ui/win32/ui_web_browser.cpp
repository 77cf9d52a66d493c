#include "ui/win32/ui_web_browser.h"

#include <cstdio>
#include <cstring>

#include "common/error.h"
#include "common/text.h"
#include "logging/nxLogging.h"
#include "platform/win32/wide_text.h"
#include "ui/win32/ui_browser_site.h"

namespace kva::platform::win32 {

namespace {

// {8856F961-340A-11D0-A96B-00C04FD705A2}
const CLSID kWebBrowser = {
    0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};

std::string failure(const char* step, HRESULT result) {
    return std::string("Der eingebettete Browser ist nicht verfügbar (") + step +
           "): " + errorText(static_cast<DWORD>(result));
}

class Bstr {
public:
    explicit Bstr(const std::string& text) {
        const std::wstring wide = widen(text);
        value_ = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    }
    ~Bstr() { SysFreeString(value_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    BSTR get() const { return value_; }

private:
    BSTR value_;
};

} // namespace

Variant postDataOf(const std::string& body) {
    Variant data;
    SAFEARRAY* bytes = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(body.size()));
    if (!bytes) {
        throw KvaError("Zu wenig Arbeitsspeicher.");
    }
    void* target = nullptr;
    if (SUCCEEDED(SafeArrayAccessData(bytes, &target))) {
        std::memcpy(target, body.data(), body.size());
        SafeArrayUnaccessData(bytes);
    }
    data.get()->vt = VT_ARRAY | VT_UI1;
    data.get()->parray = bytes;
    return data;
}

Win32Browser::Win32Browser(HWND window) : window_(window) {
    const HRESULT ole = OleInitialize(nullptr);
    if (FAILED(ole)) {
        // RPC_E_CHANGED_MODE: the thread is in the multi-threaded apartment already.
        throw KvaError(failure("OleInitialize", ole));
    }
    oleInitialised_ = true;
    try {
        HRESULT result = CoCreateInstance(kWebBrowser, nullptr, CLSCTX_INPROC_SERVER,
                                          IID_IOleObject, reinterpret_cast<void**>(&object_));
        if (FAILED(result)) {
            throw KvaError(failure("CoCreateInstance", result));
        }
        site_ = new BrowserSite(window);
        result = object_->SetClientSite(static_cast<IOleClientSite*>(site_));
        if (FAILED(result)) {
            throw KvaError(failure("SetClientSite", result));
        }
        RECT area;
        GetClientRect(window, &area);
        result = object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr,
                                 static_cast<IOleClientSite*>(site_), 0, window, &area);
        if (FAILED(result)) {
            throw KvaError(failure("DoVerb", result));
        }
        result = object_->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser_));
        if (FAILED(result)) {
            throw KvaError(failure("IWebBrowser2", result));
        }
        browser_->put_Silent(VARIANT_TRUE);
        adviseEvents();
    } catch (...) {
        release();
        throw;
    }
}

Win32Browser::~Win32Browser() {
    release();
}

void Win32Browser::adviseEvents() {
    IConnectionPointContainer* container = nullptr;
    HRESULT result = browser_->QueryInterface(IID_IConnectionPointContainer,
                                              reinterpret_cast<void**>(&container));
    if (FAILED(result)) {
        throw KvaError(failure("IConnectionPointContainer", result));
    }
    result = container->FindConnectionPoint(kWebBrowserEvents, &events_);
    container->Release();
    if (FAILED(result)) {
        events_ = nullptr;
        throw KvaError(failure("DWebBrowserEvents2", result));
    }
    site_->setNavigateErrorHandler(
        [this](const std::string& url, LONG statusCode) { navigateError(url, statusCode); });
    result = events_->Advise(static_cast<IDispatch*>(site_), &eventsCookie_);
    if (FAILED(result)) {
        throw KvaError(failure("Advise", result));
    }
}

bool postMayHaveArrived(LONG statusCode) {
    if (statusCode >= 100 && statusCode < 600) {
        return false;
    }
    switch (static_cast<ULONG>(statusCode)) {
    case 0x800C0002: // INET_E_INVALID_URL
    case 0x800C0003: // INET_E_NO_SESSION
    case 0x800C0004: // INET_E_CANNOT_CONNECT
    case 0x800C0005: // INET_E_RESOURCE_NOT_FOUND (no such host)
    case 0x800C000D: // INET_E_UNKNOWN_PROTOCOL
    case 0x800C000E: // INET_E_SECURITY_PROBLEM (certificate refused)
        return false;
    default:
        return true;
    }
}

void Win32Browser::navigateError(const std::string& url, LONG statusCode) {
    if (postedUrl_.empty() || url != postedUrl_ || !postMayHaveArrived(statusCode)) {
        return;
    }
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(statusCode));
    lostPostAnswer_ =
        std::string("Die Antwort der Seite ist nicht angekommen (Fehler ") + code + ").";
    log::error("Browser", lostPostAnswer_);
}

void Win32Browser::release() {
    if (events_) {
        events_->Unadvise(eventsCookie_);
        events_->Release();
        events_ = nullptr;
    }
    if (site_) {
        site_->setNavigateErrorHandler({});
    }
    if (browser_) {
        browser_->Stop();
        browser_->Release();
        browser_ = nullptr;
    }
    if (object_) {
        object_->Close(OLECLOSE_NOSAVE);
        object_->SetClientSite(nullptr);
        object_->Release();
        object_ = nullptr;
    }
    if (site_) {
        site_->setScriptErrorHandler({});
        site_->detach();
        site_->Release();
        site_ = nullptr;
    }
    if (oleInitialised_) {
        OleUninitialize();
        oleInitialised_ = false;
    }
}

void Win32Browser::fitToWindow() {
    IOleInPlaceObject* inPlace = nullptr;
    if (!object_ || FAILED(object_->QueryInterface(IID_IOleInPlaceObject,
                                                   reinterpret_cast<void**>(&inPlace)))) {
        return;
    }
    RECT area;
    GetClientRect(window_, &area);
    inPlace->SetObjectRects(&area, &area);
    inPlace->Release();
}

IWebBrowser2& Win32Browser::browser() const {
    if (!browser_) {
        throw KvaError("Der Browser des Fensters ist geschlossen.");
    }
    return *browser_;
}

void Win32Browser::go(const std::string& url, Variant& postData, Variant& headers) {
    postedUrl_ = postData.get()->vt != VT_EMPTY ? url : std::string();
    lostPostAnswer_.clear();
    const Bstr address(url);
    Variant flags;
    Variant target;
    const HRESULT result =
        browser().Navigate(address.get(), flags.get(), target.get(), postData.get(), headers.get());
    // Like a user's browser: a page that cannot be reached is no error of the caller.
    if (FAILED(result)) {
        log::error("Die Seite " + url +
                   " konnte nicht geöffnet werden: " + errorText(static_cast<DWORD>(result)));
    }
}

void Win32Browser::navigate(const std::string& url) {
    Variant none;
    Variant noHeaders;
    go(url, none, noHeaders);
}

void Win32Browser::post(const std::string& url, const std::string& body,
                        const std::string& headers) {
    Variant data = postDataOf(body);
    Variant headerText(headers);
    go(url, data, headerText);
}

void Win32Browser::refresh() {
    if (!locationURL().empty()) {
        browser().Refresh();
    }
}

std::string Win32Browser::locationURL() const {
    BSTR location = nullptr;
    if (FAILED(browser().get_LocationURL(&location)) || !location) {
        return {};
    }
    std::string text = narrow(std::wstring_view(location, SysStringLen(location)));
    SysFreeString(location);
    return text;
}

Variant Win32Browser::document() const {
    IDispatch* page = nullptr;
    if (FAILED(browser().get_Document(&page)) || !page) {
        return Variant();
    }
    Variant held(page);
    page->Release();
    return held;
}

bool Win32Browser::hasDocument() const {
    return document().object() != nullptr;
}

Variant Win32Browser::formNamed(const std::string& formName) const {
    const Variant forms = dispatchProperty(document().object(), L"forms");
    return dispatchCall(forms.object(), L"item", {Variant(formName)});
}

bool Win32Browser::fireFormEvent(const std::string& formName, const std::string& eventName) {
    const Variant page = document();
    const Variant form = formNamed(formName);
    if (!form.object()) {
        return false;
    }
    const Variant event = dispatchCall(page.object(), L"createEventObject", {});
    return dispatchCallSucceeds(form.object(), L"fireEvent", {Variant(eventName), event});
}

bool Win32Browser::submitForm(const std::string& formName) {
    const Variant form = formNamed(formName);
    if (!form.object()) {
        return false;
    }
    const bool post =
        text::toLowerAscii(dispatchProperty(form.object(), L"method").text()) == "post";
    postedUrl_ = post ? dispatchProperty(form.object(), L"action").text() : std::string();
    lostPostAnswer_.clear();
    return dispatchCallSucceeds(form.object(), L"submit", {});
}

void Win32Browser::setScriptErrorHandler(ScriptErrorHandler handler) {
    if (!site_) {
        throw KvaError("Der Browser des Fensters ist geschlossen.");
    }
    site_->setScriptErrorHandler(std::move(handler));
}

} // namespace kva::platform::win32
