#pragma once
// Loading a shared library at run time (the database client).
#include <memory>
#include <string>
#include <vector>

namespace kva::platform {

class DynamicLibrary {
public:
    // The first of the names that loads; raises KvaError naming them all when none does.
    static std::unique_ptr<DynamicLibrary> loadFirst(const std::vector<std::string>& names);
    virtual ~DynamicLibrary() = default;
    // The symbol's address; nullptr when the library lacks it.
    virtual void* symbol(const char* name) const = 0;
    virtual const std::string& name() const = 0;
};

} // namespace kva::platform
