#pragma once
// Which shared memory manager of the host the boundary blocks come from. The hosts load it before
// this library; its name and export names are settings so another host runtime can be served.
#include <string>

namespace kva::platform::host {

struct SharedMemoryManagerNames {
    std::string library = "borlndmm.dll";
    std::string getMem = "@Borlndmm@SysGetMem$qqri";
    std::string freeMem = "@Borlndmm@SysFreeMem$qqrpv";
    std::string reallocMem = "@Borlndmm@SysReallocMem$qqrpvi";
};

void setSharedMemoryManagerNames(const SharedMemoryManagerNames& names);
SharedMemoryManagerNames sharedMemoryManagerNames();

} // namespace kva::platform::host
