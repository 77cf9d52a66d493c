// The real korvana.dll as a host loads it: beside the host's shared memory manager (the test
// borlndmm.dll), called through the plain export names with the hosts' argument layouts.
#include <gtest/gtest.h>

#include <windows.h>

#include <oleauto.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "escaped_error_catcher.h"
#include "library/host_out_values.h"
#include "library/host_strings.h"
#include "library/korvana_exports.h"
#include "stack_probe.h"
#include "test_memory_manager.h"

namespace kva::wine {
namespace {

using library::AnsiStringHeader;

constexpr std::uint64_t kMinusOneBits = 0xBFF0000000000000ull;
constexpr double kUntouched = 12.5;
constexpr std::int32_t kCounterUntouched = 77;

struct ExportCase {
    const char* name;
    int argumentCount;
    int hostWindowArgument; // 1-based
};

const ExportCase kExports[] = {
    {"StarteKorvana", 25, 1},
    {"StarteKorvana_CalcVergleichsmiete", 24, 1},
    {"StarteKorvana_getVorschaubild", 10, 2},
    {"StarteKorvana_ablaufGeocoding", 7, 1},
    {"StarteKorvana_ablaufKaufeKartenprodukte", 8, 1},
    {"StarteKorvana_ablaufDownloadRechnungen", 8, 1},
    {"StarteKorvana_checkForDownloads", 9, 1},
    {"StarteKorvana_Downloadwiederholen", 9, 1},
};

// An 8-bit host string as the host's runtime lays it out, in a block of its memory manager.
char* newHostString(const TestMemoryManager& manager, const std::string& characters,
                    std::int32_t refCount) {
    auto* block = static_cast<unsigned char*>(
        manager.getMem(static_cast<int>(sizeof(AnsiStringHeader) + characters.size() + 1)));
    const AnsiStringHeader header{0, 1, refCount, static_cast<std::int32_t>(characters.size())};
    std::memcpy(block, &header, sizeof header);
    char* text = reinterpret_cast<char*>(block + sizeof header);
    std::memcpy(text, characters.c_str(), characters.size() + 1);
    return text;
}

std::uint32_t __stdcall twoArgumentsStdcall(std::uint32_t a, std::uint32_t b) {
    return a + b;
}

std::uint32_t __cdecl twoArgumentsCdecl(std::uint32_t a, std::uint32_t b) {
    return a + b;
}

// The probe itself: a stdcall callee removes its arguments, a cdecl one leaves them.
TEST(StackProbe, TellsWhatTheCalleeRemoved) {
    EXPECT_EQ(stackBytesRemovedBy(reinterpret_cast<void*>(&twoArgumentsStdcall), {1, 2}), 8u);
    EXPECT_EQ(stackBytesRemovedBy(reinterpret_cast<void*>(&twoArgumentsCdecl), {1, 2}), 0u);
}

class KorvanaDll : public ::testing::Test {
protected:
    void SetUp() override {
        library_ = LoadLibraryW(L"korvana.dll");
        ASSERT_NE(library_, nullptr) << "korvana.dll not found, error " << GetLastError();
    }
    void TearDown() override {
        if (library_) {
            FreeLibrary(library_);
        }
    }

    template <typename Function> Function exported(const char* name) const {
        return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library_, name)));
    }

    // The host's memory manager is loaded before the library, as in the host programs.
    TestMemoryManager manager_;
    HMODULE library_ = nullptr;
};

TEST_F(KorvanaDll, ExportsTheEightPlainNamesAndNoDecoratedOnes) {
    for (const ExportCase& e : kExports) {
        SCOPED_TRACE(e.name);
        EXPECT_NE(exported<void*>(e.name), nullptr);
        const std::string decorated =
            std::string(e.name) + "@" + std::to_string(4 * e.argumentCount);
        EXPECT_EQ(exported<void*>(decorated.c_str()), nullptr);
        EXPECT_EQ(exported<void*>(("_" + decorated).c_str()), nullptr);
    }
}

