#pragma once
// A large block of memory about to be filled at once (the records of every
// employee of a large employer): the kernel is asked to back it with huge
// pages where it can. Each first touch of a fresh page costs a fault, and
// in a virtual machine a fault is dear: 2 MB pages take 512 times fewer.
// A kernel that cannot, or a block already touched, ignores the advice;
// what the block holds is the same either way.

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace fw {

inline void adviseLargeBlock(const void* start, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    if (bytes < 2 * kHuge)
        return;
    const auto at = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t from = (at + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t to = (at + bytes) & ~(kHuge - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)start;
    (void)bytes;
#endif
}

// The same for a list reserved to hold `count` items.
template <class List>
void adviseLargeList(const List& list)
{
    adviseLargeBlock(list.constData(), std::size_t(list.capacity()) * sizeof(typename List::value_type));
}

} // namespace fw
