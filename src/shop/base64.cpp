#include "shop/base64.h"

#include "common/error.h"

namespace kva::shop {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

[[noreturn]] void invalid() {
    throw KvaError("Die Base64-Daten der Antwort sind ungültig.");
}

} // namespace

std::string base64Encode(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    std::size_t rest = bytes.size() - i;
    if (rest == 0) {
        return out;
    }
    std::uint32_t n = bytes[i] << 16;
    if (rest == 2) {
        n |= bytes[i + 1] << 8;
    }
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
    return out;
}

void Base64Decoder::feed(std::string_view piece) {
    for (char c : piece) {
        if (isXmlSpace(c)) {
            continue;
        }
        if (ended_) {
            invalid();
        }
        if (c == '=') {
            // Padding only in the last two places of a group, after at least two characters.
            if (count_ < 2) {
                invalid();
            }
            ++padding_;
            group_ <<= 6;
        } else {
            int value = sextet(c);
            if (value < 0 || padding_ > 0) {
                invalid();
            }
            group_ = (group_ << 6) | static_cast<std::uint32_t>(value);
        }
        if (++count_ < 4) {
            continue;
        }
        output_.push_back(static_cast<std::uint8_t>(group_ >> 16));
        if (padding_ < 2) {
            output_.push_back(static_cast<std::uint8_t>(group_ >> 8));
        }
        if (padding_ < 1) {
            output_.push_back(static_cast<std::uint8_t>(group_));
        }
        ended_ = padding_ > 0;
        group_ = 0;
        count_ = 0;
        padding_ = 0;
    }
}

void Base64Decoder::finish() {
    if (count_ != 0) {
        invalid();
    }
}

} // namespace kva::shop
