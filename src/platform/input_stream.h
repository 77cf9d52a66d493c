#pragma once
#include <cstddef>

namespace kva::platform {

// A source of bytes read in pieces (an HTTP answer body, a file, a buffer).
class InputStream {
public:
    virtual ~InputStream() = default;
    // Reads up to size bytes into buffer; returns 0 at the end. Raises KvaError on failure.
    virtual std::size_t read(char* buffer, std::size_t size) = 0;
    // The size the source announced for all its bytes (an HTTP answer's Content-Length), 0 when
    // unknown. Only a hint for reserving memory: the bytes read may be fewer or more.
    virtual std::size_t sizeHint() const { return 0; }
};

} // namespace kva::platform
