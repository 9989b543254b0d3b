// The one-pass decoder of type 2 against the two codings decoded one byte at
// a time, as their rules state them: at the start and the end of the output,
// at the seams between the run-length coding's runs, and on random payloads.
#include <optional>
#include <random>

#include <gtest/gtest.h>

#include <wx/mstream.h>

#include "format/Block.h"
#include "support/ChunkEncoders.h"

namespace {

// The same byte as a reference with distance 1 and length 8: 31 << 3 | 7 is 0xFF. That one
// reference therefore cannot be written.
constexpr uint8_t Escape = 0xFF;

// Empty when the payload breaks a rule.
std::optional<Bytes> DecodeByteByByte(const Bytes& payload)
{
    // The run-length stage finishes before the repeat stage begins, so this decoder has no seams:
    // an escape and its byte may come from different runs.
    Bytes coded;
    for (size_t i = 0; i < payload.size();) {
        // Read as signed. 0 to 127 announces that many plus one literal bytes; a negative control
        // repeats the next byte, 0xFF (-1) twice and 0x80 (-128) 129 times.
        const int control = int8_t(payload[i++]);
        const size_t count = control >= 0 ? size_t(control) + 1 : size_t(1 - control);
        for (size_t n = 0; n < count; ++n) {
            // A literal run asks for each of its bytes here. A repeated run holds i still, so it
            // asks only whether the one byte it repeats is there.
            if (i == payload.size())
                return std::nullopt;
            coded.push_back(payload[control >= 0 ? i++ : i]);
        }
        // Steps over the repeated byte once, after its last copy; a literal run has already moved
        // past its own bytes.
        i += control < 0;
    }
    Bytes out;
    for (size_t i = 0; i < coded.size();) {
        const uint8_t b = coded[i++];
        if (b == Escape) {
            if (i == coded.size())
                return std::nullopt;
            out.push_back(coded[i++]);
            continue;
        }
        // The low three bits hold the length less one, the high five bits count down from distance
        // 32. 0x43 has 3 and 8, so it copies 4 bytes from 24 back.
        const size_t length = (b & 7u) + 1, distance = 32 - (b >> 3);
        if (distance > out.size())
            return std::nullopt;
        // Byte by byte, because a copy may overlap itself: after a b c, distance 3 and length 5
        // append a b c a b, the last two read from bytes just written.
        for (size_t n = 0; n < length; ++n)
            out.push_back(out[out.size() - distance]);
    }
    return out;
}

// The inverse of the split in DecodeByteByByte, for distances 1 to 32 and lengths 1 to 8.
// Reference(24, 3) is 8 << 3 | 2, or 0x42. Distance 1 with length 8 gives Escape, so callers leave
// that pair out.
uint8_t Reference(size_t distance, size_t length)
{
    return uint8_t((32 - distance) << 3 | (length - 1));
}

// n escaped bytes, all different, so every copy shows where it came from.
Bytes Escaped(size_t n, uint8_t first = 1)
{
    Bytes coded;
    for (size_t i = 0; i < n; ++i) {
        coded.push_back(Escape);
        // 37 is odd, so the values, taken modulo 256, do not come round again within 256 bytes: 1,
        // 38, 75 and so on.
        coded.push_back(uint8_t(first + 37 * i));
    }
    return coded;
}

// Run-length runs laid out by hand, so a test decides where the seams fall.
Bytes Literal(const Bytes& bytes)
{
    // Takes 1 to 128 bytes. An empty list would give the control 0xFF and a longer one a control
    // above 127, and both mean a repeated run.
    Bytes run = {uint8_t(bytes.size() - 1)};
    Append(run, bytes);
    return run;
}

// For counts of 2 to 129: 2 gives 0xFF and 129 gives 0x80, which read as signed are -1 and -128.
Bytes Repeated(uint8_t byte, size_t count)
{
    return {uint8_t(257 - count), byte};
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        Append(out, part);
    return out;
}

// Wraps the payload in a chunk of type 2, so the decoder under test is reached through Block, as
// when a file is read.
Block ReadType2(const Bytes& payload)
{
    const Bytes chunk = MakeRawChunk(2, payload);
    wxMemoryInputStream in(chunk.data(), chunk.size());
    return Block(in);
}

// What decoding the payload one stage after the other reports.
wxString TwoStageProblem(const Bytes& payload)
{
    std::vector<uint8_t> coded, out;
    // A run-length problem comes first and hides whatever the repeat stage would have said.
    const wxString problem = DecodeRunLength(payload.data(), payload.size(), coded);
    return problem.empty() ? DecodeRepeat(coded.data(), coded.size(), out) : problem;
}

void ExpectSameAsByteByByte(const Bytes& payload)
{
    const std::optional<Bytes> expected = DecodeByteByByte(payload);
    const Block block = ReadType2(payload);
    // DecodeByteByByte tells only that a payload is refused, not why, so the wording is compared
    // with that of the separate stages.
    ASSERT_EQ(block.IsOk(), expected.has_value()) << block.GetProblem();
    if (expected)
        EXPECT_EQ(block.GetData(), *expected);
    else
        EXPECT_EQ(block.GetProblem(), TwoStageProblem(payload));
}

}  // namespace

