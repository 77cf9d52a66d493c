#pragma once
// Some contract cases meet known faults of Wine's system libraries; those are skipped there only.
#ifdef _WIN32
#include <windows.h>
#endif

namespace kva::platform {

inline bool runsUnderWine() {
#ifdef _WIN32
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
    return false;
#endif
}

} // namespace kva::platform
