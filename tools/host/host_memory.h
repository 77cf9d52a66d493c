#pragma once
// The host's memory: the shared memory manager both the host and the library allocate from, and
// the system string allocator.
#include <cstddef>
#include <cstdint>

namespace korvana_host {

// Loads what the allocators need (Windows: the shared memory manager DLL and oleaut32; Linux:
// the library's system-string helpers). Returns false with a message when something is missing.
bool initialiseHostMemory(void* library, const char** message);

void* getMem(std::size_t size);
void freeMem(void* block);

char16_t* sysAllocString(const char16_t* text, std::uint32_t length);
void sysFreeString(char16_t* text);

} // namespace korvana_host
