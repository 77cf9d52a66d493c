#pragma once
#include <cstddef>
#include <functional>
#include <string_view>

namespace kva::platform {

// What a lent piece goes to: it must be used before the call returns; false stops the lending
// (the piece counts as taken). It must not raise.
using LentPieceTaker = std::function<bool(std::string_view)>;

// A source of bytes read in pieces (an HTTP answer body, a file, a buffer).
class InputStream {
public:
    virtual ~InputStream() = default;
    // Reads up to size bytes into buffer; returns 0 at the end. Raises KvaError on failure.
    virtual std::size_t read(char* buffer, std::size_t size) = 0;
    // The size the source announced for all its bytes (an HTTP answer's Content-Length), 0 when
    // unknown. Only a hint for reserving memory: the bytes read may be fewer or more.
    virtual std::size_t sizeHint() const { return 0; }
    // Whether the last read ended where the reader should take in what it has before it asks
    // for more: what follows may go elsewhere once the reader has seen it (see Base64RunBypass).
    // A reader that fills its buffer in full stops its read there.
    virtual bool pausedForReader() const { return false; }

    // Whether lend hands out the source's own receive buffer, so that a reader can use the bytes
    // where they arrive instead of copying them first.
    virtual bool lends() const { return false; }
    // Hands the next bytes to take, in one piece or several, until take stops or the bytes that
    // have arrived are used; returns how many it handed over, 0 at the end. Raises like read.
    // Bytes after a stop are read as usual. A source that does not lend reads into a buffer of
    // its own here.
    virtual std::size_t lend(const LentPieceTaker& take) {
        char buffer[16 * 1024];
        const std::size_t count = read(buffer, sizeof buffer);
        if (count > 0) {
            take(std::string_view(buffer, count));
        }
        return count;
    }
};

} // namespace kva::platform
