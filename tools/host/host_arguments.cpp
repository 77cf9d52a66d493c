#include "host_arguments.h"

#include <cstring>
#include <stdexcept>

#include "common/text.h"
#include "host_memory.h"
#include "ports/environment.h"

namespace korvana_host {

namespace {

// The host runtime's block layouts, written down here independently of the library so that
// the stand-in notices when the library gets them wrong.
constexpr std::size_t kStringHeader = 12; // code page, element size, reference count, length
constexpr std::size_t kArrayHeader = 8;   // reference count, length

// The pointer addresses the characters, so the count at offset 4 of the 12-byte header lies 8
// bytes before it. The reference is live: changing it changes the block.
std::int32_t& refCountOfString(char* characters) {
    return *reinterpret_cast<std::int32_t*>(characters - 8);
}
// Counts bytes without the terminator and sits directly before the first character.
std::int32_t lengthOfString(const char* characters) {
    std::int32_t length = 0;
    std::memcpy(&length, characters - 4, sizeof length);
    return length;
}
// An array header has no code page or element size, so 8 bytes back is the very start of the
// block.
std::int32_t& refCountOfArray(std::uint8_t* bytes) {
    return *reinterpret_cast<std::int32_t*>(bytes - 8);
}
std::int32_t lengthOfArray(const std::uint8_t* bytes) {
    std::int32_t length = 0;
    std::memcpy(&length, bytes - 4, sizeof length);
    return length;
}

// Fills a string block: returns the pointer to its characters.
char* fillStringBlock(unsigned char* block, const std::string& ansi, std::int32_t refCount) {
    // collect expects the same code page and element size in strings the library hands back, so
    // these values and its check belong together.
    const std::uint16_t codePage = 0;
    const std::uint16_t elementSize = 1;
    const auto length = static_cast<std::int32_t>(ansi.size());
    std::memcpy(block, &codePage, 2);
    std::memcpy(block + 2, &elementSize, 2);
    std::memcpy(block + 4, &refCount, 4);
    std::memcpy(block + 8, &length, 4);
    std::memcpy(block + kStringHeader, ansi.data(), ansi.size());
    // The terminator is not part of the stored length, so the block needs 12 + size + 1 bytes. For
    // "abc" that is 16: length 3 at offset 8, characters from 12, the zero at 15.
    block[kStringHeader + ansi.size()] = 0;
    return reinterpret_cast<char*>(block + kStringHeader);
}

// The host's release of a string or array reference: freed with the last one, constants never.
void releaseReference(std::int32_t& refCount, void* block) {
    // A negative count marks a constant; it is neither changed nor freed.
    if (refCount < 0) {
        return;
    }
    // A count of 1 drops to 0 and frees the block; a count of 2 drops to 1 and leaves it to the
    // other holder.
    if (--refCount == 0) {
        freeMem(block);
    }
}

} // namespace

// An input string block: host memory (reference count 1) or a constant outside it (-1).
struct HostArguments::Block {
    // Used only to name the block in a reported problem.
    std::string name;
    bool constant = false;
    std::vector<unsigned char> constantStorage;
    // Stays null for a constant, which is how the destructor knows that there is nothing to give
    // back.
    unsigned char* hostBlock = nullptr;
    // Points into whichever of the two storages is in use, just behind the header.
    char* characters = nullptr;
};

HostArguments::HostArguments(std::map<std::string, std::string> options)
    : options_(std::move(options)) {}

// Frees the input blocks whatever their count says. Values held by out-variables are not touched
// here; collect releases those.
HostArguments::~HostArguments() {
    for (auto& block : inputs_) {
        if (block->hostBlock != nullptr) {
            freeMem(block->hostBlock);
        }
    }
}

// A missing option and an empty one both give an empty string, so callers that must tell them
// apart look into options_ first. Only names that were found are marked as used.
std::string HostArguments::option(const std::string& name) const {
    auto it = options_.find(name);
    if (it == options_.end()) {
        return {};
    }
    used_[name] = true;
    return it->second;
}

// Meaningful only after the export's wrapper has run, since fetching the arguments is what marks
// the names.
std::vector<std::string> HostArguments::unusedOptions() const {
    std::vector<std::string> unused;
    for (const auto& [name, value] : options_) {
        if (!used_.count(name)) {
            unused.push_back(name);
        }
    }
    return unused;
}

// A missing option gives 0. Text that is no number makes std::stoull throw, which main turns into
// a usage message.
std::uintptr_t HostArguments::handle(const std::string& name) const {
    const std::string text = option(name);
    return text.empty() ? 0 : static_cast<std::uintptr_t>(std::stoull(text));
}

std::uint8_t HostArguments::boolean(const std::string& name) const {
    const std::string text = option(name);
    if (text.empty() || text == "false" || text == "0") {
        return 0;
    }
    if (text == "true" || text == "1") {
        return 1;
    }
    // Thrown while the arguments are still being built, so the export is not entered.
    throw std::invalid_argument("--" + name + " takes true or false");
}

// A missing option gives null, whereas an option given as empty text still gets a block, with
// length 0.
const char* HostArguments::ansi(const std::string& name, bool constant) {
    if (!options_.count(name)) {
        return nullptr;
    }
    // Converted first, because the size and the stored length count ANSI bytes: an umlaut is two
    // bytes in UTF-8 but usually one here.
    const std::string characters = kva::platform::utf8ToAnsi(option(name));
    auto block = std::make_unique<Block>();
    block->name = name;
    block->constant = constant;
    const std::size_t size = kStringHeader + characters.size() + 1;
    unsigned char* storage = nullptr;
    if (constant) {
        block->constantStorage.resize(size);
        storage = block->constantStorage.data();
    } else {
        block->hostBlock = static_cast<unsigned char*>(getMem(size));
        storage = block->hostBlock;
    }
    block->characters = fillStringBlock(storage, characters, constant ? -1 : 1);
    // The vector holds pointers to blocks, so its growth moves no block and pointers already
    // handed out stay valid.
    inputs_.push_back(std::move(block));
    return inputs_.back()->characters;
}

// Each string has its own allocation: a short std::u16string may keep its characters inside the
// object, and a growing vector of plain strings would then move them under the host's pointers.
const char16_t* HostArguments::wide(const std::string& name) {
    if (!options_.count(name)) {
        return nullptr;
    }
    wides_.push_back(std::make_unique<std::u16string>(kva::text::utf8ToUtf16(option(name))));
    return wides_.back()->c_str();
}

// If the library writes nothing, the sentinel 4711.5 appears in the JSON output.
double* HostArguments::doubleOut(const std::string& name) {
    order_.push_back(name);
    return (doubles_[name] = std::make_unique<double>(kDoubleSentinel)).get();
}

std::int32_t* HostArguments::counterOut(const std::string& name) {
    order_.push_back(name);
    return (counters_[name] = std::make_unique<std::int32_t>(kCounterSentinel)).get();
}

// Starts as 1, so an untouched variable is reported as true and a false must come from the
// library.
std::uint8_t* HostArguments::boolOut(const std::string& name) {
    order_.push_back(name);
    return (bools_[name] = std::make_unique<std::uint8_t>(1)).get();
}

char** HostArguments::ansiVar(const std::string& name) {
    order_.push_back(name);
    // A constant of the host: the library must let go of it without freeing it.
    auto block = std::make_unique<Block>();
    // The suffix tells a problem with the old value from one with the string the library put in
    // its place.
    block->name = name + " (vorher)";
    block->constant = true;
    block->constantStorage.resize(kStringHeader + std::strlen(kStringSentinel) + 1);
    block->characters = fillStringBlock(block->constantStorage.data(), kStringSentinel, -1);
    char* sentinel = block->characters;
    // Kept among the inputs, so collect also checks that the count of this constant is still -1,
    // even when the variable now points elsewhere.
    inputs_.push_back(std::move(block));
    return (ansiVars_[name] = std::make_unique<char*>(sentinel)).get();
}

char16_t** HostArguments::sysStringVar(const std::string& name) {
    order_.push_back(name);
    const std::u16string sentinel = kva::text::utf8ToUtf16(kStringSentinel);
    // Comes from the system string allocator because collect releases whatever the variable holds
    // with sysFreeString, be it this sentinel or a new string.
    char16_t* value = sysAllocString(sentinel.data(), static_cast<std::uint32_t>(sentinel.size()));
    return (sysVars_[name] = std::make_unique<char16_t*>(value)).get();
}

std::uint8_t** HostArguments::byteArrayVar(const std::string& name) {
    order_.push_back(name);
    // The host's previous picture: the library releases it only when it hands over a new one.
    auto* block = static_cast<unsigned char*>(getMem(kArrayHeader + 3));
    // With a count of 1 the old array passes the check in collect and is freed there if the
    // library leaves it in place.
    const std::int32_t refCount = 1;
    const std::int32_t length = 3;
    std::memcpy(block, &refCount, 4);
    std::memcpy(block + 4, &length, 4);
    // Array bytes have no terminator. An unreplaced picture is reported with length 3 and startHex
    // "616c74".
    std::memcpy(block + kArrayHeader, "alt", 3);
    return (byteVars_[name] = std::make_unique<std::uint8_t*>(block + kArrayHeader)).get();
}

// Call it once, after the export has returned: it releases the values but leaves the variables
// pointing at them, so a second run would read freed blocks.
void HostArguments::collect(nlohmann::json& json, std::vector<std::string>& problems) {
    for (const std::string& name : order_) {
        if (auto d = doubles_.find(name); d != doubles_.end()) {
            json[name] = *d->second;
        } else if (auto c = counters_.find(name); c != counters_.end()) {
            json[name] = *c->second;
        } else if (auto b = bools_.find(name); b != bools_.end()) {
            json[name] = *b->second != 0;
        } else if (auto a = ansiVars_.find(name); a != ansiVars_.end()) {
            char* value = *a->second;
            if (value == nullptr) {
                json[name] = nullptr;
                continue;
            }
            // A negative length is read as 0 for the output, so a damaged header does not become a
            // huge size.
            const std::int32_t length = lengthOfString(value);
            json[name] = kva::platform::ansiToUtf8(
                std::string(value, static_cast<std::size_t>(length < 0 ? 0 : length)));
            const auto* header = reinterpret_cast<const unsigned char*>(value) - kStringHeader;
            std::uint16_t codePage = 0, elementSize = 0;
            std::memcpy(&codePage, header, 2);
            std::memcpy(&elementSize, header + 2, 2);
            std::int32_t& refCount = refCountOfString(value);
            // Constants are exempt, such as the sentinel left in place. A new string must be held
            // by the host alone, end with a zero at its stored length and contain no earlier zero,
            // since strlen has to agree with that length.
            if (refCount >= 0 &&
                (codePage != 0 || elementSize != 1 || refCount != 1 || value[length] != '\0' ||
                 std::strlen(value) != static_cast<std::size_t>(length))) {
                problems.push_back(name + ": the string block's header is wrong");
            }
            // Comes last because refCount and the header lie inside the block this may free.
            releaseReference(refCount, value - kStringHeader);
        } else if (auto s = sysVars_.find(name); s != sysVars_.end()) {
            char16_t* value = *s->second;
            json[name] = value == nullptr ? nlohmann::json(nullptr)
                                          : nlohmann::json(kva::text::utf16ToUtf8(value));
            if (value != nullptr) {
                sysFreeString(value);
            }
        } else if (auto y = byteVars_.find(name); y != byteVars_.end()) {
            std::uint8_t* value = *y->second;
            if (value == nullptr) {
                json[name] = nullptr;
                continue;
            }
            const std::int32_t length = lengthOfArray(value);
            std::string start;
            // Shows at most the first 8 bytes, two hex digits each, high half first: 0x61 becomes
            // "61".
            for (std::int32_t i = 0; i < length && i < 8; ++i) {
                static const char* digits = "0123456789abcdef";
                start += digits[value[i] >> 4];
                start += digits[value[i] & 15];
            }
            json[name] = {{"length", length}, {"startHex", start}};
            std::int32_t& refCount = refCountOfArray(value);
            if (refCount != 1) {
                problems.push_back(name + ": the byte array's reference count is not 1");
            }
            releaseReference(refCount, value - kArrayHeader);
        }
    }
    // Runs after the out-values are released, so a reference that an out-value held on an input
    // block is already given back. A higher count means the library kept a reference, a lower one
    // that it released too many.
    for (const auto& block : inputs_) {
        const std::int32_t expected = block->constant ? -1 : 1;
        if (refCountOfString(block->characters) != expected) {
            problems.push_back(block->name + ": reference count " +
                               std::to_string(refCountOfString(block->characters)) +
                               " after the call, expected " + std::to_string(expected));
        }
    }
}

} // namespace korvana_host