TEST(RepeatCoding, EveryReferenceAtTheStartInTheMiddleAndAtTheEnd)
{
    for (size_t distance = 1; distance <= 32; ++distance) {
        for (size_t length = 1; length <= 8; ++length) {
            if (distance == 1 && length == 8)
                continue;  // that byte is the escape
            const uint8_t reference = Reference(distance, length);
            struct Place { const char* where; Bytes coded; };
            // Escaped(distance) writes exactly as much output as the reference needs, the least
            // that is allowed, while 40 bytes cover the farthest distance with some to spare.
            const Place places[] = {
                {"reaching back to the first byte", Join({Escaped(distance), {reference}, Escaped(12, 5)})},
                {"in the middle", Join({Escaped(40), {reference}, Escaped(12, 5)})},
                {"as the last token", Join({Escaped(40), {reference}})},
                {"twice in a row, then the last", Join({Escaped(40), {reference, reference}})},
            };
            for (const Place& place : places) {
                SCOPED_TRACE(testing::Message() << "distance " << distance << ", length " << length << ", "
                                                << place.where);
                const Bytes payload = EncodeRunLength(place.coded);
                ExpectSameAsByteByByte(payload);

                std::vector<uint8_t> out;
                // The repeat stage alone, on bytes that were never packed into runs, must give the
                // same output.
                ASSERT_EQ(DecodeRepeat(place.coded.data(), place.coded.size(), out), "");
                EXPECT_EQ(out, *DecodeByteByByte(payload));
            }
        }
    }
}