// Each export removes exactly 4 bytes per argument. The arguments are a host window 0 and,
// everywhere else, the address of a zeroed scratch area (empty strings, variables to write).
TEST_F(KorvanaDll, EachExportRemovesFourBytesPerArgumentAtHostWindowZero) {
    for (const ExportCase& e : kExports) {
        SCOPED_TRACE(e.name);
        alignas(8) static unsigned char scratch[64 * 1024];
        std::memset(scratch, 0, sizeof scratch);
        // Pointer arguments need a header in front of them for 8-bit strings.
        const auto address = reinterpret_cast<std::uintptr_t>(scratch + 1024);
        std::vector<std::uint32_t> arguments(static_cast<std::size_t>(e.argumentCount),
                                             static_cast<std::uint32_t>(address));
        arguments[static_cast<std::size_t>(e.hostWindowArgument - 1)] = 0;
        const std::uint32_t removed = stackBytesRemovedBy(exported<void*>(e.name), arguments);
        EXPECT_EQ(removed, static_cast<std::uint32_t>(4 * e.argumentCount));
    }
}

TEST_F(KorvanaDll, StarteKorvanaAtHostWindowZeroResetsTheOutValuesAndReleasesTheOldText) {
    const auto starte = exported<decltype(&StarteKorvana)>("StarteKorvana");
    ASSERT_NE(starte, nullptr);
    struct TextCase {
        const char* name;
        std::int32_t refCount;
        bool released;
    };
    for (const TextCase c : {TextCase{"own text", 1, true}, TextCase{"shared text", 2, false},
                             TextCase{"constant text", -1, false}}) {
        SCOPED_TRACE(c.name);
        char* previous = newHostString(manager_, "alter Hinweis", c.refCount);
        const TestMemoryCounters before = manager_.counters();
        double ergebnis = kUntouched;
        double kaufpreis = kUntouched;
        KvaAnsiStringVar label = previous;
        std::int32_t maxStd = kCounterUntouched, maxAufrufe = kCounterUntouched,
                     aufrufeToDo = kCounterUntouched;
        const KvaBool result =
            starte(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr, nullptr, nullptr, 0, 1, 1, &ergebnis, &kaufpreis,
                   &label, &maxStd, &maxAufrufe, &aufrufeToDo, 0, 0);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(ergebnis), kMinusOneBits);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(kaufpreis), kMinusOneBits);
        EXPECT_EQ(label, nullptr);
        EXPECT_EQ(maxStd, kCounterUntouched);
        EXPECT_EQ(maxAufrufe, kCounterUntouched);
        EXPECT_EQ(aufrufeToDo, kCounterUntouched);
        const TestMemoryCounters after = manager_.counters();
        EXPECT_EQ(after.invalidFrees, before.invalidFrees);
        EXPECT_EQ(after.liveBlocks, before.liveBlocks - (c.released ? 1 : 0));
        if (!c.released) {
            const auto* header = library::ansiHeader(previous);
            EXPECT_EQ(header->refCount, c.refCount == -1 ? -1 : c.refCount - 1);
            EXPECT_STREQ(previous, "alter Hinweis");
            if (c.refCount != -1) {
                manager_.freeMem(const_cast<AnsiStringHeader*>(header));
            }
        }
    }
}

TEST_F(KorvanaDll, CalcVergleichsmieteAtHostWindowZeroResetsItsOutValues) {
    const auto calc =
        exported<decltype(&StarteKorvana_CalcVergleichsmiete)>("StarteKorvana_CalcVergleichsmiete");
    ASSERT_NE(calc, nullptr);
    double ergebnis = kUntouched;
    double kaufpreis = kUntouched;
    KvaSysString label = reinterpret_cast<KvaSysString>(SysAllocString(L"alter Hinweis"));
    std::int32_t maxStd = kCounterUntouched, maxAufrufe = kCounterUntouched,
                 aufrufeToDo = kCounterUntouched;
    KvaBool ueberschreiben = 1;
    const KvaBool result =
        calc(0, u"", u"", u"", u"", u"", u"", u"", u"12", u"4", u"", u"", u"", u"", 0, 1, 1,
             &ergebnis, &kaufpreis, &label, &maxStd, &maxAufrufe, &aufrufeToDo, &ueberschreiben);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(ergebnis), kMinusOneBits);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(kaufpreis), kMinusOneBits);
    EXPECT_EQ(label, nullptr);
    EXPECT_EQ(ueberschreiben, 0);
    EXPECT_EQ(maxStd, kCounterUntouched);
    EXPECT_EQ(maxAufrufe, kCounterUntouched);
    EXPECT_EQ(aufrufeToDo, kCounterUntouched);
}

