#include "ports/crypto.h"

#include <windows.h>

#include <bcrypt.h>

#include "common/error.h"

namespace kva::platform {

namespace {

constexpr ULONG kMd5Length = 16;

} // namespace

std::string md5Hex(std::string_view bytes) {
    unsigned char digest[kMd5Length];
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    bool ok = BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_MD5_ALGORITHM, nullptr, 0) >= 0;
    BCRYPT_HASH_HANDLE hash = nullptr;
    ok = ok && BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) >= 0;
    // BCryptHashData takes at most 4 GB at once.
    for (std::string_view rest = bytes; ok && !rest.empty();) {
        // Pieces of at most 1 GiB: 2.5 GiB go in as 1, 1 and 0.5. An empty input skips the loop
        // and still gets a digest.
        const ULONG chunk = rest.size() > 0x40000000 ? 0x40000000 : ULONG(rest.size());
        ok = BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(rest.data())), chunk,
                            0) >= 0;
        rest.remove_prefix(chunk);
    }
    ok = ok && BCryptFinishHash(hash, digest, kMd5Length, 0) >= 0;
    if (hash) {
        BCryptDestroyHash(hash);
    }
    if (algorithm) {
        BCryptCloseAlgorithmProvider(algorithm, 0);
    }
    if (!ok) {
        throw KvaError("Die MD5-Prüfsumme konnte nicht berechnet werden.");
    }
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(kMd5Length * 2);
    for (unsigned char byte : digest) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0F];
    }
    return hex;
}

} // namespace kva::platform
