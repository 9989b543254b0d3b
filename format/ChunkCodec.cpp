#include "format/ChunkCodec.h"

#include <algorithm>
#include <cstring>

#include "format/LargeBuffer.h"

namespace {

wxString TooLarge()
{
    return wxString::Format("it would decode to more than %zu MiB", MaxDecodedChunkSize >> 20);
}

// The run-length coding: a control byte c below 0x80 is followed by c + 1
// literal bytes; any other is followed by one byte to repeat 257 - c times.
// Walks the runs, handing each to literal(bytes, count) or repeated(byte,
// count); false as soon as a run is malformed, a handler refuses, or the runs
// add up to more than a chunk may hold.
template <class Literal, class Repeated>
bool WalkRuns(const uint8_t* payload, size_t size, Literal literal, Repeated repeated)
{
    size_t total = 0;
    for (size_t i = 0; i < size;) {
        const uint8_t control = payload[i++];
        if (control < 0x80) {
            const size_t count = size_t(control) + 1;
            if (count > size - i || !literal(payload + i, count))
                return false;
            i += count;
            total += count;
        } else {
            if (i == size)
                return false;
            const size_t count = 257 - size_t(control);
            if (!repeated(payload[i++], count))
                return false;
            total += count;
        }
        if (total > MaxDecodedChunkSize)
            return false;
    }
    return true;
}

}  // namespace

// Two passes: the first checks every control byte and sums the output size,
// so the output is allocated once and the second pass copies.
wxString DecodeRunLength(const uint8_t* payload, size_t size, std::vector<uint8_t>& out)
{
    out.clear();
    size_t total = 0;
    for (size_t i = 0; i < size;) {
        const uint8_t control = payload[i++];
        if (control < 0x80) {
            const size_t count = size_t(control) + 1;
            if (count > size - i)
                return wxString::Format("a literal run at payload byte %zu runs past the end of the payload", i - 1);
            i += count;
            total += count;
        } else {
            if (i == size)
                return wxString::Format("a repeated run at payload byte %zu has no byte to repeat", i - 1);
            ++i;
            total += 257 - size_t(control);
        }
        if (total > MaxDecodedChunkSize)
            return TooLarge();
    }

    ResizeBuffer(out, total);
    uint8_t* dest = out.data();
    WalkRuns(
        payload, size,
        [&](const uint8_t* bytes, size_t count) {
            std::memcpy(dest, bytes, count);
            dest += count;
            return true;
        },
        [&](uint8_t byte, size_t count) {
            std::memset(dest, byte, count);
            dest += count;
            return true;
        });
    return wxString();
}

namespace {

// The repeat coding: 0xFF escapes the next byte; any other byte b copies
// (b & 7) + 1 bytes from 32 - (b >> 3) places back, byte by byte, so a copy
// longer than its distance repeats the last bytes.
constexpr uint8_t EscapeByte = 0xFF;
constexpr size_t FarthestReference = 32;
constexpr size_t LongestReference = 8;

size_t ReferenceLength(unsigned b) { return (b & 7u) + 1; }
size_t ReferenceDistance(unsigned b) { return 32 - (b >> 3); }

void Copy8(uint8_t* dest, const uint8_t* src)
{
    uint64_t word;
    std::memcpy(&word, src, 8);
    std::memcpy(dest, &word, 8);
}

// Copies count bytes from distance places back, as byte by byte would: the
// bytes repeat with that period, so each copy may take twice the last.
void CopyRepeating(uint8_t* dest, size_t distance, size_t count)
{
    while (count > 0) {
        const size_t step = std::min(count, distance);
        std::memcpy(dest, dest - distance, step);
        dest += step;
        count -= step;
        distance += step;
    }
}

// The same with eight-byte stores, which may write up to seven bytes past
// the count: the output keeps that much slack behind its end.
void CopyReference(uint8_t* dest, size_t distance, size_t count)
{
    if (count <= distance && count <= 8) {
        Copy8(dest, dest - distance);
    } else if (distance >= 8) {
        for (size_t done = 0; done < count; done += 8)
            Copy8(dest + done, dest + done - distance);
    } else {
        CopyRepeating(dest, distance, count);
    }
}

// Decodes the repeat coding in one pass, checking token by token, into an
// output that grows as it needs. The coded bytes arrive in stretches and as
// runs of one byte, the two kinds of run of the run-length coding, so the
// two codings of type 2 decode together without the bytes between them ever
// being stored. A malformed token or an output past the size cap stops it;
// the reason is then found by the careful decoders.
class RepeatDecoder {
public:
    RepeatDecoder(std::vector<uint8_t>& out, size_t expected) : m_out(out)
    {
        out.clear();
        Resize(std::min(std::max(expected, FarthestReference), MaxDecodedChunkSize));
    }

    // Coded bytes from p to end; those up to readable may be loaded, unused.
    bool Stretch(const uint8_t* p, const uint8_t* end, const uint8_t* readable);
    bool Run(uint8_t coded, size_t count);
    // False when an escape still waits for the byte it escapes.
    bool Finish()
    {
        if (m_escape)
            return false;
        m_out.resize(size_t(m_dest - m_begin));
        return true;
    }

private:
    // Every store may write this far past the output's end.
    static constexpr size_t Slack = LongestReference;

    size_t Used() const { return size_t(m_dest - m_begin); }
    bool Room(size_t n) { return size_t(m_end - m_dest) >= n || Grow(n); }
    bool Grow(size_t n)
    {
        const size_t used = Used();
        if (n > MaxDecodedChunkSize - used)
            return false;
        Resize(std::max(used + n, std::min(MaxDecodedChunkSize, 2 * used)));
        return true;
    }
    void Resize(size_t size)
    {
        const size_t used = m_begin ? Used() : 0;
        ResizeBuffer(m_out, size + Slack);
        m_begin = m_out.data();
        m_dest = m_begin + used;
        m_end = m_begin + size;
    }
    bool Token(const uint8_t*& p, const uint8_t* end);

    std::vector<uint8_t>& m_out;
    uint8_t* m_begin = nullptr;
    uint8_t* m_dest = nullptr;
    uint8_t* m_end = nullptr;  // the slack follows
    bool m_escape = false;     // the last stretch ended with an escape byte
};

bool RepeatDecoder::Stretch(const uint8_t* p, const uint8_t* end, const uint8_t* readable)
{
    if (p == end)
        return true;
    if (m_escape) {
        if (!Room(1))
            return false;
        *m_dest++ = *p++;
        m_escape = false;
    }
    // The fast loop loads and stores eight bytes a token: from the output, or
    // for an escape from the coded bytes after it, which may run on past the
    // stretch as long as they are readable. It leaves the last byte of the
    // stretch, which may be an escape whose byte comes with the next run.
    const uint8_t* fastEnd = p;
    if (end - p > 1 && size_t(readable - p) > LongestReference)
        fastEnd = std::min(end - 1, readable - LongestReference);
    while (p < end) {
        if (p < fastEnd && Used() >= FarthestReference && size_t(m_end - m_dest) >= LongestReference) {
            uint8_t* dest = m_dest;
            uint8_t* const destEnd = m_end - LongestReference;
            do {
                // Without a branch on the escapes, which fall at random in real data.
                const unsigned b = *p;
                const size_t escape = b == EscapeByte;
                const size_t distance = ReferenceDistance(b);           // 1 for an escape
                const size_t length = ReferenceLength(b) - 7 * escape;  // 1 for an escape
                if (__builtin_expect(length > distance, 0)) {
                    CopyRepeating(dest, distance, length);
                } else {
                    const uintptr_t fromCoded = uintptr_t(p + 1), fromOutput = uintptr_t(dest - distance);
                    const uintptr_t coded = 0 - uintptr_t(escape);
                    Copy8(dest, reinterpret_cast<const uint8_t*>((fromCoded & coded) | (fromOutput & ~coded)));
                }
                p += 1 + escape;
                dest += length;
            } while (p < fastEnd && dest <= destEnd);
            m_dest = dest;
            continue;
        }
        if (!Token(p, end))
            return false;
    }
    return true;
}

// One token with every check, for the first and last bytes of a stretch.
bool RepeatDecoder::Token(const uint8_t*& p, const uint8_t* end)
{
    const unsigned b = *p++;
    if (b == EscapeByte) {
        if (p == end) {
            m_escape = true;
            return true;
        }
        if (!Room(1))
            return false;
        *m_dest++ = *p++;
        return true;
    }
    const size_t length = ReferenceLength(b), distance = ReferenceDistance(b);
    if (distance > Used() || !Room(length))
        return false;
    CopyReference(m_dest, distance, length);
    m_dest += length;
    return true;
}

// The same coded byte count times over: escapes pair up, and a reference
// repeated copies from the same distance on, as one longer reference would.
bool RepeatDecoder::Run(uint8_t coded, size_t count)
{
    if (m_escape && count > 0) {
        if (!Room(1))
            return false;
        *m_dest++ = coded;
        m_escape = false;
        --count;
    }
    if (coded == EscapeByte) {
        const size_t pairs = count / 2;
        if (!Room(pairs))
            return false;
        std::memset(m_dest, EscapeByte, pairs);
        m_dest += pairs;
        m_escape = count % 2 != 0;
        return true;
    }
    if (count == 0)
        return true;
    const size_t length = ReferenceLength(coded) * count, distance = ReferenceDistance(coded);
    if (distance > Used() || !Room(length))
        return false;
    CopyReference(m_dest, distance, length);
    m_dest += length;
    return true;
}

// Finds the first malformed token of repeat-coded data for the message; only
// called once the decoder has stopped. An output past the cap is reported
// wherever it happens, before any malformed token.
wxString RepeatProblem(const uint8_t* coded, size_t size)
{
    size_t total = 0;
    for (size_t i = 0; i < size;) {
        const bool escape = coded[i] == EscapeByte;
        total += escape ? 1 : ReferenceLength(coded[i]);
        i += 1 + escape;
        if (total > MaxDecodedChunkSize)
            return TooLarge();
    }
    total = 0;
    for (size_t i = 0; i < size;) {
        const uint8_t b = coded[i++];
        if (b == EscapeByte) {
            if (i == size)
                return "an escape byte ends the repeat-coded data";
            ++i;
            ++total;
        } else {
            if (ReferenceDistance(b) > total)
                return wxString::Format("a back-reference at byte %zu reaches before the start of the output", i - 1);
            total += ReferenceLength(b);
        }
    }
    return "the repeat-coded data is malformed";
}

// The game's tiles decode to less than twice their payload.
size_t ExpectedRepeatOutput(size_t coded)
{
    return 2 * std::min(coded, MaxDecodedChunkSize);
}

}  // namespace

