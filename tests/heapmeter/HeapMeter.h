#pragma once

#include <cstddef>

// Counts the heap in use by the program that compiles in HeapMeter.cpp, which
// replaces the global operator new and delete. Only the programs that measure
// memory build it, so every other program keeps the usual allocator.
size_t HeapInUse();
// The highest heap use since the last ResetHeapPeak().
size_t HeapPeak();
// Starts a new peak from what is in use now.
void ResetHeapPeak();

// While it lives, every single allocation larger than bytes fails with
// std::bad_alloc, as on a machine whose memory has run out.
class ScopedAllocationLimit {
public:
    explicit ScopedAllocationLimit(size_t bytes);
    ~ScopedAllocationLimit();
    ScopedAllocationLimit(const ScopedAllocationLimit&) = delete;
    ScopedAllocationLimit& operator=(const ScopedAllocationLimit&) = delete;

private:
    size_t m_previous;
};
