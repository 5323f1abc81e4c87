#pragma once
// Large blocks of memory about to be filled at once (the records of every
// employee of a large employer, their texts): made so that the kernel can
// back them with huge pages from their first byte to their last. Each first
// touch of a fresh page costs a fault, and in a virtual machine a fault is
// dear: 2 MB pages take 512 times fewer. A page touched before the advice,
// by malloc's own bookkeeping at the start of a block, is a small one, and
// so is every further page of its 2 MB: the blocks here are aligned to
// 2 MB and advised before anything writes them. A kernel that cannot ignores
// the advice; what the blocks hold is the same either way.

#include <QArrayDataPointer>
#include <QList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace fw {

inline constexpr std::size_t kHugePage = std::size_t(2) << 20;
inline constexpr std::size_t kLargeBlockFrom = kHugePage / 2; // smaller blocks are malloc's

// Memory for at least `bytes`, freed with std::free; `bytes` becomes what
// it holds. From 1 MB on, whole huge pages, aligned and advised while
// untouched (one fault instead of 256 or more); below, plain malloc (a huge
// page for a small block would clear more than it saves). Null when there
// is no memory.
inline void* allocateLargeBlock(std::size_t& bytes)
{
    bytes = std::max<std::size_t>(bytes, 1);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes >= kLargeBlockFrom) {
        const std::size_t whole = (bytes + kHugePage - 1) & ~(kHugePage - 1);
        void* p = nullptr;
        if (posix_memalign(&p, kHugePage, whole) != 0)
            return nullptr;
        madvise(p, whole, MADV_HUGEPAGE);
        bytes = whole;
        return p;
    }
#endif
    return std::malloc(bytes);
}

// An empty array with room for at least `capacity` items in such a block
// (all the block holds), as a Qt list or string holds it: its header at the
// block's start, freed with free() as Qt frees its own. For a list filled
// at once, sized up front. One item more than the room told is there, as Qt
// makes it: a full string or byte array writes its terminating zero past
// its capacity.
template <class T>
QArrayDataPointer<T> largeArray(qsizetype capacity)
{
    using Data = QTypedArrayData<T>;
    if (capacity <= 0)
        return QArrayDataPointer<T>();
    constexpr std::size_t align = alignof(typename Data::AlignmentDummy);
    constexpr std::size_t header = (sizeof(QArrayData) + align - 1) & ~(align - 1);
    std::size_t bytes = header + std::size_t(capacity + 1) * sizeof(T);
    void* block = allocateLargeBlock(bytes);
    if (!block)
        throw std::bad_alloc();
    auto* d = static_cast<Data*>(::new (block) QArrayData{});
    d->ref_.storeRelaxed(1);
    d->flags = QArrayData::CapacityReserved;
    d->alloc = qsizetype((bytes - header) / sizeof(T)) - 1;
    return QArrayDataPointer<T>(d, Data::dataStart(d, align), 0);
}

// An empty list with room for `capacity` items (as reserve() makes it).
template <class T>
QList<T> largeList(qsizetype capacity)
{
    return QList<T>(largeArray<T>(capacity));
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
            std::size_t size = std::max(n, m_nextChunk);
            char* chunk = static_cast<char*>(allocateLargeBlock(size));
            if (!chunk)
                throw std::bad_alloc();
            m_chunks.emplace_back(chunk);
            m_next = chunk;
            m_left = size;
            m_nextChunk = std::min(2 * m_nextChunk, kLargestChunk);
        }
        char* at = m_next;
        m_next += n;
        m_left -= n;
        return at;
    }

private:
    struct Free {
        void operator()(char* p) const { std::free(p); }
    };
    static constexpr std::size_t kLargestChunk = std::size_t(8) << 20;
    std::vector<std::unique_ptr<char[], Free>> m_chunks;
    char* m_next = nullptr;
    std::size_t m_left = 0;
    std::size_t m_nextChunk = std::size_t(64) << 10;
};

} // namespace fw