wxString DecodeRepeat(const uint8_t* coded, size_t size, std::vector<uint8_t>& out)
{
    RepeatDecoder decoder(out, ExpectedRepeatOutput(size));
    if (decoder.Stretch(coded, coded + size, coded + size) && decoder.Finish())
        return wxString();
    out.clear();
    return RepeatProblem(coded, size);
}

wxString DecodeRunLengthRepeat(const uint8_t* payload, size_t size, std::vector<uint8_t>& out)
{
    {
        RepeatDecoder decoder(out, ExpectedRepeatOutput(size));
        const bool decoded = WalkRuns(
            payload, size, [&](const uint8_t* bytes, size_t count) { return decoder.Stretch(bytes, bytes + count, payload + size); },
            [&](uint8_t byte, size_t count) { return decoder.Run(byte, count); });
        if (decoded && decoder.Finish())
            return wxString();
    }
    // Decoded again in two stages, the first malformed part is the one reported.
    out.clear();
    out.shrink_to_fit();
    std::vector<uint8_t> coded;
    wxString problem = DecodeRunLength(payload, size, coded);
    if (problem.empty())
        problem = DecodeRepeat(coded.data(), coded.size(), out);
    return problem;
}

namespace {

// Byte i is rotated right by 1, 3, 5, 7, 1, ... bits: the pattern repeats every
// four bytes, so eight bytes at a time take one set of lane masks per shift.
// Simple enough for the compiler to vectorise; the AVX2 copy doubles the width.
inline __attribute__((always_inline)) void RotateWordsLoop(const uint8_t* __restrict in, uint8_t* __restrict out,
                                                           size_t words)
{
    for (size_t w = 0; w < words; ++w) {
        uint64_t v;
        std::memcpy(&v, in + 8 * w, 8);
        // Little-endian lanes 0..7 take shifts 1, 3, 5, 7, 1, 3, 5, 7.
        v = ((v >> 1) & 0x0000007F0000007Full) | ((v << 7) & 0x0000008000000080ull)
          | ((v >> 3) & 0x00001F0000001F00ull) | ((v << 5) & 0x0000E0000000E000ull)
          | ((v >> 5) & 0x0007000000070000ull) | ((v << 3) & 0x00F8000000F80000ull)
          | ((v >> 7) & 0x0100000001000000ull) | ((v << 1) & 0xFE000000FE000000ull);
        std::memcpy(out + 8 * w, &v, 8);
    }
}

#ifdef __ELF__

// The loader picks the copy for the processor (an ifunc).
__attribute__((target_clones("avx2", "default")))
void RotateWords(const uint8_t* __restrict in, uint8_t* __restrict out, size_t words)
{
    RotateWordsLoop(in, out, words);
}

#else

// Windows has no ifunc, so the program picks the copy itself, once.
__attribute__((target("avx2")))
void RotateWordsAvx2(const uint8_t* __restrict in, uint8_t* __restrict out, size_t words)
{
    RotateWordsLoop(in, out, words);
}

void RotateWordsPlain(const uint8_t* __restrict in, uint8_t* __restrict out, size_t words)
{
    RotateWordsLoop(in, out, words);
}

void RotateWords(const uint8_t* __restrict in, uint8_t* __restrict out, size_t words)
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    (avx2 ? RotateWordsAvx2 : RotateWordsPlain)(in, out, words);
}

