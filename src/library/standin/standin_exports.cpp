// Helpers of the Linux build for the host stand-in: the system string allocator the host uses for
// its BSTR variables, and the error that escaped a factor export.
#include <cstdint>
#include <string>

#include "library/korvana_exports.h"
#include "ports/host.h"

extern "C" {

KVA_EXPORT char16_t* korvana_standin_sys_alloc_string(const char16_t* text, std::uint32_t length) {
    return kva::platform::host::sysAllocString(text, length);
}

KVA_EXPORT void korvana_standin_sys_free_string(char16_t* text) {
    kva::platform::host::sysFreeString(text);
}

// The error text (UTF-8) and clears it; empty when none escaped. Valid until the next call.
KVA_EXPORT const char* korvana_standin_take_error() {
    static std::string taken;
    taken = kva::platform::host::takeEscapedError();
    return taken.c_str();
}

} // extern "C"
