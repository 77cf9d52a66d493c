// The embedded browser on Windows: the site's COM plumbing (interfaces, the command target that
// takes script errors, the post data handed over) and the WebBrowser object in a form's Browser
// control, with COM on the caller's thread left as it was found. Wine renders no pages (no
// Gecko), so pages and their forms are tested on the headless backend.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "common/error.h"
#include "dialog_clicker.h"
#include "host_window.h"
#include "loop_script.h"
#include "ui/win32/ui_backend_win32.h"
#include "ui/win32/ui_browser_site.h"
#include "ui/win32/ui_web_browser.h"

namespace kva::wine {
namespace {

using platform::win32::BrowserSite;
using platform::win32::kDocHostCommandHandler;

// An object of the document model by late binding: named properties holding objects or texts.
class FakeObject : public IDispatch {
public:
    // The pointers are borrowed: filling the map counts no reference, so an object put here has to
    // outlive the lookups made through this one. A name found in both maps is answered with the
    // object, as Invoke looks here first.
    std::map<std::wstring, IDispatch*> objects;
    std::map<std::wstring, std::wstring> texts;

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (riid == IID_IUnknown || riid == IID_IDispatch) {
            *object = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Counting is all these two do. Release deletes nothing because the fakes live on the test's
    // stack, so the count can still be read after the site has let go.
    STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
    STDMETHODIMP_(ULONG) Release() override { return --references; }
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Each lookup appends the name and gives out its 1-based position as the id: the first name
    // asked for gets 1, the next 2. Asking for a name twice gives two ids for the same property.
    // An unknown name is recorded too, but the call reports DISP_E_UNKNOWNNAME.
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
        names_.push_back(names[0]);
        ids[0] = static_cast<DISPID>(names_.size());
        return objects.count(names[0]) || texts.count(names[0]) ? S_OK : DISP_E_UNKNOWNNAME;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                        UINT*) override {
        // Undoes the numbering of GetIDsOfNames, so id 1 reads names_[0]. An id that was never
        // given out makes at() throw.
        const std::wstring& name = names_.at(static_cast<std::size_t>(id - 1));
        if (objects.count(name)) {
            result->vt = VT_DISPATCH;
            result->pdispVal = objects[name];
            // The result carries a reference of its own, which the caller gives back when it
            // clears the VARIANT. Without this the count would end below the 1 that the test
            // expects.
            objects[name]->AddRef();
        } else {
            result->vt = VT_BSTR;
            result->bstrVal = SysAllocString(texts[name].c_str());
        }
        return S_OK;
    }

