#include "ports/dynamic_library.h"

#include <windows.h>

#include "common/error.h"
#include "platform/win32/wide_text.h"

namespace kva::platform {

namespace {

class Win32Library : public DynamicLibrary {
public:
    Win32Library(HMODULE module, std::string name) : module_(module), name_(std::move(name)) {}
    // The module is not freed (see loadFirst).
    Win32Library(const Win32Library&) = delete;
    Win32Library& operator=(const Win32Library&) = delete;

    // Null when the library exports no such name.
    void* symbol(const char* symbolName) const override {
        return reinterpret_cast<void*>(GetProcAddress(module_, symbolName));
    }
    const std::string& name() const override { return name_; }

private:
    HMODULE module_;
    std::string name_;
};

} // namespace

// The order of names is the order of preference; with an empty list the error is raised at once.
std::unique_ptr<DynamicLibrary> DynamicLibrary::loadFirst(const std::vector<std::string>& names) {
    std::string tried;
    std::string reasons;
    for (const std::string& name : names) {
        if (HMODULE module = LoadLibraryW(win32::widen(name).c_str())) {
            return std::make_unique<Win32Library>(module, name);
        }
        // Fetched at once, as the string work below may call Windows and overwrite it.
        const DWORD code = GetLastError();
        tried += (tried.empty() ? "" : ", ") + name;
        // A library that is there but does not load (damaged, wrong platform) says why.
        if (code != ERROR_MOD_NOT_FOUND && code != ERROR_FILE_NOT_FOUND &&
            code != ERROR_PATH_NOT_FOUND) {
            reasons += " Die Bibliothek " + name + " ist vorhanden, konnte aber nicht geladen " +
                       "werden: " + win32::errorText(code);
        }
    }
    throw KvaError("Keine der Bibliotheken " + tried + " konnte geladen werden." + reasons);
}

} // namespace kva::platform
