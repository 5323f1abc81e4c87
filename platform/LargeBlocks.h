#pragma once
// A large block of memory about to be filled at once (the records of every
// employee of a large employer): the kernel is asked to back it with huge
// pages where it can. Each first touch of a fresh page costs a fault, and
// in a virtual machine a fault is dear: 2 MB pages take 512 times fewer.
// A kernel that cannot, or a block already touched, ignores the advice;
// what the block holds is the same either way.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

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

// Pieces of bytes kept side by side in chunks that never move: a piece
// stays where it was put, no chunk is copied as more come (one buffer that
// doubles copies all it holds each time), and the chunks grow to a size
// the kernel can back with huge pages. Thousands of pieces kept for a
// while cost a few allocations instead of one each.
class KeptBytes {
public:
    // Copies the n bytes in; answers where they are kept.
    const char* keep(const char* bytes, std::size_t n)
    {
        char* at = room(n);
        if (n > 0)
            std::memcpy(at, bytes, n);
        return at;
    }
    // Room for n bytes the caller fills.
    char* room(std::size_t n)
    {
        if (n > m_left) {
            const std::size_t size = std::max(n, m_nextChunk);
            m_chunks.push_back(std::make_unique_for_overwrite<char[]>(size));
            m_next = m_chunks.back().get();
            m_left = size;
            adviseLargeBlock(m_next, size);
            m_nextChunk = std::min(2 * m_nextChunk, kLargestChunk);
        }
        char* at = m_next;
        m_next += n;
        m_left -= n;
        return at;
    }

private:
    static constexpr std::size_t kLargestChunk = std::size_t(8) << 20;
    std::vector<std::unique_ptr<char[]>> m_chunks;
    char* m_next = nullptr;
    std::size_t m_left = 0;
    std::size_t m_nextChunk = std::size_t(64) << 10;
};

} // namespace fw