    ULONG references = 1;

private:
    std::vector<std::wstring> names_;
};

TEST(BrowserSite, IsEveryInterfaceTheBrowserAsksForAndTakesScriptErrors) {
    const HostWindow window;
    BrowserSite* site = new BrowserSite(window.handle());
    for (const IID& iid : {IID_IOleClientSite, IID_IOleInPlaceSite, IID_IOleInPlaceFrame,
                           IID_IDocHostUIHandler, IID_IOleCommandTarget, IID_IOleWindow}) {
        void* object = nullptr;
        EXPECT_EQ(site->QueryInterface(iid, &object), S_OK);
        // QueryInterface counted a reference for each interface. Giving it back at once leaves
        // only the one from new, which the Release at the end of the test drops.
        static_cast<IUnknown*>(object)->Release();
    }
    HWND shown = nullptr;
    static_cast<IOleInPlaceSite*>(site)->GetWindow(&shown);
    EXPECT_EQ(shown, window.handle());

    // The document -> its window -> the window's event -> its errorMessage.
    FakeObject event, documentWindow, document;
    event.texts[L"errorMessage"] = L"Bitte prüfen Sie das Grundbuchblatt.";
    documentWindow.objects[L"event"] = &event;
    document.objects[L"parentWindow"] = &documentWindow;
    std::string received;
    site->setScriptErrorHandler([&](const std::string& message) { received = message; });
    VARIANT in;
    // Filled by hand and never cleared, so it lends the document without counting a reference. Any
    // change in the document's count therefore comes from the site.
    in.vt = VT_UNKNOWN;
    in.punkVal = &document;
    VARIANT out;
    VariantInit(&out);
    auto* commands = static_cast<IOleCommandTarget*>(site);
    EXPECT_EQ(commands->Exec(&kDocHostCommandHandler, OLECMDID_SHOWSCRIPTERROR, 0, &in, &out),
              S_OK);
    EXPECT_EQ(received, "Bitte prüfen Sie das Grundbuchblatt.");
    EXPECT_EQ(out.vt, VT_BOOL);
    EXPECT_EQ(out.boolVal, VARIANT_TRUE); // the page's scripts go on, no dialog of its own
    // The two refusals differ: a known command group with another command answers "not supported",
    // while a foreign group answers "unknown group" even for a command id that is handled in the
    // right one.
    EXPECT_EQ(commands->Exec(&kDocHostCommandHandler, OLECMDID_PRINT, 0, &in, &out),
              OLECMDERR_E_NOTSUPPORTED);
    EXPECT_EQ(commands->Exec(&IID_IUnknown, OLECMDID_SHOWSCRIPTERROR, 0, &in, &out),
              OLECMDERR_E_UNKNOWNGROUP);

    // A handler's error does not cross the notification: it becomes an error box.
    site->setScriptErrorHandler([](const std::string&) { throw KvaError("kaputt"); });
    // It has to exist before the call, since the error box holds this thread inside Exec until the
    // clicker's own thread presses OK.
    DialogClicker clicker(IDOK);
    EXPECT_EQ(commands->Exec(&kDocHostCommandHandler, OLECMDID_SHOWSCRIPTERROR, 0, &in, &out),
              S_OK);
    EXPECT_TRUE(clicker.result().found);
    // The chain was walked twice, once for each handler. Counts back at 1 show that the site
    // released the document, window and event it fetched, also when the handler threw.
    EXPECT_EQ(event.references, 1u);
    EXPECT_EQ(documentWindow.references, 1u);
    EXPECT_EQ(document.references, 1u);
    site->Release();
}

// NavigateError(pDisp, URL, Frame, StatusCode, Cancel) as the browser raises it: the arguments
// last first, the frame and status by reference.
TEST(BrowserSite, TakesTheTopFramesFailedNavigationAndTellsWhetherAPostMayHaveArrived) {
    const HostWindow window;
    BrowserSite* site = new BrowserSite(window.handle());
    void* events = nullptr;
    ASSERT_EQ(site->QueryInterface(platform::win32::kWebBrowserEvents, &events), S_OK);
    auto* sink = static_cast<IDispatch*>(events);
    std::vector<std::pair<std::string, LONG>> received;
    site->setNavigateErrorHandler(
        [&](const std::string& url, LONG code) { received.emplace_back(url, code); });
    // Raises the event once. The two calls below differ only in frame name and code, as the
    // browser argument stays empty in both, so the name is what makes the site drop the second
    // one.
    auto fail = [&](const wchar_t* frameName, LONG code) {
        VARIANT frame, status, cancel, url, browser;
        VariantInit(&frame);
        frame.vt = VT_BSTR;
        frame.bstrVal = SysAllocString(frameName);
        VariantInit(&status);
        status.vt = VT_I4;
        status.lVal = code;
        VARIANT_BOOL abbrechen = VARIANT_FALSE;
        cancel.vt = VT_BYREF | VT_BOOL;
        cancel.pboolVal = &abbrechen;
        VariantInit(&url);
        url.vt = VT_BSTR;
        url.bstrVal = SysAllocString(L"https://shop.example/kasse");
        VariantInit(&browser);
        VARIANT args[5];
        args[0] = cancel;
        args[1].vt = VT_BYREF | VT_VARIANT;
        args[1].pvarVal = &status;
        args[2].vt = VT_BYREF | VT_VARIANT;
        args[2].pvarVal = &frame;
        args[3].vt = VT_BYREF | VT_VARIANT;
        args[3].pvarVal = &url;
        args[4] = browser;
        DISPPARAMS parameters{args, nullptr, 5, 0};
        EXPECT_EQ(sink->Invoke(platform::win32::kDispidNavigateError, IID_NULL, 0, DISPATCH_METHOD,
                               &parameters, nullptr, nullptr, nullptr),
                  S_OK);
        // Arguments stay the caller's after Invoke, so the two strings are freed here. The status
        // is a plain number and the cancel flag a local variable, so neither needs clearing.
        VariantClear(&frame);
        VariantClear(&url);
    };
    fail(L"", static_cast<LONG>(0x800C000B));
    fail(L"werbung", static_cast<LONG>(0x800C0008)); // a frame of the page
    // Stops the test here if nothing arrived, because the next lines read received[0].
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].first, "https://shop.example/kasse");
    EXPECT_EQ(received[0].second, static_cast<LONG>(0x800C000B));
    sink->Release();
    site->Release();

