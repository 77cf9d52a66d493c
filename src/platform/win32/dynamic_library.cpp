#include "platform/dynamic_library.h"

#include <windows.h>

#include "common/error.h"
#include "platform/win32/wide_text.h"

namespace kva::platform {

namespace {

class Win32Library : public DynamicLibrary {
public:
    Win32Library(HMODULE module, std::string name) : module_(module), name_(std::move(name)) {}
    ~Win32Library() override { FreeLibrary(module_); }
    Win32Library(const Win32Library&) = delete;
    Win32Library& operator=(const Win32Library&) = delete;

    void* symbol(const char* symbolName) const override {
        return reinterpret_cast<void*>(GetProcAddress(module_, symbolName));
    }
    const std::string& name() const override { return name_; }

private:
    HMODULE module_;
    std::string name_;
};

} // namespace

std::unique_ptr<DynamicLibrary> DynamicLibrary::loadFirst(const std::vector<std::string>& names) {
    std::string tried;
    for (const std::string& name : names) {
        if (HMODULE module = LoadLibraryW(win32::widen(name).c_str())) {
            return std::make_unique<Win32Library>(module, name);
        }
        tried += (tried.empty() ? "" : ", ") + name;
    }
    throw KvaError("Keine der Bibliotheken " + tried + " konnte geladen werden.");
}

} // namespace kva::platform