TEST_F(KorvanaDll, MapAndDownloadExportsAtHostWindowZeroReturnFalseAndTouchNothing) {
    const TestMemoryCounters before = manager_.counters();
    const char16_t* t = u"x";
    KvaByteArray vorschaubild = reinterpret_cast<KvaByteArray>(0x1234);
    exported<decltype(&StarteKorvana_getVorschaubild)>("StarteKorvana_getVorschaubild")(
        &vorschaubild, 0, t, t, t, t, t, t, t, 1);
    EXPECT_EQ(vorschaubild, reinterpret_cast<KvaByteArray>(0x1234));
    EXPECT_EQ(exported<decltype(&StarteKorvana_ablaufGeocoding)>("StarteKorvana_ablaufGeocoding")(
                  0, t, t, t, t, t, t),
              0);
    for (const char* name :
         {"StarteKorvana_ablaufKaufeKartenprodukte", "StarteKorvana_ablaufDownloadRechnungen"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(exported<decltype(&StarteKorvana_ablaufKaufeKartenprodukte)>(name)(0, t, t, t, t,
                                                                                     t, t, t),
                  0);
    }
    for (const char* name :
         {"StarteKorvana_checkForDownloads", "StarteKorvana_Downloadwiederholen"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(
            exported<decltype(&StarteKorvana_checkForDownloads)>(name)(0, t, t, t, t, t, t, t, 1),
            0);
    }
    const TestMemoryCounters after = manager_.counters();
    EXPECT_EQ(after.liveBlocks, before.liveBlocks);
    EXPECT_EQ(after.invalidFrees, before.invalidFrees);
    // Nothing of the windows is left for the library's unload: no window, no window class.
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    for (const wchar_t* windowClass : {L"KorvanaForm", L"KorvanaPanel"}) {
        EXPECT_FALSE(GetClassInfoExW(library_, windowClass, &info));
        EXPECT_EQ(FindWindowW(windowClass, nullptr), nullptr);
    }
}

} // namespace
} // namespace kva::wine

namespace kva::wine {
namespace {

// The library's boundary code, linked into this test program beside the loaded borlndmm.dll:
// what it hands over comes from the host's allocator, and the previous value goes back there.
TEST_F(KorvanaDll, StringsAndByteArraysWrittenByTheLibraryAreReleasedByTheHost) {
    const TestMemoryCounters start = manager_.counters();

    KvaAnsiStringVar label = newHostString(manager_, "alt", 1);
    library::writeAnsiString(&label, "neuer Hinweis");
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label, "neuer Hinweis");
    EXPECT_EQ(library::ansiHeader(label)->refCount, 1);
    EXPECT_EQ(manager_.counters().liveBlocks, start.liveBlocks + 1); // old one released
    EXPECT_EQ(manager_.freeMem(library::ansiHeader(label)), 0);

    KvaByteArray bild = nullptr;
    library::writeByteArray(&bild, {0x89, 'P', 'N', 'G'});
    ASSERT_NE(bild, nullptr);
    EXPECT_EQ(library::byteArrayHeader(bild)->length, 4);
    EXPECT_EQ(library::byteArrayHeader(bild)->refCount, 1);
    library::writeByteArray(&bild, {1, 2});
    EXPECT_EQ(manager_.counters().liveBlocks, start.liveBlocks + 1);
    EXPECT_EQ(manager_.freeMem(library::byteArrayHeader(bild)), 0);

