/*
 * Keeps borlndmm.dll loaded for the object's lifetime and forwards each call to an export found by
 * its exact decorated name. The lookup is repeated on every call, and a missing export throws
 * instead of leading to a call through null.
 */
#include "test_memory_manager.h"

#include <stdexcept>

namespace kva::wine {

namespace {

using GetMem = __attribute__((regparm(3))) void* (*)(int);
using FreeMem = __attribute__((regparm(3))) int (*)(void*);
using ReallocMem = __attribute__((regparm(3))) void* (*)(void*, int);

// The cast is unchecked, so Function must carry the export's real signature and convention;
// regparm(3) passes the first three integer arguments in EAX, EDX and ECX.
template <typename Function> Function exportOf(HMODULE module, const char* name) {
    const auto address = reinterpret_cast<void*>(GetProcAddress(module, name));
    if (!address) {
        throw std::runtime_error(std::string("borlndmm.dll lacks ") + name);
    }
    return reinterpret_cast<Function>(address);
}

} // namespace

TestMemoryManager::TestMemoryManager() : module_(LoadLibraryW(L"borlndmm.dll")) {
    if (!module_) {
        // The destructor does not run after this throw, and there is no module to free.
        throw std::runtime_error("borlndmm.dll not found on the search path");
    }
}

TestMemoryManager::~TestMemoryManager() {
    FreeLibrary(module_);
}

void* TestMemoryManager::getMem(int size) const {
    return exportOf<GetMem>(module_, "@Borlndmm@SysGetMem$qqri")(size);
}

int TestMemoryManager::freeMem(void* block) const {
    return exportOf<FreeMem>(module_, "@Borlndmm@SysFreeMem$qqrpv")(block);
}

void* TestMemoryManager::reallocMem(void* block, int size) const {
    return exportOf<ReallocMem>(module_, "@Borlndmm@SysReallocMem$qqrpvi")(block, size);
}

TestMemoryCounters TestMemoryManager::counters() const {
    TestMemoryCounters result;
    exportOf<TestMemoryCountersReadFunction>(module_, "TestMemoryCountersRead")(&result);
    return result;
}

} // namespace kva::wine
