/*
 * Grows byte buffers, advising huge pages for room of 4 MiB or more before it is filled.
 */
#include "format/LargeBuffer.h"

#include <algorithm>

#include "format/FileOps.h"

namespace {

constexpr size_t HugePageWorthy = size_t(4) << 20;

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
    // With a capacity of 100, a size of 101 reserves 200, so repeated small growth seldom copies.
    if (size > buffer.capacity())
        ReserveBuffer(buffer, std::max(size, 2 * buffer.capacity()));
    buffer.resize(size);
}
