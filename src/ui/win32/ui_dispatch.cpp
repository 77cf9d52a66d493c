#include "ui/win32/ui_dispatch.h"

#include "platform/win32/wide_text.h"

namespace kva::platform::win32 {

namespace {

HRESULT invoke(IDispatch* object, const wchar_t* name, WORD flags, std::vector<Variant>& arguments,
               Variant& result) {
    if (!object) {
        return E_POINTER;
    }
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    const HRESULT found = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(found)) {
        return found;
    }
    // IDispatch takes the arguments last first.
    std::vector<VARIANT> reversed;
    for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) {
        reversed.push_back(it->value());
    }
    DISPPARAMS parameters{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &parameters, result.get(),
                          nullptr, nullptr);
}

} // namespace

Variant::Variant(const std::string& text) {
    VariantInit(&value_);
    const std::wstring wide = widen(text);
    value_.vt = VT_BSTR;
    value_.bstrVal = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

Variant::Variant(IDispatch* object) {
    VariantInit(&value_);
    value_.vt = VT_DISPATCH;
    value_.pdispVal = object;
    if (object) {
        object->AddRef();
    }
}

Variant::Variant(const Variant& other) {
    VariantInit(&value_);
    VariantCopy(&value_, const_cast<VARIANT*>(&other.value_));
}

IDispatch* Variant::object() const {
    return value_.vt == VT_DISPATCH ? value_.pdispVal : nullptr;
}

std::string Variant::text() const {
    VARIANT converted;
    VariantInit(&converted);
    std::string text;
    if (SUCCEEDED(VariantChangeType(&converted, const_cast<VARIANT*>(&value_), 0, VT_BSTR)) &&
        converted.bstrVal) {
        text = narrow(std::wstring_view(converted.bstrVal, SysStringLen(converted.bstrVal)));
    }
    VariantClear(&converted);
    return text;
}

Variant dispatchProperty(IDispatch* object, const wchar_t* name) {
    Variant result;
    std::vector<Variant> none;
    invoke(object, name, DISPATCH_PROPERTYGET, none, result);
    return result;
}

Variant dispatchCall(IDispatch* object, const wchar_t* name, std::vector<Variant> arguments) {
    Variant result;
    invoke(object, name, DISPATCH_METHOD, arguments, result);
    return result;
}

bool dispatchCallSucceeds(IDispatch* object, const wchar_t* name, std::vector<Variant> arguments) {
    Variant result;
    return SUCCEEDED(invoke(object, name, DISPATCH_METHOD, arguments, result));
}

} // namespace kva::platform::win32
