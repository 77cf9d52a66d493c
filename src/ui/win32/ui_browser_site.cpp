#include "ui/win32/ui_browser_site.h"

#include "platform/win32/wide_text.h"
#include "ui/win32/ui_callback_guard.h"
#include "ui/win32/ui_dispatch.h"

namespace kva::platform::win32 {

const GUID kDocHostCommandHandler = {
    0xf38bc242, 0xb950, 0x11d1, {0x89, 0x18, 0x00, 0xc0, 0x4f, 0xc2, 0xc8, 0x36}};
const GUID kWebBrowserEvents = {
    0x34a715a0, 0x6587, 0x11d0, {0x92, 0x4a, 0x00, 0x20, 0xaf, 0xc7, 0xac, 0x4d}};

namespace {

// The message of a script error: the "errorMessage" of the current event of the document's
// window, the document arriving as the notification's input.
std::string scriptErrorMessage(const VARIANT* in) {
    if (!in || (in->vt != VT_UNKNOWN && in->vt != VT_DISPATCH) || !in->punkVal) {
        return {};
    }
    IDispatch* document = nullptr;
    if (FAILED(in->punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&document)))) {
        return {};
    }
    const Variant window = dispatchProperty(document, L"parentWindow");
    document->Release();
    const Variant event = dispatchProperty(window.object(), L"event");
    return dispatchProperty(event.object(), L"errorMessage").text();
}

} // namespace

BrowserSite::BrowserSite(HWND window) : window_(window) {}

STDMETHODIMP BrowserSite::QueryInterface(REFIID riid, void** object) {
    if (!object) {
        return E_POINTER;
    }
    *object = nullptr;
    if (riid == IID_IUnknown || riid == IID_IOleClientSite) {
        *object = static_cast<IOleClientSite*>(this);
    } else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceSite) {
        *object = static_cast<IOleInPlaceSite*>(this);
    } else if (riid == IID_IOleInPlaceUIWindow || riid == IID_IOleInPlaceFrame) {
        *object = static_cast<IOleInPlaceFrame*>(this);
    } else if (riid == IID_IDocHostUIHandler) {
        *object = static_cast<IDocHostUIHandler*>(this);
    } else if (riid == IID_IOleCommandTarget) {
        *object = static_cast<IOleCommandTarget*>(this);
    } else if (riid == IID_IDispatch || riid == kWebBrowserEvents) {
        *object = static_cast<IDispatch*>(this);
    } else {
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) BrowserSite::AddRef() {
    return static_cast<ULONG>(InterlockedIncrement(&references_));
}

STDMETHODIMP_(ULONG) BrowserSite::Release() {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) {
        delete this;
    }
    return static_cast<ULONG>(left);
}

STDMETHODIMP BrowserSite::SaveObject() {
    return E_NOTIMPL;
}

STDMETHODIMP BrowserSite::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
    if (moniker) {
        *moniker = nullptr;
    }
    return E_NOTIMPL;
}

STDMETHODIMP BrowserSite::GetContainer(IOleContainer** container) {
    if (container) {
        *container = nullptr;
    }
    return E_NOINTERFACE;
}

STDMETHODIMP BrowserSite::ShowObject() {
    return S_OK;
}

STDMETHODIMP BrowserSite::OnShowWindow(BOOL) {
    return S_OK;
}

STDMETHODIMP BrowserSite::RequestNewObjectLayout() {
    return E_NOTIMPL;
}

STDMETHODIMP BrowserSite::GetWindow(HWND* window) {
    if (!window) {
        return E_POINTER;
    }
    *window = window_;
    return window_ ? S_OK : E_FAIL;
}

STDMETHODIMP BrowserSite::ContextSensitiveHelp(BOOL) {
    return E_NOTIMPL;
}

STDMETHODIMP BrowserSite::CanInPlaceActivate() {
    return window_ ? S_OK : S_FALSE;
}

