#pragma once
// What the library shares with the host program: the memory manager that allocates the blocks
// handed across the boundary, the system string allocator, and the way an error that escapes a
// factor export reaches the host.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kva::platform::host {

// Blocks the host can release (Windows: the host's shared memory manager; Linux: malloc).
// Windows without the host's manager loaded: no block is handed out (getMem and reallocMem give
// null, freeMem leaves the block alone), as a block of another heap would break the host when it
// releases it.
void* getMem(std::size_t size);
void freeMem(void* block);
void* reallocMem(void* block, std::size_t size);
// Empty when blocks can be handed to the host; otherwise why not (it names the missing module).
std::string hostMemoryUnavailableReason();

// System strings (BSTR): the pointer points at the first UTF-16 unit; a 32-bit byte length
// stands before it and a zero unit after it.
char16_t* sysAllocString(const char16_t* text, std::uint32_t length);
void sysFreeString(char16_t* text);

// Hands an error that escaped a factor export to the host, after the export has cleaned up.
// Windows: raises a Windows exception (code kEscapedErrorCode) that the host can catch; the
// message is passed as UTF-16 in the exception's arguments. Linux: records the message for the
// host stand-in (takeEscapedError) and returns.
constexpr std::uint32_t kEscapedErrorCode = 0xE04B5641; // "KVA"
void raiseEscapedError(const std::string& message);
// Linux: the recorded message and clears it; empty when none. Windows: always empty.
std::string takeEscapedError();

} // namespace kva::platform::host