    const TestMemoryCounters end = manager_.counters();
    EXPECT_EQ(end.liveBlocks, start.liveBlocks);
    EXPECT_EQ(end.invalidFrees, start.invalidFrees);
}

// The factor flow of this version ends with an error; it must reach the host as an exception
// it can catch, after the export has cleaned up, and the next call must work the same way.
TEST_F(KorvanaDll, AnErrorEscapingStarteKorvanaReachesTheHostAfterCleanUp) {
    const auto starte = exported<decltype(&StarteKorvana)>("StarteKorvana");
    ASSERT_NE(starte, nullptr);
    // The export starts its daily log in the current folder: keep it out of the work tree.
    wchar_t temp[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    ASSERT_TRUE(SetCurrentDirectoryW(temp));

    EscapedErrorCatcher catcher;
    const TestMemoryCounters before = manager_.counters();
    for (int call = 1; call <= 2; ++call) {
        SCOPED_TRACE(call);
        char* svArt = newHostString(manager_, "12", 1);
        double ergebnis = kUntouched;
        double kaufpreis = kUntouched;
        KvaAnsiStringVar label = nullptr;
        std::int32_t maxStd = kCounterUntouched, maxAufrufe = kCounterUntouched,
                     aufrufeToDo = kCounterUntouched;
        const KvaBool result =
            starte(1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, svArt, nullptr,
                   nullptr, nullptr, nullptr, nullptr, 0, 0, 0, &ergebnis, &kaufpreis, &label,
                   &maxStd, &maxAufrufe, &aufrufeToDo, 0, 0);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(catcher.count(), call);
        EXPECT_FALSE(catcher.lastMessage().empty());
        EXPECT_EQ(std::bit_cast<std::uint64_t>(ergebnis), kMinusOneBits);
        EXPECT_EQ(label, nullptr);
        EXPECT_EQ(maxStd, kCounterUntouched);
        // The extra reference on the argument was given back before the error left.
        EXPECT_EQ(library::ansiHeader(svArt)->refCount, 1);
        manager_.freeMem(library::ansiHeader(svArt));
    }
    const TestMemoryCounters after = manager_.counters();
    EXPECT_EQ(after.liveBlocks, before.liveBlocks);
    EXPECT_EQ(after.invalidFrees, before.invalidFrees);
    // Nothing of the windows is left for the library's unload: no window, no window class.
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    for (const wchar_t* windowClass : {L"KorvanaForm", L"KorvanaPanel"}) {
        EXPECT_FALSE(GetClassInfoExW(library_, windowClass, &info));
        EXPECT_EQ(FindWindowW(windowClass, nullptr), nullptr);
    }
}

// Without the host's memory manager the library hands over no block of another heap: the 8-bit
// label keeps the host's old text, which the library does not release either.
TEST(KorvanaDllWithoutHostMemory, LeavesTheLabelAsItWas) {
    ASSERT_EQ(GetModuleHandleW(L"borlndmm.dll"), nullptr);
    const HMODULE library = LoadLibraryW(L"korvana.dll");
    ASSERT_NE(library, nullptr);
    const auto starte = reinterpret_cast<decltype(&StarteKorvana)>(
        reinterpret_cast<void*>(GetProcAddress(library, "StarteKorvana")));
    struct {
        AnsiStringHeader header{0, 1, 1, 13};
        char text[16] = "alter Hinweis";
    } hostString;
    KvaAnsiStringVar label = hostString.text;
    double ergebnis = kUntouched;
    double kaufpreis = kUntouched;
    std::int32_t counters[3] = {kCounterUntouched, kCounterUntouched, kCounterUntouched};
    EXPECT_EQ(starte(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, nullptr, nullptr, nullptr, 0, 1, 1, &ergebnis, &kaufpreis,
                     &label, &counters[0], &counters[1], &counters[2], 0, 0),
              0);
    EXPECT_EQ(label, hostString.text);
    EXPECT_EQ(hostString.header.refCount, 1);
    EXPECT_STREQ(hostString.text, "alter Hinweis");
    EXPECT_EQ(std::bit_cast<std::uint64_t>(ergebnis), kMinusOneBits); // numbers are still reset
    FreeLibrary(library);
}

// The library carries its version and the manifest of its activation context, which selects the
// common controls of version 6 for its windows.
TEST_F(KorvanaDll, CarriesAVersionResourceAndACommonControlsManifest) {
    wchar_t path[MAX_PATH] = {};
    ASSERT_NE(GetModuleFileNameW(library_, path, MAX_PATH), 0u);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    ASSERT_GT(size, 0u);
    std::vector<unsigned char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
    wchar_t* name = nullptr;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\040704B0\\OriginalFilename",
                               reinterpret_cast<void**>(&name), &length));
    EXPECT_EQ(std::wstring(name), L"korvana.dll");

    const HRSRC manifest = FindResourceW(library_, MAKEINTRESOURCEW(2), MAKEINTRESOURCEW(24));
    ASSERT_NE(manifest, nullptr);
    const auto* text = static_cast<const char*>(LockResource(LoadResource(library_, manifest)));
    const std::string content(text, SizeofResource(library_, manifest));
    EXPECT_NE(content.find("Microsoft.Windows.Common-Controls"), std::string::npos);
    EXPECT_NE(content.find("version=\"6.0.0.0\""), std::string::npos);
    ACTCTXW context{};
    context.cbSize = sizeof context;
    context.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
    context.lpSource = path;
    context.hModule = library_;
    context.lpResourceName = MAKEINTRESOURCEW(2);
    const HANDLE created = CreateActCtxW(&context);
    EXPECT_NE(created, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    if (created != INVALID_HANDLE_VALUE) {
        ReleaseActCtx(created);
    }
}

} // namespace
} // namespace kva::wine
