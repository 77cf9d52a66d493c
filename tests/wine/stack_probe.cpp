#include "stack_probe.h"

namespace kva::wine {

__attribute__((noinline)) std::uint32_t
stackBytesRemovedBy(void* function, const std::vector<std::uint32_t>& arguments) {
    const std::uint32_t* values = arguments.data();
    const std::uint32_t count = static_cast<std::uint32_t>(arguments.size());
    std::uint32_t moved = 0;
    // Pushes the arguments right to left, calls, and compares the stack pointer after the call
    // with the one before the pushes; the stack pointer is restored either way.
    asm volatile("movl %%esp, %%esi\n\t"
                 "movl %[count], %%ecx\n"
                 "1:\n\t"
                 "testl %%ecx, %%ecx\n\t"
                 "jz 2f\n\t"
                 "pushl -4(%%edi,%%ecx,4)\n\t"
                 "decl %%ecx\n\t"
                 "jmp 1b\n"
                 "2:\n\t"
                 "call *%%ebx\n\t"
                 "movl %%esp, %%eax\n\t"
                 "subl %%esi, %%eax\n\t"
                 "movl %%esi, %%esp\n\t"
                 : "=a"(moved)
                 : "b"(function), "D"(values), [count] "m"(count)
                 : "ecx", "edx", "esi", "memory", "cc");
    // moved = bytes removed - bytes pushed (as a 32-bit difference).
    return moved + 4 * count;
}

} // namespace kva::wine