TEST(RepeatCoding, SeamsBetweenRuns)
{
    const Bytes prefix = Literal(Escaped(32));  // enough output for every distance
    struct Case { const char* why; Bytes payload; };
    // In the second case the waiting escape takes the first 0x42 as a plain byte, leaving two
    // references of 3 bytes: 32 + 1 + 6 = 39 bytes out. Five escapes make two 0xFF bytes, and the
    // fifth takes 0x41. Two cases must be refused: the one reaching 4 back with 3 bytes written,
    // and the one ending on an escape.
    const Case cases[] = {
        {"an escape ends a literal run, its byte opens the next", Join({prefix, Literal({Escape}), Literal({0x41})})},
        {"an escape ends a literal run, its byte is the first of a repeated run",
         Join({prefix, Literal({Escape}), Repeated(Reference(24, 3), 3)})},
        {"an escaped escape across the seam", Join({prefix, Literal({0x07, Escape}), Literal({Escape, 0x07})})},
        {"a repeated run of escapes, even", Join({prefix, Repeated(Escape, 4)})},
        {"a repeated run of escapes, odd, its last escape taking the next run's byte",
         Join({prefix, Repeated(Escape, 5), Literal({0x41, 0x00})})},
        {"a waiting escape, then a repeated run of escapes", Join({prefix, Literal({Escape}), Repeated(Escape, 3)})},
        {"the last byte again, 129 times", Join({prefix, Repeated(Reference(1, 1), 129)})},
        {"a repeated reference overlapping itself", Join({prefix, Repeated(Reference(3, 5), 50)})},
        {"a repeated reference as long as its distance", Join({prefix, Repeated(Reference(8, 8), 100)})},
        {"a repeated reference from the farthest place", Join({prefix, Repeated(Reference(32, 8), 20)})},
        {"literal runs of one token each", Join({prefix, Literal({0x00}), Literal({Escape}), Literal({9}),
                                                 Literal({Reference(2, 2)})})},
        {"a run of references from before the start", Join({Literal(Escaped(3)), Repeated(Reference(4, 1), 2)})},
        {"an escape waiting at the end", Join({prefix, Repeated(Escape, 3)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ExpectSameAsByteByByte(c.payload);
    }
}

TEST(RepeatCoding, OutputsManyTimesTheirPayloadGrowAsTheyDecode)
{
    // A payload of 65 + 2,000 bytes decodes to 1,032,032, so the output's size cannot be guessed
    // from the payload's.
    Bytes payload = Literal(Escaped(32));
    for (int i = 0; i < 1000; ++i)
        Append(payload, Repeated(Reference(8, 8), 129));  // 1,032 bytes for every 2
    const Block block = ReadType2(payload);
    ASSERT_TRUE(block.IsOk()) << block.GetProblem();
    EXPECT_EQ(block.GetSize(), 32u + 1000u * 129u * 8u);
    EXPECT_EQ(block.GetData(), *DecodeByteByByte(payload));
}

// Random tokens, now and then one that reaches before the start or an escape
// left without its byte, laid into runs at random seams.
TEST(RepeatCoding, RandomPayloadsDecodeAsByteByByte)
{
    // A fixed seed, so a failing round can be met again by its number.
    std::mt19937 random(2024);
    size_t refused = 0;
    for (int round = 0; round < 3000; ++round) {
        Bytes coded;
        size_t output = 0;
        const size_t tokens = random() % 300;
        for (size_t t = 0; t < tokens; ++t) {
            // The first token has to be an escaped byte: with no output yet there is nothing to
            // copy, and the modulus below could be zero.
            if (random() % 3 == 0 || output == 0) {
                coded.push_back(Escape);
                coded.push_back(random() % 8 == 0 ? Escape : uint8_t(random()));
                ++output;
            } else {
                // Distances stay within the output so far, but one time in 200 the limit is one
                // higher. With 5 bytes written that allows a distance of 6, which must be refused;
                // from 32 bytes on the cap hides it.
                const size_t distance = 1 + random() % std::min<size_t>(32, output + (random() % 200 == 0));
                // Length 8 at distance 1 would be the escape byte and would change the meaning of
                // what follows.
                const size_t length = 1 + random() % (distance == 1 ? 7 : 8);
                coded.push_back(Reference(distance, length));
                output += length;
            }
        }
        if (random() % 100 == 0)
            coded.push_back(Escape);
        Bytes payload;
        for (size_t i = 0; i < coded.size();) {
            // Counts equal bytes from i on, up to the 129 a repeated run can hold.
            size_t same = 1;
            while (i + same < coded.size() && coded[i + same] == coded[i] && same < 129)
                ++same;
            // Half the time equal bytes go into a literal run instead, so the same coded bytes
            // meet both kinds of run.
            if (same >= 2 && random() % 2 == 0) {
                Append(payload, Repeated(coded[i], same));
                i += same;
            } else {
                // A literal run may end anywhere, even between an escape and its byte, which is
                // the seam the decoder has to carry its state across.
                const size_t n = std::min<size_t>(coded.size() - i, 1 + random() % 128);
                Append(payload, Literal(Bytes(coded.begin() + long(i), coded.begin() + long(i + n))));
                i += n;
            }
        }
        SCOPED_TRACE(testing::Message() << "round " << round);
        ExpectSameAsByteByByte(payload);
        refused += !DecodeByteByByte(payload).has_value();
    }
    EXPECT_GT(refused, 10u);  // the refusals were tried too
}
