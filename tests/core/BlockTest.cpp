/*
 * Tests Block against chunks built in memory: a type byte, a four-byte little-endian length, then
 * the payload. Byte arrays go through ReadBlock or a stream into a Block, whose decoded bytes,
 * size and problem text are then compared with what the case expects. Round trips take their
 * payloads from the encoders, while the known and malformed payloads are mostly spelled out, so
 * that a mistake shared by encoder and decoder still shows. The last tests cover writing back with
 * its checksum, and reading text fields.
 */
#include <gtest/gtest.h>

#include <wx/mstream.h>

#include "format/Block.h"
#include "format/LocoFile.h"
#include "support/ChunkEncoders.h"
#include "support/TestFiles.h"

namespace {

constexpr CompressionType AllTypes[] = {CompressionType::Uncompressed, CompressionType::RunLength,
                                        CompressionType::RunLengthRepeat, CompressionType::Rotate};

Block ReadBlock(const Bytes& bytes)
{
    wxMemoryInputStream in(bytes.data(), bytes.size());
    return Block(in);
}

// A stream that does not know its length, like a pipe.
class PipeStream : public wxInputStream {
public:
    // Overrides neither the length nor the seek functions, so wxInputStream's defaults report both
    // as unavailable and a reader learns where the data ends only by reading.
    explicit PipeStream(Bytes bytes) : m_bytes(std::move(bytes)) {}

protected:
    size_t OnSysRead(void* buffer, size_t size) override
    {
        const size_t n = std::min(size, m_bytes.size() - m_pos);
        std::copy_n(m_bytes.begin() + long(m_pos), n, static_cast<uint8_t*>(buffer));
        m_pos += n;
        // A short read is no end yet; EOF is set only by a call that delivers nothing.
        if (n == 0)
            m_lasterror = wxSTREAM_EOF;
        return n;
    }

private:
    Bytes m_bytes;
    size_t m_pos = 0;
};

// Records what a chunk feeds to its owner's checksum.
class ChecksumRecorder : public LocoFile {
public:
    // Declaring this override hides any other overloads of the name in LocoFile; the
    // using-declaration below keeps them callable on a recorder.
    void AddToChecksum(uint8_t byte) override { bytes.push_back(byte); }
    using LocoFile::AddToChecksum;
    Bytes bytes;
};

Bytes Repeat(uint8_t value, size_t count)
{
    // The parentheses matter: braces would be taken as a list of two bytes.
    return Bytes(count, value);
}

// Neighbouring bytes differ by 7, or by 8 where i / 13 steps up (84 at 12, 92 at 13), so there is
// no run to compress and the run-length coder has to use literals.
Bytes Ramp(size_t count)
{
    Bytes out(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = uint8_t(i * 7 + i / 13);
    return out;
}

// "the " recurs at most 21 bytes apart, inside the 32 bytes a back-reference can reach, so the
// repeat coder has matches to find. The - 1 leaves out the literal's closing zero.
Bytes TextLike(size_t count)
{
    static const char words[] = "the train leaves the station at noon; the tram follows the road. ";
    Bytes out;
    for (size_t i = 0; out.size() < count; ++i)
        out.push_back(uint8_t(words[i % (sizeof words - 1)]));
    return out;
}

}  // namespace

TEST(ChunkRoundTrip, EveryEncodingDecodesWhatItsEncoderWrote)
{
    struct Case { const char* why; Bytes data; };
    // 300 equal bytes take at least three repeats, since one gives at most 129 (129 + 129 + 42).
    Bytes mixed = Repeat(0xAA, 300);
    Append(mixed, Ramp(700));
    Append(mixed, TextLike(2000));
    Append(mixed, Repeat(0xFF, 129));
    Append(mixed, Repeat(0x00, 130));
    const Case cases[] = {
        {"empty", {}},
        {"one byte", {0x42}},
        {"two equal bytes", {7, 7}},
        {"run of 129, the longest repeat", Repeat(9, 129)},
        {"run of 130, one past it", Repeat(9, 130)},
        {"128 literals, the longest literal run", Ramp(128)},
        {"129 literals", Ramp(129)},
        {"escape bytes in the data", Repeat(0xFF, 40)},
        {"text with back-references", TextLike(5000)},
        {"long mixed data", mixed},
    };
    for (const Case& c : cases) {
        for (CompressionType type : AllTypes) {
            SCOPED_TRACE(std::string(c.why) + ", encoding " + std::to_string(int(type)));
            Block block = ReadBlock(MakeChunk(type, c.data));
            ASSERT_TRUE(block.IsOk()) << block.GetProblem();
            EXPECT_EQ(block.GetData(), c.data);
            EXPECT_EQ(block.GetCompression(), uint8_t(type));
        }
    }
}

TEST(ChunkRoundTrip, RepeatCodingWithoutOverlapGivesTheSameBytes)
{
    const Bytes data = TextLike(3000);
    // Type 2 is coded twice, back-references first and run lengths over the result, so the decoder
    // must undo the run lengths first.
    Block block = ReadBlock(MakeRawChunk(2, EncodeRunLength(EncodeRepeat(data, false))));
    ASSERT_TRUE(block.IsOk());
    EXPECT_EQ(block.GetData(), data);
}

// A run-length control byte n below 0x80 copies the next n + 1 bytes; from 0x80 up it repeats the
// next byte 257 - n times, so 0xFD (253) gives 4 and 0x80 (128) gives 129.
TEST(ChunkDecoding, KnownPayloads)
{
    struct Case { const char* why; uint8_t type; Bytes payload; Bytes expected; };
    Bytes literal128 = {0x7F};
    Append(literal128, Ramp(128));
    // These 32 values all differ, so a reference that reaches to the wrong place gives a wrong
    // byte.
    Bytes thirtyTwo = Ramp(32);
    auto backRefs = [&](Bytes refs) {  // 32 escaped bytes, then the references
        Bytes coded;
        for (uint8_t b : thirtyTwo) {
            // The escape makes the next byte a literal; without it the byte would be read as a
            // reference.
            coded.push_back(0xFF);
            coded.push_back(b);
        }
        Append(coded, refs);
        return EncodeRunLength(coded);
    };
    auto withTail = [&](Bytes tail) {
        Bytes out = thirtyTwo;
        Append(out, tail);
        return out;
    };
    // In a reference the upper five bits give the distance, 32 minus their value, and the lower
    // three the length less one: 0xF1 is 30 and 1, so two bytes from 2 back. 0xFE takes seven
    // bytes from 1 back, so it must read bytes it has just written. Type 3 rotates right by 1, 3,
    // 5, 7 in turn: 0x08 by 3 is 1.
    const Case cases[] = {
        {"0xFD repeats the next byte four times", 1, {0xFD, 0x41}, Repeat(0x41, 4)},
        {"0x02 copies three literals", 1, {0x02, 0x61, 0x62, 0x63}, {0x61, 0x62, 0x63}},
        {"0x80 0x00 gives 129 zeros", 1, {0x80, 0x00}, Repeat(0, 129)},
        {"0xFF repeats twice", 1, {0xFF, 0x33}, {0x33, 0x33}},
        {"0x7F copies 128 literals", 1, literal128, Ramp(128)},
        {"repeat 0x00 copies one byte from 32 back", 2, backRefs({0x00}), withTail({thirtyTwo[0]})},
        {"repeat 0x07 copies eight bytes from 32 back", 2, backRefs({0x07}),
         withTail(Bytes(thirtyTwo.begin(), thirtyTwo.begin() + 8))},
        {"repeat 0xF8 copies the last byte once", 2, backRefs({0xF8}), withTail({thirtyTwo[31]})},
        {"repeat 0xFE repeats the last byte seven times", 2, backRefs({0xFE}), withTail(Repeat(thirtyTwo[31], 7))},
        {"repeat 0xF1 copies the last two bytes", 2, EncodeRunLength({0xFF, 0x61, 0xFF, 0x62, 0xF1}),
         {0x61, 0x62, 0x61, 0x62}},
        {"an escaped 0xFF", 2, EncodeRunLength({0xFF, 0xFF}), {0xFF}},
        {"rotation counts 1, 3, 5, 7", 3, {0x02, 0x08, 0x20, 0x80}, {1, 1, 1, 1}},
        {"rotation starts again at 1 after 7", 3, {0x02, 0x08, 0x20, 0x80, 0x02}, {1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Block block = ReadBlock(MakeRawChunk(c.type, c.payload));
        ASSERT_TRUE(block.IsOk()) << block.GetProblem();
        EXPECT_EQ(block.GetData(), c.expected);
        // The stored length counts the payload as it was coded, without the five header bytes.
        EXPECT_EQ(block.GetStoredLength(), c.payload.size());
    }
}

TEST(ChunkDecoding, RotationRestartsForEveryChunk)
{
    Bytes two = MakeRawChunk(3, {0x02, 0x08});
    Append(two, MakeRawChunk(3, {0x02, 0x08}));
    wxMemoryInputStream in(two.data(), two.size());
    // Declarators are initialised from left to right, so first takes the first chunk and must
    // leave the stream exactly at the second. A rotation count carried over would go on with 5 and
    // 7 and give 16, 16.
    Block first(in), second(in);
    EXPECT_EQ(first.GetData(), (Bytes{1, 1}));
    EXPECT_EQ(second.GetData(), (Bytes{1, 1}));
}

TEST(ChunkDecoding, EmptyPayloadIsEmptyForEveryType)
{
    for (uint8_t type = 0; type <= 3; ++type) {
        Block block = ReadBlock(MakeRawChunk(type, {}));
        EXPECT_TRUE(block.IsOk());
        EXPECT_EQ(block.GetSize(), 0u);
    }
}

TEST(ChunkDecoding, InvalidCompressionTypeReadsOnlyTheHeader)
{
    for (unsigned type : {4u, 9u, 255u}) {
        Bytes bytes = MakeRawChunk(uint8_t(type), {1, 2, 3});
        wxMemoryInputStream in(bytes.data(), bytes.size());
        Block block(in);
        EXPECT_FALSE(block.IsOk());
        EXPECT_EQ(block.GetProblem(), wxString::Format("Invalid compression-type %u found!", type));
        EXPECT_EQ(block.GetSize(), 0u);
        // Five bytes are the header alone; the three payload bytes stay unread.
        EXPECT_EQ(in.TellI(), 5);
    }
}

TEST(ChunkDecoding, MalformedChunksAreInvalidWithAReason)
{
    struct Case { const char* why; Bytes chunk; const char* inReason; };
    Bytes hugeLength = MakeRawChunk(0, {1, 2, 3});
    // Sets all four length bytes, for a claim of 0xFFFFFFFF bytes with three present.
    hugeLength[1] = hugeLength[2] = hugeLength[3] = hugeLength[4] = 0xFF;
    Bytes overstated = MakeRawChunk(1, {0x00, 0x41});
    // The low byte of the length: three bytes claimed, two there.
    overstated[1] = 3;
    Bytes bomb;  // 0x80 0x00 pairs: 129 bytes out for every 2 in
    // The division rounds down, so one more pair already passes the limit and the second leaves a
    // run to spare.
    for (size_t i = 0; i < (MaxDecodedChunkSize / 129) + 2; ++i) {
        bomb.push_back(0x80);
        bomb.push_back(0x00);
    }
    const Case cases[] = {
        {"nothing at all", {}, "ends before this chunk"},
        {"header cut short", {1, 2, 0}, "inside its chunk header"},
        {"payload past the end of the file", overstated, "runs past the end of the file"},
        {"length field of 4 GiB", hugeLength, "runs past the end of the file"},
        {"literal run past the payload", MakeRawChunk(1, {0x05, 1, 2}), "runs past the end of the payload"},
        {"repeat pair missing its byte", MakeRawChunk(1, {0x00, 1, 0xFD}), "no byte to repeat"},
        {"literal run past the payload, repeat coded", MakeRawChunk(2, {0x05, 0xFF}), "past the end of the payload"},
        {"back-reference before the output", MakeRawChunk(2, EncodeRunLength({0xFF, 1, 0xF0})), "before the start"},
        {"back-reference with nothing decoded", MakeRawChunk(2, EncodeRunLength({0xF8})), "before the start"},
        {"escape as the last byte", MakeRawChunk(2, EncodeRunLength({0xFF, 1, 0xFF})), "escape byte ends"},
        {"run-length bomb", MakeRawChunk(1, bomb), "more than 64 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Block block = ReadBlock(c.chunk);
        EXPECT_FALSE(block.IsOk());
        EXPECT_TRUE(Contains(block.GetProblem(), c.inReason)) << block.GetProblem();
        // Nothing decoded before the fault may be kept: {0x00, 1, 0xFD} yields one good byte
        // before it fails, and the size must still be 0.
        EXPECT_EQ(block.GetSize(), 0u);
    }
}

// With no stream length to compare with, the false claim shows only when the data runs out, hence
// another reason text than for a file of known length.
TEST(ChunkDecoding, StreamOfUnknownLengthEndingInsideThePayload)
{
    Bytes chunk = MakeRawChunk(0, Ramp(10));
    chunk[1] = chunk[2] = chunk[3] = chunk[4] = 0xFF;  // claims 4 GiB, delivers 10 bytes
    PipeStream in(chunk);
    Block block(in);
    EXPECT_FALSE(block.IsOk());
    EXPECT_TRUE(Contains(block.GetProblem(), "ends inside its payload"));

    // A complete chunk from the same kind of stream must still decode: an unknown length is no
    // fault in itself.
    PipeStream whole(MakeChunk(CompressionType::RunLength, Ramp(3000)));
    Block good(whole);
    ASSERT_TRUE(good.IsOk());
    EXPECT_EQ(good.GetData(), Ramp(3000));
}

TEST(ChunkWriting, WritesUncompressedAndFeedsEveryByteToTheChecksum)
{
    Block block = ReadBlock(MakeChunk(CompressionType::Uncompressed, {1, 2, 3}));
    ChecksumRecorder owner;
    wxMemoryOutputStream out;
    ASSERT_TRUE(block.Write(out, owner));
    // The header is summed along with the payload: type 0, length 3, then the data, 0 + 3 + 1 + 2
    // + 3 = 9.
    EXPECT_EQ(owner.bytes, (Bytes{0, 3, 0, 0, 0, 1, 2, 3}));
    EXPECT_EQ(ByteSum(owner.bytes), 9u);

    // CopyTo fills memory that must already be there, so the buffer gets its full size first.
    Bytes written(size_t(out.GetLength()));
    out.CopyTo(written.data(), written.size());
    EXPECT_EQ(written, MakeChunk(CompressionType::Uncompressed, {1, 2, 3}));
}

TEST(ChunkWriting, CompressedChunksComeBackAsTypeZeroWithTheirDecodedLength)
{
    const Bytes data = TextLike(1000);
    for (CompressionType type : AllTypes) {
        Block block = ReadBlock(MakeChunk(type, data));
        ChecksumRecorder owner;
        wxMemoryOutputStream out;
        ASSERT_TRUE(block.Write(out, owner));
        Bytes written(size_t(out.GetLength()));
        out.CopyTo(written.data(), written.size());
        // The length written is that of the decoded data, 1000 or E8 03 00 00, whatever the coded
        // payload took.
        EXPECT_EQ(written, MakeChunk(CompressionType::Uncompressed, data));
        EXPECT_EQ(block.GetCompression(), uint8_t(type));  // keeps what was read
    }
}

// Text ends at a zero, at the field's width or at the end of the data, whichever comes first, and
// then loses its trailing white space. A field that starts with 0xFF is empty, and an offset past
// the data gives an empty string.
TEST(ChunkText, ReadStringRules)
{
    struct Case { const char* why; Bytes field; size_t offset, width; const char* expected; };
    const Case cases[] = {
        {"three letters and five blanks", {'A', 'B', 'C', ' ', ' ', ' ', ' ', ' '}, 0, 8, "ABC"},
        {"eight letters without a zero", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I'}, 0, 8, "ABCDEFGH"},
        {"0xFF first, text after", {0xFF, 'A', 'B'}, 0, 8, ""},
        {"zero in fourth position", {'A', 'B', 'C', 0, 'D'}, 0, 8, "ABC"},
        {"leading blanks stay", {' ', ' ', 'A', ' '}, 0, 4, "  A"},
        {"all blanks", {' ', ' ', ' ', ' '}, 0, 4, ""},
        {"trailing tab, newline, CR, VT, FF", {'A', '\t', '\n', '\r', '\v', '\f'}, 0, 6, "A"},
        {"field runs past the data", {'X', 'Y', 'A', 'B'}, 2, 8, "AB"},
        {"offset past the data", {'A'}, 5, 8, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Block block(CompressionType::Uncompressed, c.field);
        EXPECT_EQ(block.ReadString(c.offset, c.width), wxString(c.expected));
    }
    // Bytes from 0x80 up become the character of the same number, as in Latin-1, so 0x80 is U+0080
    // and not the euro sign of Windows-1252.
    Block high(CompressionType::Uncompressed, {0xE9, 0x80});
    EXPECT_EQ(high.ReadString(0, 2), wxString(wxUniChar(0xE9)) + wxUniChar(0x80));
}
