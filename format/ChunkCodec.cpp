#include "format/ChunkCodec.h"

#include <cstring>

namespace {

wxString TooLarge()
{
    return wxString::Format("it would decode to more than %zu MiB", MaxDecodedChunkSize >> 20);
}

}  // namespace

// Two passes: the first checks every control byte and sums the output size,
// so the output is allocated once and the second pass copies without checks.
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

    out.resize(total);
    uint8_t* dest = out.data();
    for (size_t i = 0; i < size;) {
        const uint8_t control = payload[i++];
        if (control < 0x80) {
            const size_t count = size_t(control) + 1;
            std::memcpy(dest, payload + i, count);
            i += count;
            dest += count;
        } else {
            const size_t count = 257 - size_t(control);
            std::memset(dest, payload[i++], count);
            dest += count;
        }
    }
    return wxString();
}

namespace {

// Finds the first malformed token of repeat-coded data for the message; only
// called once the fast size pass has seen that something is wrong.
wxString RepeatProblem(const uint8_t* coded, size_t size)
{
    size_t total = 0;
    for (size_t i = 0; i < size;) {
        const uint8_t b = coded[i++];
        if (b == 0xFF) {
            if (i == size)
                return "an escape byte ends the repeat-coded data";
            ++i;
            ++total;
        } else {
            if (size_t(32 - (b >> 3)) > total)
                return wxString::Format("a back-reference at byte %zu reaches before the start of the output", i - 1);
            total += (b & 7u) + 1;
        }
    }
    return "the repeat-coded data is malformed";
}

}  // namespace

// The repeat coding: 0xFF escapes the next byte; any other byte b copies
// (b & 7) + 1 bytes from 32 - (b >> 3) places back, byte by byte, so a copy
// longer than its distance repeats the last bytes.
wxString DecodeRepeat(const uint8_t* coded, size_t size, std::vector<uint8_t>& out)
{
    out.clear();
    // First pass, without branches on the data: the output size, and whether
    // any reference reaches before the start of the output.
    size_t total = 0, i = 0;
    bool bad = false;
    while (i < size) {
        const unsigned b = coded[i];
        const bool escape = b == 0xFF;
        bad |= !escape & (size_t(32 - (b >> 3)) > total);
        total += escape ? 1 : (b & 7u) + 1;
        i += 1 + escape;
        if (total > MaxDecodedChunkSize)
            return TooLarge();
    }
    if (bad || i > size)
        return RepeatProblem(coded, size);

    // Second pass: eight bytes are copied at once wherever the copy does not
    // overlap itself; the slack at the end takes the excess of the last copy.
    constexpr size_t Slack = 8;
    out.resize(total + Slack);
    uint8_t* dest = out.data();
    i = 0;
    // While nine coded bytes remain, an escaped literal is copied like a
    // reference (eight bytes from the coded data, one kept), so the loop has no
    // branch that depends on the data but the rare self-overlapping copy.
    while (i + 9 <= size) {
        const unsigned b = coded[i];
        const bool escape = b == 0xFF;
        const size_t length = escape ? 1 : (b & 7u) + 1;
        const size_t distance = 32 - (b >> 3);
        const uint8_t* src = escape ? coded + i + 1 : dest - distance;
        i += 1 + escape;
        if (!escape && length > distance) {
            for (size_t n = length; n; --n)
                *dest++ = *src++;
            continue;
        }
        uint64_t word;
        std::memcpy(&word, src, 8);
        std::memcpy(dest, &word, 8);
        dest += length;
    }
    while (i < size) {
        const unsigned b = coded[i++];
        if (b == 0xFF) {
            *dest++ = coded[i++];
            continue;
        }
        const uint8_t* src = dest - (32 - (b >> 3));
        for (size_t n = (b & 7u) + 1; n; --n)
            *dest++ = *src++;
    }
    out.resize(total);
    return wxString();
}

namespace {

// Byte i is rotated right by 1, 3, 5, 7, 1, ... bits: the pattern repeats every
// four bytes, so eight bytes at a time take one set of lane masks per shift.
// Simple enough for the compiler to vectorise; the AVX2 clone doubles the width.
__attribute__((target_clones("avx2", "default")))
void RotateWords(const uint8_t* __restrict in, uint8_t* __restrict out, size_t words)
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

}  // namespace

void DecodeRotate(const uint8_t* payload, size_t size, std::vector<uint8_t>& out)
{
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the lane masks assume a little-endian host");
    out.resize(size);
    uint8_t* dest = out.data();
    const size_t words = size / 8;
    RotateWords(payload, dest, words);
    for (size_t i = words * 8; i < size; ++i) {
        const unsigned shift = 1 + 2 * (i & 3);
        const unsigned v = payload[i];
        dest[i] = uint8_t((v >> shift) | (v << (8 - shift)));
    }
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
    case CompressionType::RunLengthRepeat: {
        std::vector<uint8_t> coded;
        problem = DecodeRunLength(payload, size, coded);
        if (problem.empty())
            problem = DecodeRepeat(coded.data(), coded.size(), out);
        break;
    }
    case CompressionType::Rotate:
        DecodeRotate(payload, size, out);
        break;
    default:
        problem = wxString::Format("Invalid compression-type %u found!", unsigned(type));
        break;
    }
    if (!problem.empty())
        out.clear();
    return problem;
}
