/*
 * Supplies the host's memory and string services on the C heap, plus a slot for one error message.
 * Strings carry their byte length in front of the text, so sysAllocString and sysFreeString must
 * be used as a pair. The slot is guarded by a mutex, and a newer message replaces one not yet
 * taken.
 */
#include "ports/host.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

namespace kva::platform::host {

namespace {

std::mutex escapedMutex;
std::string escapedMessage;

constexpr std::size_t kLengthPrefix = sizeof(std::uint32_t);

} // namespace

void* getMem(std::size_t size) {
    // malloc(0) may return null, which would look like exhausted memory.
    return std::malloc(size == 0 ? 1 : size);
}

void freeMem(void* block) {
    std::free(block);
}

void* reallocMem(void* block, std::size_t size) {
    return std::realloc(block, size == 0 ? 1 : size);
}

std::string hostMemoryUnavailableReason() {
    return {};
}

char16_t* sysAllocString(const char16_t* text, std::uint32_t length) {
    // The largest length let through is 2147483644: 4 bytes of prefix, 4294967288 of text and 2 of
    // terminator still fit in 32 bits.
    if (length > (std::numeric_limits<std::uint32_t>::max() - kLengthPrefix) / 2 - 1) {
        return nullptr;
    }
    const std::uint32_t byteLength = length * 2;
    // For length 3 this is 4 + 6 + 2 = 12 bytes; the prefix holds 6, without the terminator, and
    // the caller's pointer starts 4 bytes in.
    auto* block = static_cast<unsigned char*>(std::malloc(kLengthPrefix + byteLength + 2));
    if (!block) {
        return nullptr;
    }
    std::memcpy(block, &byteLength, kLengthPrefix);
    auto* units = reinterpret_cast<char16_t*>(block + kLengthPrefix);
    if (text) {
        std::memcpy(units, text, byteLength);
    } else {
        std::memset(units, 0, byteLength);
    }
    units[length] = u'\0';
    return units;
}

void sysFreeString(char16_t* text) {
    if (text) {
        std::free(reinterpret_cast<unsigned char*>(text) - kLengthPrefix);
    }
}

void raiseEscapedError(const std::string& message) {
    const std::lock_guard lock(escapedMutex);
    escapedMessage = message;
}

std::string takeEscapedError() {
    const std::lock_guard lock(escapedMutex);
    std::string message;
    message.swap(escapedMessage);
    return message;
}

} // namespace kva::platform::host
