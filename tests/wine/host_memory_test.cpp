// Blocks handed across the boundary come from the host's shared memory manager, and from nowhere
// when the host has not loaded it; system strings are real BSTRs; an escaped error arrives
// as a continuable Windows exception carrying its message.
#include <gtest/gtest.h>

#include <windows.h>

#include <oleauto.h>

#include <cstring>

#include "escaped_error_catcher.h"
#include "platform/win32/shared_memory_manager.h"
#include "ports/host.h"
#include "test_memory_manager.h"

namespace kva::wine {
namespace {

namespace host = platform::host;

// Without the host's manager no block is handed out: a block of another heap would break the
// host when its runtime releases it.
TEST(HostMemory, WithoutTheHostsManagerNoBlockIsHandedOutAndTheReasonNamesIt) {
    ASSERT_EQ(GetModuleHandleW(L"borlndmm.dll"), nullptr);
    EXPECT_EQ(host::getMem(64), nullptr);
    char foreign[16] = "fremd";
    EXPECT_EQ(host::reallocMem(foreign, 4096), nullptr);
    host::freeMem(foreign); // left alone
    EXPECT_STREQ(foreign, "fremd");
    EXPECT_NE(host::hostMemoryUnavailableReason().find("borlndmm.dll"), std::string::npos);
    const TestMemoryManager manager;
    EXPECT_EQ(host::hostMemoryUnavailableReason(), "");
}

TEST(HostMemory, BlocksGoBothWaysThroughTheHostsManager) {
    const TestMemoryManager manager;
    const TestMemoryCounters before = manager.counters();

    void* ours = host::getMem(100);
    ASSERT_NE(ours, nullptr);
    std::memcpy(ours, "abc", 4);
    ours = host::reallocMem(ours, 5000);
    ASSERT_NE(ours, nullptr);
    EXPECT_STREQ(static_cast<const char*>(ours), "abc");
    TestMemoryCounters during = manager.counters();
    EXPECT_EQ(during.liveBlocks, before.liveBlocks + 1);
    EXPECT_EQ(during.liveBytes, before.liveBytes + 5000);
    EXPECT_EQ(during.reallocations, before.reallocations + 1);
    // The host releases what the library allocated ...
    EXPECT_EQ(manager.freeMem(ours), 0);

    // ... and the library releases what the host allocated.
    host::freeMem(manager.getMem(32));
    const TestMemoryCounters after = manager.counters();
    EXPECT_EQ(after.liveBlocks, before.liveBlocks);
    EXPECT_EQ(after.liveBytes, before.liveBytes);
    EXPECT_EQ(after.invalidFrees, before.invalidFrees);
}

TEST(HostMemory, ModuleAndExportNamesAreSettings) {
    const TestMemoryManager manager;
    const host::SharedMemoryManagerNames standard = host::sharedMemoryManagerNames();
    host::SharedMemoryManagerNames otherLibrary = standard;
    otherLibrary.library = "hostmm.dll";
    host::SharedMemoryManagerNames missingExport = standard;
    missingExport.reallocMem = "@Borlndmm@SysReallocMem$qqrpvj";
    for (const host::SharedMemoryManagerNames& names : {otherLibrary, missingExport}) {
        SCOPED_TRACE(names.library + " " + names.reallocMem);
        host::setSharedMemoryManagerNames(names);
        const int allocations = manager.counters().allocations;
        // Not the host's manager (unknown module, or one that lacks an export): no block.
        EXPECT_EQ(host::getMem(16), nullptr);
        EXPECT_EQ(manager.counters().allocations, allocations);
        EXPECT_NE(host::hostMemoryUnavailableReason().find(names.library), std::string::npos);
    }
    host::setSharedMemoryManagerNames(standard);
    const int allocations = manager.counters().allocations;
    host::freeMem(host::getMem(16));
    EXPECT_EQ(manager.counters().allocations, allocations + 1);
}

TEST(SystemStrings, AreBstrsOfTheSystemAllocator) {
    const char16_t text[] = u"Gr\u00FC\u00DFe";
    char16_t* copy = host::sysAllocString(text, 5);
    ASSERT_NE(copy, nullptr);
    const auto bstr = reinterpret_cast<BSTR>(copy);
    EXPECT_EQ(SysStringLen(bstr), 5u);
    EXPECT_EQ(SysStringByteLen(bstr), 10u);
    EXPECT_EQ(std::u16string(copy), text);
    host::sysFreeString(copy);

    char16_t* empty = host::sysAllocString(nullptr, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(reinterpret_cast<BSTR>(empty)), 0u);
    host::sysFreeString(empty);
}

TEST(EscapedError, ReachesTheHostAsAWindowsExceptionAndTheProcessGoesOn) {
    const EscapedErrorCatcher catcher;
    host::raiseEscapedError("Die Datenbank \"C:\\Jobs\\a.gdb\" fehlt (\u00E4\u00F6\u00FC).");
    host::raiseEscapedError("Zweiter Fehler");
    EXPECT_EQ(catcher.count(), 2);
    EXPECT_EQ(catcher.lastArgumentCount(), 2u);
    EXPECT_EQ(catcher.lastMessage(), "Zweiter Fehler");
    EXPECT_EQ(host::takeEscapedError(), "");
}

} // namespace
} // namespace kva::wine