STDMETHODIMP BrowserSite::OnInPlaceActivate() {
    return S_OK;
}

STDMETHODIMP BrowserSite::OnUIActivate() {
    return S_OK;
}

STDMETHODIMP BrowserSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                           LPRECT position, LPRECT clip,
                                           LPOLEINPLACEFRAMEINFO info) {
    if (!frame || !document || !position || !clip || !info) {
        return E_POINTER;
    }
    *frame = static_cast<IOleInPlaceFrame*>(this);
    AddRef();
    *document = nullptr;
    GetClientRect(window_, position);
    *clip = *position;
    info->fMDIApp = FALSE;
    info->hwndFrame = GetAncestor(window_, GA_ROOT);
    info->haccel = nullptr;
    info->cAccelEntries = 0;
    return S_OK;
}

STDMETHODIMP BrowserSite::Scroll(SIZE) {
    return E_NOTIMPL;
}

STDMETHODIMP BrowserSite::OnUIDeactivate(BOOL) {
    return S_OK;
}

STDMETHODIMP BrowserSite::OnInPlaceDeactivate() {
    return S_OK;
}

STDMETHODIMP BrowserSite::DiscardUndoState() {
    return E_NOTIMPL;
}

STDMETHODIMP BrowserSite::DeactivateAndUndo() {
    return E_NOTIMPL;
}

STDMETHODIMP BrowserSite::OnPosRectChange(LPCRECT) {
    return S_OK;
}

STDMETHODIMP BrowserSite::GetBorder(LPRECT) {
    return INPLACE_E_NOTOOLSPACE;
}

STDMETHODIMP BrowserSite::RequestBorderSpace(LPCBORDERWIDTHS) {
    return INPLACE_E_NOTOOLSPACE;
}

STDMETHODIMP BrowserSite::SetBorderSpace(LPCBORDERWIDTHS) {
    return S_OK;
}

STDMETHODIMP BrowserSite::SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) {
    return S_OK;
}

STDMETHODIMP BrowserSite::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) {
    return E_NOTIMPL;
}

STDMETHODIMP BrowserSite::SetMenu(HMENU, HOLEMENU, HWND) {
    return S_OK;
}

STDMETHODIMP BrowserSite::RemoveMenus(HMENU) {
    return E_NOTIMPL;
}

STDMETHODIMP BrowserSite::SetStatusText(LPCOLESTR) {
    return S_OK;
}

STDMETHODIMP BrowserSite::EnableModeless(BOOL) {
    return S_OK;
}

STDMETHODIMP BrowserSite::TranslateAccelerator(LPMSG, WORD) {
    return S_FALSE;
}

STDMETHODIMP BrowserSite::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) {
    return S_OK; // no context menu of the browser's own
}

STDMETHODIMP BrowserSite::GetHostInfo(DOCHOSTUIINFO* info) {
    if (!info) {
        return E_POINTER;
    }
    info->dwFlags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_DISABLE_HELP_MENU;
    info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
    return S_OK;
}

STDMETHODIMP BrowserSite::ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*,
                                 IOleInPlaceFrame*, IOleInPlaceUIWindow*) {
    return S_OK;
}

STDMETHODIMP BrowserSite::HideUI() {
    return S_OK;
}

STDMETHODIMP BrowserSite::UpdateUI() {
    return S_OK;
}

STDMETHODIMP BrowserSite::OnDocWindowActivate(BOOL) {
    return S_OK;
}

STDMETHODIMP BrowserSite::OnFrameWindowActivate(BOOL) {
    return S_OK;
}

STDMETHODIMP BrowserSite::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) {
    return S_OK;
}

STDMETHODIMP BrowserSite::TranslateAccelerator(LPMSG, const GUID*, DWORD) {
    return S_FALSE;
}

STDMETHODIMP BrowserSite::GetOptionKeyPath(LPOLESTR* key, DWORD) {
    if (key) {
        *key = nullptr;
    }
    return S_FALSE;
}

