#pragma once
// Loading a shared library at run time (the database client).
#include <memory>
#include <string>
#include <vector>

namespace kva::platform {

class DynamicLibrary {
public:
    // The first of the names that loads; raises KvaError naming them all when none does, and
    // for a library that is there but does not load, the system's reason.
    // Windows: a loaded library stays loaded for the life of the process. The client library is
    // held until this library is unloaded, and freeing it then would run the client's own
    // shutdown (threads, sockets) under the system's loader lock, where it can wait for ever.
    static std::unique_ptr<DynamicLibrary> loadFirst(const std::vector<std::string>& names);
    virtual ~DynamicLibrary() = default;
    // The symbol's address; nullptr when the library lacks it.
    virtual void* symbol(const char* name) const = 0;
    virtual const std::string& name() const = 0;
};

} // namespace kva::platform
