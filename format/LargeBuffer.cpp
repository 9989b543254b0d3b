#include "format/LargeBuffer.h"

#include <algorithm>

#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr size_t HugePageWorthy = size_t(4) << 20;

void AdviseHugePages(uint8_t* data, size_t size)
{
#ifdef MADV_HUGEPAGE
    // Only whole pages of our own allocation; the advice is a hint and may be refused.
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (uintptr_t(data) + page - 1) & ~(page - 1);
    const uintptr_t end = (uintptr_t(data) + size) & ~(page - 1);
    if (end > begin)
        (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

}  // namespace

void ReserveBuffer(std::vector<uint8_t>& buffer, size_t capacity)
{
    if (capacity <= buffer.capacity())
        return;
    buffer.reserve(capacity);
    if (capacity >= HugePageWorthy)
        AdviseHugePages(buffer.data() + buffer.size(), buffer.capacity() - buffer.size());
}

void ResizeBuffer(std::vector<uint8_t>& buffer, size_t size)
{
    if (size > buffer.capacity())
        ReserveBuffer(buffer, std::max(size, 2 * buffer.capacity()));
    buffer.resize(size);
}
