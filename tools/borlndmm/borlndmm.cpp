// A stand-in for the host runtime's shared memory manager: the three exports the hosts' runtime
// offers, in its register calling convention, plus counters that tests read to check that every
// block handed over by the library is released through this allocator.
#include <windows.h>

#include <cstdlib>
#include <map>
#include <mutex>

#include "borlndmm_counters.h"

namespace {

std::mutex blocksMutex;
std::map<void*, std::size_t> liveBlocks;
TestMemoryCounters counters;

void* allocateBlock(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block) {
        liveBlocks[block] = size;
        ++counters.allocations;
        counters.liveBlocks = static_cast<int>(liveBlocks.size());
        counters.liveBytes += static_cast<long long>(size);
    }
    return block;
}

// Forgets the block; false when this allocator never handed it out.
bool forgetBlock(void* block) {
    const auto found = liveBlocks.find(block);
    if (found == liveBlocks.end()) {
        ++counters.invalidFrees;
        return false;
    }
    counters.liveBytes -= static_cast<long long>(found->second);
    liveBlocks.erase(found);
    ++counters.frees;
    counters.liveBlocks = static_cast<int>(liveBlocks.size());
    return true;
}

} // namespace

#define KVA_REGISTER_CALL __attribute__((regparm(3)))

extern "C" {

KVA_REGISTER_CALL void* kvaSysGetMem(int size) {
    if (size < 0) {
        return nullptr;
    }
    const std::lock_guard lock(blocksMutex);
    return allocateBlock(static_cast<std::size_t>(size));
}

KVA_REGISTER_CALL int kvaSysFreeMem(void* block) {
    const std::lock_guard lock(blocksMutex);
    if (!forgetBlock(block)) {
        return 1;
    }
    std::free(block);
    return 0;
}

KVA_REGISTER_CALL void* kvaSysReallocMem(void* block, int size) {
    if (size < 0) {
        return nullptr;
    }
    const std::lock_guard lock(blocksMutex);
    const auto found = liveBlocks.find(block);
    if (found == liveBlocks.end()) {
        ++counters.invalidFrees;
        return nullptr;
    }
    const std::size_t oldSize = found->second;
    void* moved = std::realloc(block, size == 0 ? 1 : static_cast<std::size_t>(size));
    if (!moved) {
        return nullptr;
    }
    liveBlocks.erase(found);
    liveBlocks[moved] = static_cast<std::size_t>(size);
    counters.liveBytes += static_cast<long long>(size) - static_cast<long long>(oldSize);
    ++counters.reallocations;
    return moved;
}

void __stdcall TestMemoryCountersRead(TestMemoryCounters* target) {
    const std::lock_guard lock(blocksMutex);
    *target = counters;
}

} // extern "C"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}
