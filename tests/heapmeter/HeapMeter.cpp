/*
 * Routes the global operator new and delete through Allocate and Release, which keep running
 * atomic totals of the heap. A block counts at the size the C library reports as usable, so
 * freeing it subtracts what allocating it added. The limit is compared with the requested size
 * before anything is allocated.
 */
#include "heapmeter/HeapMeter.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include <malloc.h>

namespace {

std::atomic<size_t> g_inUse{0};
std::atomic<size_t> g_peak{0};
std::atomic<size_t> g_largest{SIZE_MAX};  // the largest allocation allowed

size_t UsableSize(void* p)
{
#ifdef _WIN32
    return _msize(p);
#else
    return malloc_usable_size(p);
#endif
}

void* Allocate(size_t size)
{
    if (size > g_largest)
        throw std::bad_alloc();
    // malloc(0) may return null, which would pass for exhausted memory.
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    const size_t now = g_inUse += UsableSize(p);
    size_t peak = g_peak;
    // A failed exchange reloads peak, so the loop ends once another thread has recorded one at
    // least as high.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void Release(void* p)
{
    if (p) {
        g_inUse -= UsableSize(p);
        std::free(p);
    }
}

}  // namespace

size_t HeapInUse()
{
    return g_inUse;
}

size_t HeapPeak()
{
    return g_peak;
}

void ResetHeapPeak()
{
    g_peak = size_t(g_inUse);
}

ScopedAllocationLimit::ScopedAllocationLimit(size_t bytes) : m_previous(g_largest.exchange(bytes)) {}

ScopedAllocationLimit::~ScopedAllocationLimit()
{
    g_largest = m_previous;
}

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }
