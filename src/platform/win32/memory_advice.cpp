#include "platform/memory_advice.h"

namespace kva::platform {

// Large pages on Windows need a privilege the users do not have; blocks stay as they are.
void adviseLargeBlock(void*, std::size_t) {}

} // namespace kva::platform
