#include "library/host_out_values.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>

#include "common/error.h"
#include "common/locale.h"
#include "common/text.h"
#include "library/host_strings.h"
#include "logging/nxLogging.h"
#include "ports/host.h"

namespace kva::library {

namespace {

// Gives back one reference of a block shared with the host; frees it with the last one.
void releaseBlock(void* block, std::int32_t& refCount) {
    std::atomic_ref<std::int32_t> count(refCount);
    // A negative count marks a block that is never freed, so it must not be counted down either.
    if (count.load() < 0) {
        return; // a constant
    }
    // fetch_sub returns the count before the subtraction: 1 means this was the last reference,
    // while 2 leaves the block to its other holder.
    if (count.fetch_sub(1) == 1) {
        platform::host::freeMem(block);
    }
}

// A new block of header + payload (+ terminating zero for strings) from the shared allocator.
template <typename Header> Header* allocateBlock(std::size_t payload, std::size_t trailing) {
    // The headers store the length as a signed 32-bit number, so a larger payload could not be
    // described.
    if (payload > static_cast<std::size_t>(INT32_MAX)) {
        throw KvaError("Die Daten sind zu groß für die Übergabe an das Programm.");
    }
    // The text "abc" takes 12 + 3 + 1 = 16 bytes, a byte array of three takes 8 + 3 = 11.
    void* block = platform::host::getMem(sizeof(Header) + payload + trailing);
    if (block == nullptr) {
        throw KvaError("Zu wenig Arbeitsspeicher.");
    }
    return static_cast<Header*>(block);
}

// Whether blocks can go to the host; when they cannot, says so in the log: the variable keeps
// what it holds, as a block from another heap would break the host when it releases it.
bool hostCanTakeBlocks(const char* what) {
    const std::string reason = platform::host::hostMemoryUnavailableReason();
    if (reason.empty()) {
        return true;
    }
    log::error(reason + " " + what + " wird nicht an das Programm übergeben.");
    return false;
}

} // namespace

void resetDouble(double* variable) {
    writeDouble(variable, -1.0);
}

void writeDouble(double* variable, double value) {
    if (variable != nullptr) {
        *variable = value;
    }
}

void writeBool(KvaBool* variable, bool value) {
    if (variable != nullptr) {
        *variable = value ? 1 : 0;
    }
}

void writeCounter(std::int32_t* variable, const std::string& counterText) {
    std::int32_t value = -1;
    // Parsing comes before the null check, so a bad text throws even when the host passed no
    // variable.
    if (!counterText.empty()) {
        const std::optional<std::int32_t> parsed = parseInt32(counterText);
        if (!parsed) {
            throw KvaError("'" + counterText + "' ist kein gültiger ganzzahliger Wert.");
        }
        value = *parsed;
    }
    if (variable != nullptr) {
        *variable = value;
    }
}

void writeAnsiString(KvaAnsiStringVar* variable, std::string_view ansiCharacters) {
    if (variable == nullptr || !hostCanTakeBlocks("Der Text")) {
        return;
    }
    char* replacement = nullptr;
    if (!ansiCharacters.empty()) {
        auto* header = allocateBlock<AnsiStringHeader>(ansiCharacters.size(), 1);
        header->codePage = 0;
        header->elementSize = 1;
        // This one reference belongs to the host's variable once the pointer is stored.
        header->refCount = 1;
        header->length = static_cast<std::int32_t>(ansiCharacters.size());
        // The host's pointer aims at the characters, with the header directly in front, where
        // ansiHeader looks for it.
        replacement = reinterpret_cast<char*>(header + 1);
        std::memcpy(replacement, ansiCharacters.data(), ansiCharacters.size());
        replacement[ansiCharacters.size()] = '\0';
    }
    if (*variable != nullptr) {
        AnsiStringHeader* previous = ansiHeader(*variable);
        releaseBlock(previous, previous->refCount);
    }
    *variable = replacement;
}

void writeSysString(KvaSysString* variable, const std::string& utf8) {
    if (variable == nullptr) {
        return;
    }
    char16_t* replacement = nullptr;
    if (!utf8.empty()) {
        const std::u16string wide = text::utf8ToUtf16(utf8);
        // The length counts UTF-16 units, so a character outside the basic plane counts as two.
        replacement =
            platform::host::sysAllocString(wide.data(), static_cast<std::uint32_t>(wide.size()));
        if (replacement == nullptr) {
            throw KvaError("Zu wenig Arbeitsspeicher.");
        }
    }
    if (*variable != nullptr) {
        platform::host::sysFreeString(*variable);
    }
    *variable = replacement;
}

void writeByteArray(KvaByteArray* variable, const shop::ByteArray& bytes) {
    if (variable == nullptr || !hostCanTakeBlocks("Das Bild")) {
        return;
    }
    std::uint8_t* replacement = nullptr;
    if (!bytes.empty()) {
        auto* header = allocateBlock<ByteArrayHeader>(bytes.size(), 0);
        header->refCount = 1;
        header->length = static_cast<std::int32_t>(bytes.size());
        replacement = reinterpret_cast<std::uint8_t*>(header + 1);
        std::memcpy(replacement, bytes.data(), bytes.size());
    }
    // An array that is still referenced elsewhere only loses this variable's reference.
    if (*variable != nullptr) {
        ByteArrayHeader* previous = byteArrayHeader(*variable);
        releaseBlock(previous, previous->refCount);
    }
    *variable = replacement;
}

} // namespace kva::library
