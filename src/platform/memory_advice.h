#pragma once
// Hints to the system about how the process uses its memory.
#include <cstddef>

namespace kva::platform {

// A large block is about to be written whole (a decoded product): the system may back it with
// large pages, which saves a page fault per 4 KiB. Only a hint; does nothing where the system
// offers no such hint.
void adviseLargeBlock(void* data, std::size_t size);

} // namespace kva::platform