    struct Fall {
        // Unsigned, so that the codes with the top bit set fit the braces without narrowing. They
        // are cast to LONG for the call, where they become negative.
        ULONG code;
        bool angekommen;
    };
    const Fall faelle[] = {
        {500, false},        {404, false},       {0x800C0004, false}, {0x800C0005, false},
        {0x800C000E, false}, {0x800C000B, true}, {0x800C0008, true},  {0x800C0007, true},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(platform::win32::postMayHaveArrived(static_cast<LONG>(f.code)), f.angekommen)
            << std::hex << f.code;
    }
}

TEST(BrowserPost, HandsTheBodyOverAsBytes) {
    // 22 characters, a zero byte and the two bytes of one UTF-8 letter make 25 bytes. Handing the
    // body over as a C string would stop at 22, and the joining of strings keeps the zero byte out
    // of the literal, where it would end the text.
    const std::string body = std::string("grundbuch=Blatt%201&x=") + '\0' + "\xC3\xA4";
    platform::win32::Variant data = platform::win32::postDataOf(body);
    ASSERT_EQ(data.value().vt, VT_ARRAY | VT_UI1);
    SAFEARRAY* bytes = data.value().parray;
    EXPECT_EQ(SafeArrayGetDim(bytes), 1u);
    LONG low = 0, high = 0;
    SafeArrayGetLBound(bytes, 1, &low);
    SafeArrayGetUBound(bytes, 1, &high);
    // Both bounds are inclusive, hence the 1: a lower bound of 0 and an upper one of 24 are 25
    // bytes.
    EXPECT_EQ(high - low + 1, static_cast<LONG>(body.size()));
    void* raw = nullptr;
    ASSERT_EQ(SafeArrayAccessData(bytes, &raw), S_OK);
    EXPECT_EQ(std::string(static_cast<const char*>(raw), body.size()), body);
    // Ends the lock that SafeArrayAccessData took. A locked array cannot be destroyed, so this
    // comes before the variant goes out of scope.
    SafeArrayUnaccessData(bytes);
}

// What CoInitializeEx says about the thread: S_OK (nothing initialised, undone at once),
// RPC_E_CHANGED_MODE (single-threaded apartment) or S_FALSE (multi-threaded).
HRESULT comStateOfThisThread() {
    const HRESULT probe = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // S_FALSE counts as success as well and has to be balanced like S_OK. After RPC_E_CHANGED_MODE
    // nothing was added, and an extra CoUninitialize would take away the initialisation of
    // somebody else.
    if (SUCCEEDED(probe)) {
        CoUninitialize();
    }
    return probe;
}

