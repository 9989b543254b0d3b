#include "format/ByteSum.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint64_t EvenBytes = 0x00FF00FF00FF00FFull;
// Each step adds at most 2 x 255 to a 16-bit lane, so 128 steps cannot carry.
constexpr size_t WordsPerFold = 128;

}  // namespace

uint32_t ByteSum(const uint8_t* data, size_t size)
{
    uint32_t sum = 0;
    size_t words = size / 8;
    while (words > 0) {
        const size_t n = std::min(words, WordsPerFold);
        uint64_t lanes = 0;  // four 16-bit partial sums
        for (size_t i = 0; i < n; ++i, data += 8) {
            uint64_t x;
            std::memcpy(&x, data, 8);
            lanes += (x & EvenBytes) + ((x >> 8) & EvenBytes);
        }
        sum += uint32_t((lanes & 0xFFFF) + ((lanes >> 16) & 0xFFFF) + ((lanes >> 32) & 0xFFFF) + (lanes >> 48));
        words -= n;
    }
    for (size_t i = 0; i < size % 8; ++i)
        sum += data[i];
    return sum;
}