#endif

}  // namespace

void DecodeRotate(const uint8_t* payload, size_t size, std::vector<uint8_t>& out)
{
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the lane masks assume a little-endian host");
    ResizeBuffer(out, size);
    uint8_t* dest = out.data();
    const size_t words = size / 8;
    RotateWords(payload, dest, words);
    for (size_t i = words * 8; i < size; ++i) {
        const unsigned shift = 1 + 2 * unsigned(i & 3);
        const unsigned v = payload[i];
        dest[i] = uint8_t((v >> shift) | (v << (8 - shift)));
    }
}

wxString InvalidCompressionType(uint8_t type)
{
    return wxString::Format("Invalid compression-type %d found!", int(type));
}

wxString DecodePayload(CompressionType type, const uint8_t* payload, size_t size,
                       std::vector<uint8_t>& out)
{
    wxString problem;
    switch (type) {
    case CompressionType::Uncompressed:
        out.assign(payload, payload + size);
        break;
    case CompressionType::RunLength:
        problem = DecodeRunLength(payload, size, out);
        break;
    case CompressionType::RunLengthRepeat:
        problem = DecodeRunLengthRepeat(payload, size, out);
        break;
    case CompressionType::Rotate:
        DecodeRotate(payload, size, out);
        break;
    default:
        problem = InvalidCompressionType(uint8_t(type));
        break;
    }
    if (!problem.empty())
        out.clear();
    return problem;
}
