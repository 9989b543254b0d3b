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

// The repeat coding: 0xFF escapes the next byte; any other byte b copies
// (b & 7) + 1 bytes from 32 - (b >> 3) places back, byte by byte, so a copy
// longer than its distance repeats the last bytes.
wxString DecodeRepeat(const uint8_t* coded, size_t size, std::vector<uint8_t>& out)
{
    out.clear();
    size_t total = 0;
    for (size_t i = 0; i < size;) {
        const uint8_t b = coded[i++];
        if (b == 0xFF) {
            if (i == size)
                return "an escape byte ends the repeat-coded data";
            ++i;
            ++total;
        } else {
            const size_t distance = 32 - (b >> 3);
            if (distance > total)
                return wxString::Format("a back-reference at byte %zu reaches before the start of the output", i - 1);
            total += (b & 7u) + 1;
        }
        if (total > MaxDecodedChunkSize)
            return TooLarge();
    }

    out.resize(total);
    uint8_t* dest = out.data();
    for (size_t i = 0; i < size;) {
        const uint8_t b = coded[i++];
        if (b == 0xFF) {
            *dest++ = coded[i++];
        } else {
            const uint8_t* src = dest - (32 - (b >> 3));
            for (size_t n = (b & 7u) + 1; n; --n)
                *dest++ = *src++;
        }
    }
    return wxString();
}

void DecodeRotate(const uint8_t* payload, size_t size, std::vector<uint8_t>& out)
{
    out.resize(size);
    unsigned shift = 1;
    for (size_t i = 0; i < size; ++i) {
        const unsigned v = payload[i];
        out[i] = uint8_t((v >> shift) | (v << (8 - shift)));
        shift = (shift + 2) & 7;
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
