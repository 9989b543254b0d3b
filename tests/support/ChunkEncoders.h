#pragma once

#include <cstdint>
#include <vector>

#include "format/ChunkCodec.h"

using Bytes = std::vector<uint8_t>;

// Encoders for the game's four chunk encodings, for building fixtures.
Bytes EncodeRunLength(const Bytes& data);
// The repeat coding alone: back-references to the last 32 bytes (up to 8
// long, overlapping when allowOverlap) and 0xFF escapes for the rest.
Bytes EncodeRepeat(const Bytes& data, bool allowOverlap = true);
Bytes EncodeRotate(const Bytes& data);
// The payload for data in the given encoding.
Bytes EncodePayload(CompressionType type, const Bytes& data);
// A whole chunk: the 5-byte header and the payload.
Bytes MakeChunk(CompressionType type, const Bytes& data);
Bytes MakeRawChunk(uint8_t type, const Bytes& payload);

void Append(Bytes& to, const Bytes& more);
uint32_t ByteSum(const Bytes& data);
