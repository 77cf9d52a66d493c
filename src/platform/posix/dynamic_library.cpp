#include "ports/dynamic_library.h"

#include <dlfcn.h>

#include "common/error.h"

namespace kva::platform {

namespace {

class PosixLibrary : public DynamicLibrary {
public:
    PosixLibrary(void* handle, std::string name) : handle_(handle), name_(std::move(name)) {}
    ~PosixLibrary() override { ::dlclose(handle_); }
    PosixLibrary(const PosixLibrary&) = delete;
    PosixLibrary& operator=(const PosixLibrary&) = delete;

    void* symbol(const char* symbolName) const override { return ::dlsym(handle_, symbolName); }
    const std::string& name() const override { return name_; }

private:
    void* handle_;
    std::string name_;
};

} // namespace

std::unique_ptr<DynamicLibrary> DynamicLibrary::loadFirst(const std::vector<std::string>& names) {
    std::string tried;
    std::string reasons;
    for (const std::string& name : names) {
        // RTLD_NOW resolves the library's functions here, so one with a missing symbol fails now
        // and the next name gets its turn.
        if (void* handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            return std::make_unique<PosixLibrary>(handle, name);
        }
        // Read at once, as the next dl call may overwrite the text.
        const char* error = ::dlerror();
        const std::string reason = error ? error : "";
        tried += (tried.empty() ? "" : ", ") + name;
        // A library that is there but does not load (damaged, wrong platform) says why.
        if (!reason.empty() && reason.find("No such file") == std::string::npos) {
            reasons += " Die Bibliothek " + name + " ist vorhanden, konnte aber nicht geladen " +
                       "werden: " + reason;
        }
    }
    throw KvaError("Keine der Bibliotheken " + tried + " konnte geladen werden." + reasons);
}

} // namespace kva::platform
