#include "tests/support/HeapCount.h"

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define FW_HEAP_COUNT 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FW_HEAP_COUNT 0
#endif
#endif
#ifndef FW_HEAP_COUNT
#define FW_HEAP_COUNT 1
#endif

namespace {
std::atomic<int> g_counting{0};
std::atomic<qint64> g_blocks{0};
} // namespace

#if FW_HEAP_COUNT
extern "C" void* __libc_malloc(std::size_t size);

// The program's and Qt's calls reach this one: the executable's own
// definition comes before the C library's.
extern "C" void* malloc(std::size_t size)
{
    if (g_counting.load(std::memory_order_relaxed) > 0)
        g_blocks.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
#endif

namespace fw::test {

HeapCount::HeapCount() : m_start(g_blocks.load())
{
    g_counting.fetch_add(1);
}

HeapCount::~HeapCount()
{
    g_counting.fetch_sub(1);
}

qint64 HeapCount::blocks() const
{
    return g_blocks.load() - m_start;
}

bool HeapCount::available()
{
    return FW_HEAP_COUNT != 0;
}

} // namespace fw::test
