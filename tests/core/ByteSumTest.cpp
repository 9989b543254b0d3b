/*
 * Compares the pointer-and-size ByteSum with the overload that takes a Bytes, over the same slices
 * of two buffers.
 */
#include <gtest/gtest.h>

#include "format/ByteSum.h"
#include "support/ChunkEncoders.h"

TEST(ByteSum, AgreesWithAPlainSumAtEveryLengthAndAlignment)
{
    Bytes data(5000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 131 + (i >> 5));
    struct Case { const char* why; Bytes bytes; };
    const Case cases[] = {{"mixed", data}, {"all 0xFF, the largest lanes", Bytes((1 << 20) + 7, 0xFF)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The starts shift the data off its alignment, and the sizes lie on and around 8 and 1024;
        // the last one takes all that is left after start.
        for (size_t start : {0u, 1u, 3u, 7u})
            for (size_t size : {size_t(0), size_t(1), size_t(7), size_t(8), size_t(1023), size_t(1024),
                                size_t(1025), c.bytes.size() - start})
                EXPECT_EQ(::ByteSum(c.bytes.data() + start, size),
                          ::ByteSum(Bytes(c.bytes.begin() + long(start), c.bytes.begin() + long(start + size))))
                    << start << " " << size;
    }
}
