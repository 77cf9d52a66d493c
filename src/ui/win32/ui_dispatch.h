#pragma once
// Late-bound calls on IDispatch objects (the browser's document object model): a property, a
// method with arguments, each by name. A missing name or a failing call gives an empty result.
#include <windows.h>

#include <oaidl.h>

#include <string>
#include <vector>

namespace kva::platform::win32 {

// A VARIANT that clears itself.
class Variant {
public:
    Variant() { VariantInit(&value_); }
    explicit Variant(const std::string& text);
    explicit Variant(IDispatch* object); // adds a reference
    ~Variant() { VariantClear(&value_); }
    Variant(const Variant& other);
    Variant& operator=(const Variant&) = delete;

    VARIANT* get() { return &value_; }
    const VARIANT& value() const { return value_; }
    // The object it holds (no reference added); nullptr when it holds none.
    IDispatch* object() const;
    // The text it holds, converted from any type; empty when it cannot be.
    std::string text() const;

private:
    VARIANT value_;
};

Variant dispatchProperty(IDispatch* object, const wchar_t* name);
// Calls the method; arguments in their natural order.
Variant dispatchCall(IDispatch* object, const wchar_t* name, std::vector<Variant> arguments);
// Whether the method exists and the call succeeded.
bool dispatchCallSucceeds(IDispatch* object, const wchar_t* name, std::vector<Variant> arguments);

} // namespace kva::platform::win32
