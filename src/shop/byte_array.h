#pragma once
// The bytes of a document or map product from the shop.
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace kva::shop {

// An allocator under which a container leaves the room it makes without a value unset (resize,
// a size-only constructor): the decoder writes every byte of a large product itself, and
// clearing the room first would cost as much again. Values given explicitly are written as
// usual.
template <typename T> class UnsetRoomAllocator : public std::allocator<T> {
public:
    template <typename U> struct rebind { using other = UnsetRoomAllocator<U>; };

    UnsetRoomAllocator() = default;
    template <typename U> UnsetRoomAllocator(const UnsetRoomAllocator<U>&) noexcept {}

    template <typename U>
    void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Args> void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

// ByteArray(n) and resize(n) leave the new bytes unset; ByteArray(n, 0) clears them.
using ByteArray = std::vector<std::uint8_t, UnsetRoomAllocator<std::uint8_t>>;

} // namespace kva::shop
