#pragma once
// The library's activation context (its manifest, resource 2): while it is active on the
// thread, the windows the library creates use the common controls of version 6, whatever the
// host program's own manifest says.
#include <windows.h>

namespace kva::platform::win32 {

class LibraryActivation {
public:
    LibraryActivation();
    ~LibraryActivation();
    LibraryActivation(const LibraryActivation&) = delete;
    LibraryActivation& operator=(const LibraryActivation&) = delete;

private:
    ULONG_PTR cookie_ = 0;
    bool active_ = false;
};

// Releases the context at the end of a call; the next call creates it again.
void releaseLibraryActivationContext();

} // namespace kva::platform::win32
