#include "shop/base64_wide.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KVA_BASE64_WIDE 1
#endif

namespace kva::shop {

#ifdef KVA_BASE64_WIDE
namespace {

constexpr std::size_t kBlockGroups = 8;
// Groups after the last block whose room takes the block's 8 extra bytes.
constexpr std::size_t kSlackGroups = 3;

// Each character is checked and turned into its sextet by two lookups on its nibbles: the low
// nibble's and the high nibble's classes share a bit only for characters outside the alphabet;
// the high nibble (with "/" told apart from the rest of its row) picks the offset to the sextet.
__attribute__((target("avx2"))) std::size_t decodeAvx2(const unsigned char* in, std::size_t groups,
                                                       std::uint8_t* out) {
    const __m256i lowClass =
        _mm256_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A,
                         0x1B, 0x1B, 0x1B, 0x1A, 0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                         0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
    const __m256i highClass =
        _mm256_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10,
                         0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08,
                         0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
    const __m256i offsets =
        _mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 19, 4,
                         -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i slash = _mm256_set1_epi8(0x2F);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i pairs = _mm256_set1_epi32(0x01400140);
    const __m256i quads = _mm256_set1_epi32(0x00011000);
    const __m256i order = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1,
                                           2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, -1, -1);
    std::size_t done = 0;
    while (done + kBlockGroups + kSlackGroups <= groups) {
        const __m256i text = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
        const __m256i high = _mm256_and_si256(_mm256_srli_epi32(text, 4), nibble);
        const __m256i low = _mm256_and_si256(text, nibble);
        const __m256i lowBits = _mm256_shuffle_epi8(lowClass, low);
        const __m256i highBits = _mm256_shuffle_epi8(highClass, high);
        if (!_mm256_testz_si256(lowBits, highBits)) {
            break;
        }
        const __m256i isSlash = _mm256_cmpeq_epi8(text, slash);
        const __m256i shift = _mm256_shuffle_epi8(offsets, _mm256_add_epi8(isSlash, high));
        const __m256i sextets = _mm256_add_epi8(text, shift);
        const __m256i merged = _mm256_madd_epi16(_mm256_maddubs_epi16(sextets, pairs), quads);
        const __m256i bytes =
            _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(merged, order), lanes);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), bytes);
        in += 32;
        out += 24;
        done += kBlockGroups;
    }
    return done;
}

bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

} // namespace

std::size_t decodeWideGroups(const unsigned char* in, std::size_t groups, std::uint8_t* out) {
    return hasAvx2() ? decodeAvx2(in, groups, out) : 0;
}

#else

std::size_t decodeWideGroups(const unsigned char*, std::size_t, std::uint8_t*) {
    return 0;
}

#endif

} // namespace kva::shop
