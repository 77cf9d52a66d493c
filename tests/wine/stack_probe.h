#pragma once
// Calls a stdcall function with raw 32-bit arguments and measures how many argument bytes it
// removed from the stack: the binary interface the host's compiler relies on.
#include <cstdint>
#include <vector>

namespace kva::wine {

std::uint32_t stackBytesRemovedBy(void* function, const std::vector<std::uint32_t>& arguments);

} // namespace kva::wine
