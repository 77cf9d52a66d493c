#pragma once
// The bulk of a large base64 text decoded 32 characters at a time with the processor's vector
// instructions where it has them (AVX2); elsewhere nothing is done here.
#include <cstddef>
#include <cstdint>

namespace kva::shop {

// Decodes blocks of eight whole groups (32 characters of the alphabet, no white space or
// padding) and returns how many groups it decoded; it stops before the first block with any
// other character and leaves the last three groups, because each block writes 32 bytes of which
// 24 are its own.
std::size_t decodeWideGroups(const unsigned char* in, std::size_t groups, std::uint8_t* out);

} // namespace kva::shop
