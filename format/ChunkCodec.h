#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/string.h>

// The chunk header's encoding byte.
enum class CompressionType : uint8_t {
    Uncompressed = 0,
    RunLength = 1,
    RunLengthRepeat = 2,
    Rotate = 3,
};

constexpr size_t ChunkHeaderSize = 5;  // encoding byte, then the payload length as u32
constexpr uint8_t MaxCompressionType = 3;

// The largest real chunk (a saved game's state) decodes to under 6 MB; a chunk
// that would decode to more than this is damaged or hostile, not a game file.
constexpr size_t MaxDecodedChunkSize = size_t(64) << 20;

// The message for a chunk header's encoding byte above MaxCompressionType.
wxString InvalidCompressionType(uint8_t type);

// Decodes a payload in the given encoding (0 to 3) into out, replacing its
// contents. Returns an empty string on success, otherwise a short reason; out
// is then empty. Nothing outside the payload or before the output is read.
wxString DecodePayload(CompressionType type, const uint8_t* payload, size_t size,
                       std::vector<uint8_t>& out);

// The single encodings, for the tests and the benchmarks. Type 2 decodes both
// of its codings in one pass; the repeat coding alone is DecodeRepeat.
wxString DecodeRunLength(const uint8_t* payload, size_t size, std::vector<uint8_t>& out);
wxString DecodeRunLengthRepeat(const uint8_t* payload, size_t size, std::vector<uint8_t>& out);
wxString DecodeRepeat(const uint8_t* coded, size_t size, std::vector<uint8_t>& out);
void DecodeRotate(const uint8_t* payload, size_t size, std::vector<uint8_t>& out);
