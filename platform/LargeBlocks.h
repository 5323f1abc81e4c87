#pragma once
// Large blocks of memory about to be filled at once (the records of every
// employee of a large employer, their texts), made in one go: the kernel
// maps a block's pages in one system call (MADV_POPULATE_WRITE) instead of
// a fault at the first touch of each 4 KB, which in a virtual machine costs
// several times more (a read of 100,000 records went from 1.45x its floor
// to 1.1x, its kernel time from a quarter of its CPU to 6%). They are
// aligned to 2 MB, so that a kernel that backs memory with huge pages by
// itself (transparent huge pages "always") can do so from a block's first
// byte, but not advised onto them (MADV_HUGEPAGE): on a kernel that gives
// advised memory huge pages at any cost (the common defrag setting
// "madvise"), each first touch of 2 MB then waits while the kernel
// compacts memory to make one, and a read of 200,000 records spent half
// its time there (the first one, once, over two minutes on a busy
// machine). A kernel without the call maps the pages as they are touched;
// what the blocks hold is the same either way.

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

#include <sys/mman.h>

namespace fw {

inline constexpr std::size_t kHugePage = std::size_t(2) << 20;
inline constexpr std::size_t kLargeBlockFrom = kHugePage / 2; // smaller blocks are malloc's

// Memory for at least `bytes`, freed with std::free; `bytes` becomes what
// it holds. From 1 MB on, whole huge pages' worth, aligned to one and
// mapped at once; below, plain malloc (a small block would gain nothing by
// it). Null when there is no memory.
inline void* allocateLargeBlock(std::size_t& bytes)
{
    bytes = std::max<std::size_t>(bytes, 1);
    if (bytes >= kLargeBlockFrom) {
        const std::size_t whole = (bytes + kHugePage - 1) & ~(kHugePage - 1);
        void* p = nullptr;
        if (posix_memalign(&p, kHugePage, whole) != 0)
            return nullptr;
        bytes = whole;
#if defined(MADV_POPULATE_WRITE)
        madvise(p, whole, MADV_POPULATE_WRITE);
#endif
        return p;
    }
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
// a kernel can back with huge pages. Thousands of pieces kept for a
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
