#pragma once
// An InputStream over bytes held in memory (a request already built, a test document).
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "ports/input_stream.h"

namespace kva::platform {

class MemoryInputStream : public InputStream {
public:
    explicit MemoryInputStream(std::string data) : data_(std::move(data)) {}

    std::size_t read(char* buffer, std::size_t size) override {
        const std::size_t count = std::min(size, data_.size() - position_);
        std::memcpy(buffer, data_.data() + position_, count);
        position_ += count;
        return count;
    }

private:
    std::string data_;
    std::size_t position_ = 0;
};

} // namespace kva::platform
