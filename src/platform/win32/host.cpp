#include "ports/host.h"

#include <windows.h>

#include <oleauto.h>

#include <mutex>

#include "common/text.h"
#include "platform/win32/shared_memory_manager.h"
#include "platform/win32/wide_text.h"

namespace kva::platform::host {

namespace {

// The host runtime's register convention: arguments in EAX, EDX, ECX, result in EAX.
#define KVA_REGISTER_CALL __attribute__((regparm(3)))
using GetMemFunction = KVA_REGISTER_CALL void* (*)(int size);
using FreeMemFunction = KVA_REGISTER_CALL int (*)(void* block);
using ReallocMemFunction = KVA_REGISTER_CALL void* (*)(void* block, int size);

// In what currentManager returns, either all three pointers are set or none, so callers check just
// the one they use.
struct MemoryManager {
    GetMemFunction getMem = nullptr;
    FreeMemFunction freeMem = nullptr;
    ReallocMemFunction reallocMem = nullptr;
};

// Not recursive: a function that holds it must not call another one that locks it.
std::mutex managerMutex;
SharedMemoryManagerNames configuredNames;
HMODULE resolvedModule = nullptr;
MemoryManager resolvedManager;

template <typename Function> Function exportOf(HMODULE module, const std::string& name) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(module, name.c_str())));
}

// The host's manager when the host has loaded it and it has all three exports; otherwise none.
// Looked up on every call, as the host may load or unload the module between our calls.
MemoryManager currentManager() {
    const std::lock_guard lock(managerMutex);
    // GetModuleHandleW neither loads the module nor adds a reference to it.
    const HMODULE module = GetModuleHandleW(win32::widen(configuredNames.library).c_str());
    // The exports are looked up only when the handle has changed; a module that lacks one of them
    // counts as no manager until then.
    if (module != resolvedModule) {
        resolvedModule = module;
        resolvedManager = {};
        if (module) {
            MemoryManager found{exportOf<GetMemFunction>(module, configuredNames.getMem),
                                exportOf<FreeMemFunction>(module, configuredNames.freeMem),
                                exportOf<ReallocMemFunction>(module, configuredNames.reallocMem)};
            if (found.getMem && found.freeMem && found.reallocMem) {
                resolvedManager = found;
            }
        }
    }
    return resolvedManager;
}

int blockSize(std::size_t size) {
    // The manager takes a signed int, in which 0x80000000 would arrive as a negative size. -1
    // marks such a request, and the callers answer it with null.
    return size > 0x7FFFFFFF ? -1 : static_cast<int>(size);
}

// The message of the last escaped error stays alive after the export has returned, as the host
// reads it from the exception's arguments while handling it.
std::u16string escapedMessage;

} // namespace

void setSharedMemoryManagerNames(const SharedMemoryManagerNames& names) {
    const std::lock_guard lock(managerMutex);
    configuredNames = names;
    // Forgetting the module makes the next call resolve the new names, as the handle of a loaded
    // module differs from null.
    resolvedModule = nullptr;
    resolvedManager = {};
}

SharedMemoryManagerNames sharedMemoryManagerNames() {
    const std::lock_guard lock(managerMutex);
    return configuredNames;
}

void* getMem(std::size_t size) {
    const int wanted = blockSize(size);
    if (wanted < 0) {
        return nullptr;
    }
    // A copy, used after the lock is released, so the host's function runs without the mutex held.
    const MemoryManager manager = currentManager();
    return manager.getMem ? manager.getMem(wanted) : nullptr;
}

void freeMem(void* block) {
    if (!block) {
        return;
    }
    const MemoryManager manager = currentManager();
    if (manager.freeMem) {
        manager.freeMem(block);
    }
}

void* reallocMem(void* block, std::size_t size) {
    if (!block) {
        return getMem(size);
    }
    const int wanted = blockSize(size);
    // The old block is left as it is and still belongs to the caller.
    if (wanted < 0) {
        return nullptr;
    }
    const MemoryManager manager = currentManager();
    return manager.reallocMem ? manager.reallocMem(block, wanted) : nullptr;
}

std::string hostMemoryUnavailableReason() {
    if (currentManager().getMem) {
        return {};
    }
    const SharedMemoryManagerNames names = sharedMemoryManagerNames();
    return "Die Speicherverwaltung des Programms (" + names.library + " mit " + names.getMem +
           ", " + names.freeMem + " und " + names.reallocMem + ") ist nicht geladen.";
}

char16_t* sysAllocString(const char16_t* text, std::uint32_t length) {
    return reinterpret_cast<char16_t*>(
        SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text), length));
}

void sysFreeString(char16_t* text) {
    SysFreeString(reinterpret_cast<BSTR>(text));
}

void raiseEscapedError(const std::string& message) {
    escapedMessage = text::utf8ToUtf16(message);
    // The exception carries the address of the UTF-16 text and its length in code units, without
    // the terminating zero.
    const ULONG_PTR arguments[2] = {reinterpret_cast<ULONG_PTR>(escapedMessage.c_str()),
                                    static_cast<ULONG_PTR>(escapedMessage.size())};
    RaiseException(kEscapedErrorCode, 0, 2, arguments);
}

std::string takeEscapedError() {
    return {};
}

} // namespace kva::platform::host
