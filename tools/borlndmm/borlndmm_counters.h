#pragma once
// What the test memory manager counts; read through its export TestMemoryCountersRead.
struct TestMemoryCounters {
    int liveBlocks = 0;
    long long liveBytes = 0;
    int allocations = 0;
    int frees = 0;
    int reallocations = 0;
    // Releases of blocks this allocator never handed out (or released twice).
    int invalidFrees = 0;
};

using TestMemoryCountersReadFunction = void(__stdcall*)(TestMemoryCounters*);