class BrowserControl : public ::testing::Test {
protected:
    void SetUp() override {
        ui::setHostWindow(reinterpret_cast<std::uintptr_t>(host_.handle()));
        form_.caption = "Browser";
        form_.clientWidth = 400;
        form_.clientHeight = 300;
        form_.add(ui::ControlKind::Browser, "wbKonfig", 0, 0, 400, 260);
        form_.add(ui::ControlKind::Label, "Label", 0, 270, 100, 13);
        ui::Control& ok = form_.add(ui::ControlKind::Button, "OK", 300, 270, 75, 25, "OK");
        // Clicking this button ends showModal with OK, which is how withBrowser and the last test
        // get out of the modal loop.
        ok.modalResult = ui::ModalResult::OK;
    }
    void TearDown() override {
        backend_.endCall();
        ui::setHostWindow(0);
    }

    // Shows the form, asks for its browser while it is shown and runs the work on it.
    void withBrowser(const std::function<void(ui::Browser&)>& work) {
        LoopScript script({[&] {
            const auto browser = backend_.browser(form_, "wbKonfig");
            EXPECT_EQ(backend_.browser(form_, "wbKonfig"), browser); // the same one
            work(*browser);
            // Posted rather than sent, so the click is handled only after this step has returned
            // and the form does not close while the step still holds the browser.
            PostMessageW(reinterpret_cast<HWND>(backend_.windowOf(form_, "OK")), BM_CLICK, 0, 0);
            return true;
        }});
        EXPECT_EQ(backend_.showModal(form_), ui::ModalResult::OK);
    }

    HostWindow host_;
    platform::win32::Win32Backend backend_;
    ui::Form form_;
};

TEST_F(BrowserControl, LivesInTheControlsWindowAndLeavesComAsItWasFound) {
    // The later checks compare with a thread that has no COM yet, so the test stops if something
    // before it left COM on.
    ASSERT_EQ(comStateOfThisThread(), S_OK);
    std::shared_ptr<ui::Browser> kept;
    withBrowser([&](ui::Browser& browser) {
        EXPECT_EQ(comStateOfThisThread(), RPC_E_CHANGED_MODE); // OLE is on while it lives
        browser.setScriptErrorHandler([](const std::string&) {});
        browser.navigate("about:blank");
        browser.post("about:blank", "a=1", "Content-Type: application/x-www-form-urlencoded\r\n");
        // about:blank has no form named "form".
        EXPECT_FALSE(browser.fireFormEvent("form", "onSubmit"));
        EXPECT_FALSE(browser.submitForm("form"));
        // A second owner that outlives the form, needed for the check after withBrowser returns.
        kept = backend_.browser(form_, "wbKonfig");
    });
    EXPECT_EQ(comStateOfThisThread(), S_OK);
    // A browser kept past its form is closed, not dangling.
    EXPECT_THROW(kept->navigate("about:blank"), KvaError);
    EXPECT_THROW(backend_.browser(form_, "wbKonfig"), KvaError); // the form is not shown
    EXPECT_THROW(backend_.browser(form_, "Label"), KvaError);
}

TEST_F(BrowserControl, ACallerWithComOfItsOwnKeepsIt) {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    withBrowser([](ui::Browser& browser) { browser.navigate("about:blank"); });
    EXPECT_EQ(comStateOfThisThread(), RPC_E_CHANGED_MODE);
    // One call has to be enough to undo the caller's own initialisation. If the backend had left
    // one of its own behind, the probe below would still answer RPC_E_CHANGED_MODE instead of
    // S_OK.
    CoUninitialize();
    EXPECT_EQ(comStateOfThisThread(), S_OK);
}

TEST_F(BrowserControl, AMultiThreadedCallerGetsAClearError) {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    std::string message;
    LoopScript script({[&] {
        // The error is caught inside the step so that the click below is still posted. Otherwise
        // nothing would press OK and end the modal form.
        try {
            backend_.browser(form_, "wbKonfig");
        } catch (const KvaError& e) {
            message = e.what();
        }
        PostMessageW(reinterpret_cast<HWND>(backend_.windowOf(form_, "OK")), BM_CLICK, 0, 0);
        return true;
    }});
    EXPECT_EQ(backend_.showModal(form_), ui::ModalResult::OK);
    CoUninitialize();
    EXPECT_NE(message.find("OleInitialize"), std::string::npos) << message;
}

} // namespace
} // namespace kva::wine
