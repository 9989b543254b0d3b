#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "format/ByteReader.h"

namespace {

const uint8_t Data[] = {0x01, 0x02, 0x03, 0x04, 0x05};

}  // namespace

TEST(ByteReader, ReadsLittleEndianAndMovesOn)
{
    ByteReader reader(Data, sizeof Data);
    EXPECT_EQ(reader.U8(), 0x01);
    EXPECT_EQ(reader.U16LE(), 0x0302);
    EXPECT_EQ(reader.Offset(), 3u);
    EXPECT_EQ(reader.Remaining(), 2u);
    EXPECT_EQ(reader.Peek(), 0x04);
    EXPECT_EQ(reader.Remaining(), 2u);
    EXPECT_EQ(reader.Bytes(2), Data + 3);
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_TRUE(reader.Ok());
}

// A read that does not fit returns zero (or null), leaves the cursor where
// it was, and fails every read after it, even one that would have fitted.
TEST(ByteReader, AFailedReadStaysFailedAndDoesNotMove)
{
    struct Case {
        const char* why;
        std::function<uint32_t(ByteReader&)> failing;
    };
    const Case cases[] = {
        {"a u32 with three bytes left", [](ByteReader& r) { return r.U32LE(); }},
        {"bytes past the end", [](ByteReader& r) { return uint32_t(r.Bytes(4) != nullptr); }},
        {"a skip past the end", [](ByteReader& r) { return uint32_t(r.Skip(4)); }},
        {"a skip so long that position plus length wraps",
         [](ByteReader& r) { return uint32_t(r.Skip(SIZE_MAX)); }},
        {"a seek past the end", [](ByteReader& r) { return uint32_t(r.Seek(sizeof Data + 1)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ByteReader reader(Data, sizeof Data);
        ASSERT_EQ(reader.U16LE(), 0x0201);
        EXPECT_EQ(c.failing(reader), 0u);
        EXPECT_FALSE(reader.Ok());
        EXPECT_EQ(reader.Remaining(), 3u);
        EXPECT_EQ(reader.Offset(), 2u);

        // Three bytes remain, yet nothing reads any more.
        EXPECT_EQ(reader.U8(), 0);
        EXPECT_EQ(reader.U16LE(), 0);
        EXPECT_EQ(reader.Bytes(1), nullptr);
        EXPECT_FALSE(reader.Skip(0));
        EXPECT_EQ(reader.Peek(), 0);
        EXPECT_FALSE(reader.Seek(0));
        EXPECT_FALSE(reader.Ok());
        EXPECT_EQ(reader.Remaining(), 3u);
    }
}

// Fields at named offsets are read by seeking to each; the end itself is a
// place to stand, not to read.
TEST(ByteReader, SeekMovesBothWaysWithinTheBuffer)
{
    ByteReader reader(Data, sizeof Data);
    ASSERT_TRUE(reader.Seek(3));
    EXPECT_EQ(reader.U16LE(), 0x0504);
    ASSERT_TRUE(reader.Seek(1));
    EXPECT_EQ(reader.Offset(), 1u);
    EXPECT_EQ(reader.U8(), 0x02);
    ASSERT_TRUE(reader.Seek(sizeof Data));
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_EQ(reader.U8(), 0);
    EXPECT_FALSE(reader.Ok());
}

TEST(ByteReader, PeekAtTheEndFailsTheReader)
{
    ByteReader reader(Data, sizeof Data);
    ASSERT_TRUE(reader.Skip(sizeof Data));
    EXPECT_TRUE(reader.Ok());
    EXPECT_EQ(reader.Peek(), 0);
    EXPECT_FALSE(reader.Ok());
    EXPECT_EQ(reader.Remaining(), 0u);
}

TEST(ByteReader, AnEmptyBufferReadsNothing)
{
    ByteReader reader(nullptr, 0);
    EXPECT_TRUE(reader.Skip(0));
    EXPECT_EQ(reader.U8(), 0);
    EXPECT_FALSE(reader.Ok());
    EXPECT_EQ(reader.Remaining(), 0u);
}