STDMETHODIMP BrowserSite::GetDropTarget(IDropTarget*, IDropTarget** target) {
    if (target) {
        *target = nullptr;
    }
    return E_NOTIMPL;
}

STDMETHODIMP BrowserSite::GetExternal(IDispatch** external) {
    if (external) {
        *external = nullptr;
    }
    return S_FALSE;
}

STDMETHODIMP BrowserSite::TranslateUrl(DWORD, LPWSTR, LPWSTR* translated) {
    if (translated) {
        *translated = nullptr;
    }
    return S_FALSE;
}

STDMETHODIMP BrowserSite::FilterDataObject(IDataObject*, IDataObject** filtered) {
    if (filtered) {
        *filtered = nullptr;
    }
    return S_FALSE;
}

STDMETHODIMP BrowserSite::QueryStatus(const GUID* group, ULONG count, OLECMD commands[],
                                      OLECMDTEXT*) {
    if (!group || *group != kDocHostCommandHandler) {
        return OLECMDERR_E_UNKNOWNGROUP;
    }
    for (ULONG i = 0; i < count; ++i) {
        commands[i].cmdf =
            commands[i].cmdID == OLECMDID_SHOWSCRIPTERROR ? OLECMDF_SUPPORTED | OLECMDF_ENABLED : 0;
    }
    return S_OK;
}

STDMETHODIMP BrowserSite::Exec(const GUID* group, DWORD command, DWORD, VARIANT* in, VARIANT* out) {
    if (!group || *group != kDocHostCommandHandler) {
        return OLECMDERR_E_UNKNOWNGROUP;
    }
    if (command != OLECMDID_SHOWSCRIPTERROR) {
        return OLECMDERR_E_NOTSUPPORTED;
    }
    // The error goes to the handler; the page's scripts go on running and no dialog appears.
    guarded(window_, 0, [&] {
        if (scriptErrors_) {
            scriptErrors_(scriptErrorMessage(in));
        }
        return LRESULT{0};
    });
    if (out) {
        VariantClear(out);
        out->vt = VT_BOOL;
        out->boolVal = VARIANT_TRUE;
    }
    return S_OK;
}

STDMETHODIMP BrowserSite::GetTypeInfoCount(UINT* count) {
    if (count) {
        *count = 0;
    }
    return S_OK;
}

STDMETHODIMP BrowserSite::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) {
        *info = nullptr;
    }
    return E_NOTIMPL;
}

STDMETHODIMP BrowserSite::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return E_NOTIMPL;
}

// NavigateError(pDisp, URL, Frame, StatusCode, Cancel): the arguments arrive last first. Only the
// top frame's failure counts (its frame name is empty); every other event is ignored.
STDMETHODIMP BrowserSite::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* parameters,
                                 VARIANT* result, EXCEPINFO*, UINT*) {
    if (result) {
        VariantInit(result);
    }
    if (id != kDispidNavigateError || !parameters || parameters->cArgs != 5) {
        return S_OK;
    }
    const auto argument = [&](UINT index) {
        const VARIANT& v = parameters->rgvarg[index];
        return v.vt == (VT_BYREF | VT_VARIANT) ? v.pvarVal : &v;
    };
    const auto text = [](const VARIANT* v) {
        return v && v->vt == VT_BSTR && v->bstrVal
                   ? narrow(std::wstring_view(v->bstrVal, SysStringLen(v->bstrVal)))
                   : std::string();
    };
    const VARIANT* status = argument(1);
    if (!text(argument(2)).empty() || !status || status->vt != VT_I4) {
        return S_OK;
    }
    guarded(window_, 0, [&] {
        if (navigateErrors_) {
            navigateErrors_(text(argument(3)), status->lVal);
        }
        return LRESULT{0};
    });
    return S_OK;
}

} // namespace kva::platform::win32
