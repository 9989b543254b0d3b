/*
 * Builds chunks from plain bytes. MakeChunk has EncodePayload pick the coding, and MakeRawChunk
 * puts the header before the result; calling MakeRawChunk directly allows any type byte with any
 * payload. Empty input gives an empty payload in all four encodings.
 */
#include "support/ChunkEncoders.h"

#include <algorithm>

Bytes EncodeRunLength(const Bytes& data)
{
    Bytes out;
    size_t i = 0;
    Bytes literal;
    auto flushLiteral = [&] {
        for (size_t start = 0; start < literal.size(); start += 128) {
            const size_t n = std::min<size_t>(128, literal.size() - start);
            // A literal block starts with its length less one, 0 to 127, hence the split at 128.
            out.push_back(uint8_t(n - 1));
            out.insert(out.end(), literal.begin() + long(start), literal.begin() + long(start + n));
        }
        literal.clear();
    };
    while (i < data.size()) {
        size_t run = 1;
        // 129 is the longest run whose control byte stays negative as a signed byte: 257 - 129 =
        // 128, read as -128, while a run of 2 gives 255, read as -1.
        while (i + run < data.size() && data[i + run] == data[i] && run < 129)
            ++run;
        if (run >= 2) {
            flushLiteral();
            out.push_back(uint8_t(257 - run));  // -(run - 1) as a signed byte
            out.push_back(data[i]);
            i += run;
        } else {
            literal.push_back(data[i++]);
        }
    }
    flushLiteral();
    return out;
}

Bytes EncodeRepeat(const Bytes& data, bool allowOverlap)
{
    Bytes out;
    const uint8_t* bytes = data.data();  // megabytes of tiles: no checked indexing in the inner loop
    const size_t size = data.size();
    for (size_t i = 0; i < size;) {
        size_t bestLength = 0, bestDistance = 0;
        // The nearest of the longest matches; none is longer than 8.
        for (size_t distance = 1; distance <= 32 && distance <= i && bestLength < 8; ++distance) {
            // Distance 1 with length 8 would be the escape byte 0xFF.
            size_t maxLength = distance == 1 ? 7 : 8;
            // Without overlap a match may not reach into the bytes it is producing. For four equal
            // bytes, overlap gives one escape and a match of 3; without it the escape is followed
            // by matches of 1 and 2.
            if (!allowOverlap)
                maxLength = std::min(maxLength, distance);
            size_t length = 0;
            while (length < maxLength && i + length < size && bytes[i + length] == bytes[i + length - distance])
                ++length;
            if (length > bestLength) {
                bestLength = length;
                bestDistance = distance;
            }
        }
        if (bestLength > 0) {
            // The upper five bits hold 32 - distance and the lower three length - 1: distance 1
            // with length 7 gives 31 << 3 | 6 = 0xFE.
            out.push_back(uint8_t((32 - bestDistance) << 3 | (bestLength - 1)));
            i += bestLength;
        } else {
            out.push_back(0xFF);
            out.push_back(data[i++]);
        }
    }
    return out;
}

Bytes EncodeRotate(const Bytes& data)
{
    Bytes out(data.size());
    unsigned shift = 1;
    for (size_t i = 0; i < data.size(); ++i) {
        const unsigned v = data[i];
        out[i] = uint8_t((v << shift) | (v >> (8 - shift)));
        // The shift cycles through 1, 3, 5, 7 and is never 0; a first byte of 0x81 becomes 0x03.
        shift = (shift + 2) & 7;
    }
    return out;
}

Bytes EncodePayload(CompressionType type, const Bytes& data)
{
    switch (type) {
    case CompressionType::RunLength:
        return EncodeRunLength(data);
    case CompressionType::RunLengthRepeat:
        // Repeat coding comes first, so a decoder has to undo the run lengths before the
        // back-references.
        return EncodeRunLength(EncodeRepeat(data));
    case CompressionType::Rotate:
        return EncodeRotate(data);
    case CompressionType::Uncompressed:
    default:
        return data;
    }
}

Bytes MakeRawChunk(uint8_t type, const Bytes& payload)
{
    // The length is little-endian: a payload of 300 bytes gives 2C 01 00 00.
    Bytes out = {type, uint8_t(payload.size()), uint8_t(payload.size() >> 8), uint8_t(payload.size() >> 16),
                 uint8_t(payload.size() >> 24)};
    Append(out, payload);
    return out;
}

Bytes MakeChunk(CompressionType type, const Bytes& data)
{
    return MakeRawChunk(uint8_t(type), EncodePayload(type, data));
}

void Append(Bytes& to, const Bytes& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

uint32_t ByteSum(const Bytes& data)
{
    uint32_t sum = 0;
    for (uint8_t b : data)
        sum += b;
    return sum;
}
