#pragma once
// The Browser control on Windows: Internet Explorer's WebBrowser object in-place active in the
// control's window, with the library's own site. OLE is initialised on the caller's thread
// while the browser lives and left as it was found when it is released.
#include <windows.h>

#include <exdisp.h>
#include <ocidl.h>

#include <string>

#include "ui/browser.h"
#include "ui/win32/ui_dispatch.h"

namespace kva::platform::win32 {

class BrowserSite;

class Win32Browser : public ui::Browser {
public:
    // Raises KvaError when the thread's COM apartment does not allow it or the object cannot be
    // created.
    explicit Win32Browser(HWND window);
    ~Win32Browser() override;
    Win32Browser(const Win32Browser&) = delete;
    Win32Browser& operator=(const Win32Browser&) = delete;

    // Closes the object and gives OLE back; later calls raise KvaError.
    void release();
    // Fits the browser into its window after the window changed size.
    void fitToWindow();
    BrowserSite* site() const { return site_; }

    void navigate(const std::string& url) override;
    void post(const std::string& url, const std::string& body, const std::string& headers) override;
    void refresh() override;
    std::string locationURL() const override;
    bool hasDocument() const override;
    std::string lostPostAnswer() const override { return lostPostAnswer_; }
    bool fireFormEvent(const std::string& formName, const std::string& eventName) override;
    bool submitForm(const std::string& formName) override;
    void setScriptErrorHandler(ScriptErrorHandler handler) override;

private:
    IWebBrowser2& browser() const;
    void go(const std::string& url, Variant& postData, Variant& headers);
    // Takes the browser's events, so that a failed navigation after a post is known.
    void adviseEvents();
    void navigateError(const std::string& url, LONG statusCode);
    Variant document() const;
    Variant formNamed(const std::string& formName) const;

    HWND window_;
    bool oleInitialised_ = false;
    BrowserSite* site_ = nullptr;
    IOleObject* object_ = nullptr;
    IWebBrowser2* browser_ = nullptr;
    IConnectionPoint* events_ = nullptr;
    DWORD eventsCookie_ = 0;
    // The address of the last post (empty when the last request was none), and why its answer
    // did not arrive; a later page the user opens inside the browser does not count.
    std::string postedUrl_;
    std::string lostPostAnswer_;
};

// Whether a post whose navigation failed with this status may have reached the server: not
// when the server answered (an HTTP status) or was never reached (no connection, no such host,
// an address or certificate refused); otherwise the answer was lost on the way.
bool postMayHaveArrived(LONG statusCode);

// What a form post hands to the browser: the body as an array of bytes.
Variant postDataOf(const std::string& body);

} // namespace kva::platform::win32
