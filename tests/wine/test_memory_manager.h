#pragma once
// The test borlndmm.dll as the host sees it: loaded into the process (as the host's runtime
// does before it loads korvana.dll), its three exports called in the register convention, and
// its counters.
#include <windows.h>
// The form toolkit has a type of that name.
#undef MessageBox

#include <cstddef>

#include "borlndmm_counters.h"

namespace kva::wine {

class TestMemoryManager {
public:
    TestMemoryManager();
    ~TestMemoryManager();
    TestMemoryManager(const TestMemoryManager&) = delete;
    TestMemoryManager& operator=(const TestMemoryManager&) = delete;

    void* getMem(int size) const;
    int freeMem(void* block) const;
    void* reallocMem(void* block, int size) const;
    TestMemoryCounters counters() const;

private:
    HMODULE module_ = nullptr;
};

} // namespace kva::wine
