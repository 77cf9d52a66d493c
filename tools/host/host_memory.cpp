/*
 * Gives the host side the same allocators the library uses, so a block made by one can be released
 * by the other. initialiseHostMemory must succeed before the other functions are used, because it
 * fills the function pointers they call without a check. On Windows these come from the shared
 * memory manager and oleaut32; elsewhere blocks use malloc and free, and the string functions come
 * from the library itself.
 */
#include "host_memory.h"

#include <cstdlib>

#include "library_loader.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace korvana_host {

namespace {

#ifdef _WIN32
// The shared memory manager's exports use the register convention: first arguments in EAX, EDX.
using GetMemFn = void*(__attribute__((regparm(3))) *)(int);
using FreeMemFn = int(__attribute__((regparm(3))) *)(void*);
using SysAllocFn = char16_t*(WINAPI*)(const char16_t*, UINT);
using SysFreeFn = void(WINAPI*)(char16_t*);
GetMemFn gGetMem = nullptr;
FreeMemFn gFreeMem = nullptr;
#else
using SysAllocFn = char16_t* (*)(const char16_t*, std::uint32_t);
using SysFreeFn = void (*)(char16_t*);
#endif
// Outside Windows both string pointers lead into the loaded library, so they must not be called
// after it is unloaded.
SysAllocFn gSysAlloc = nullptr;
SysFreeFn gSysFree = nullptr;

} // namespace

bool initialiseHostMemory(void* library, const char** message) {
#ifdef _WIN32
    (void)library;
    // The host loads the memory manager before the library, as a Delphi host with ShareMem does.
    HMODULE mm = LoadLibraryW(L"borlndmm.dll");
    HMODULE oleaut = LoadLibraryW(L"oleaut32.dll");
    // The messages are string literals, so the caller has nothing to free.
    if (mm == nullptr || oleaut == nullptr) {
        *message = "borlndmm.dll or oleaut32.dll cannot be loaded";
        return false;
    }
    gGetMem = reinterpret_cast<GetMemFn>(
        reinterpret_cast<void*>(GetProcAddress(mm, "@Borlndmm@SysGetMem$qqri")));
    gFreeMem = reinterpret_cast<FreeMemFn>(
        reinterpret_cast<void*>(GetProcAddress(mm, "@Borlndmm@SysFreeMem$qqrpv")));
    gSysAlloc = reinterpret_cast<SysAllocFn>(
        reinterpret_cast<void*>(GetProcAddress(oleaut, "SysAllocStringLen")));
    gSysFree = reinterpret_cast<SysFreeFn>(
        reinterpret_cast<void*>(GetProcAddress(oleaut, "SysFreeString")));
    // Checking all four here is what lets the functions below call them directly.
    if (gGetMem == nullptr || gFreeMem == nullptr || gSysAlloc == nullptr || gSysFree == nullptr) {
        *message = "the memory manager or the system string functions are missing";
        return false;
    }
#else
    gSysAlloc = reinterpret_cast<SysAllocFn>(symbolOf(library, "korvana_standin_sys_alloc_string"));
    gSysFree = reinterpret_cast<SysFreeFn>(symbolOf(library, "korvana_standin_sys_free_string"));
    if (gSysAlloc == nullptr || gSysFree == nullptr) {
        *message = "the library lacks the system string helpers of the Linux build";
        return false;
    }
#endif
    return true;
}

void* getMem(std::size_t size) {
#ifdef _WIN32
    // The manager takes a signed int, so the size must fit into one; the test manager answers a
    // negative size with null.
    return gGetMem(static_cast<int>(size));
#else
    // The Linux library allocates its blocks with malloc as well.
    return std::malloc(size);
#endif
}

void freeMem(void* block) {
#ifdef _WIN32
    // The return code is dropped. The test manager returns 1 for a block it does not know and
    // counts an invalid free, which shows only in its counters.
    gFreeMem(block);
#else
    // Also releases blocks the library allocated and handed over, so both sides must stay with
    // malloc and free.
    std::free(block);
#endif
}

// The length counts 16-bit units without the terminator.
char16_t* sysAllocString(const char16_t* text, std::uint32_t length) {
    return gSysAlloc(text, length);
}

void sysFreeString(char16_t* text) {
    gSysFree(text);
}

} // namespace korvana_host
