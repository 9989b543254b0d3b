/*
 * Builds a PNG file in memory from 8-bit RGB or RGBA pixels. Both EncodePng overloads go through
 * Encode, which puts the signature first and then the header, data and end chunks in the order the
 * format demands. Compress makes the data and AddChunk frames each chunk. The pixel buffer must
 * hold width * height * 3 or 4 bytes, as Compress reads that many through a bare pointer.
 */
#include "tools/PngWriter.h"

#include <array>

#include <wx/mstream.h>
#include <wx/zstream.h>

#include "format/Header2Block.h"
#include "objects/ObjectPicture.h"

namespace {

constexpr uint8_t Signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t ColourTypeRgb = 2;
constexpr uint8_t ColourTypeRgba = 6;
constexpr uint8_t FilterNone = 0;

// Works out the eight bit steps for each byte value in advance, so that Crc32 needs one lookup a
// byte.
std::array<uint32_t, 256> MakeCrcTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

uint32_t Crc32(const uint8_t* data, size_t size)
{
    // Built on the first call and shared by later ones.
    static const std::array<uint32_t, 256> table = MakeCrcTable();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void PutU32BE(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

// Length, type, data, then the CRC over type and data.
void AddChunk(std::vector<uint8_t>& out, const char type[5], const std::vector<uint8_t>& data)
{
    PutU32BE(out, uint32_t(data.size()));
    // Taken after the length is written, which keeps the length out of the CRC.
    const size_t typeStart = out.size();
    // Four letters, without the literal's closing zero.
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutU32BE(out, Crc32(out.data() + typeStart, out.size() - typeStart));
}

// Rows of width pixels of channels bytes each, every row behind its filter byte.
std::vector<uint8_t> Compress(const uint8_t* pixels, unsigned width, unsigned height, size_t channels)
{
    wxMemoryOutputStream memory;
    {
        wxZlibOutputStream zlib(memory, wxZ_BEST_COMPRESSION, wxZLIB_ZLIB);
        const size_t rowSize = size_t(width) * channels;
        for (unsigned y = 0; y < height; ++y) {
            zlib.PutC(char(FilterNone));
            // For RGB at width 2 a row is 6 bytes, or 7 with its filter byte.
            zlib.Write(pixels + y * rowSize, rowSize);
        }
        // Writes out what the compressor still holds; the size read below would otherwise miss the
        // end of the stream.
        zlib.Close();
    }
    std::vector<uint8_t> out(size_t(memory.GetSize()));
    memory.CopyTo(out.data(), out.size());
    return out;
}

std::vector<uint8_t> Encode(const uint8_t* pixels, unsigned width, unsigned height, uint8_t colourType)
{
    std::vector<uint8_t> out(std::begin(Signature), std::end(Signature));
    std::vector<uint8_t> header;
    PutU32BE(header, width);
    PutU32BE(header, height);
    header.insert(header.end(), {8, colourType, 0, 0, 0});  // depth, colour, compression, filter, interlace
    AddChunk(out, "IHDR", header);
    AddChunk(out, "IDAT", Compress(pixels, width, height, colourType == ColourTypeRgba ? 4 : 3));
    AddChunk(out, "IEND", {});
    return out;
}

}  // namespace

std::vector<uint8_t> EncodePng(const RgbImage& image)
{
    return Encode(image.rgb.data(), image.width, image.height, ColourTypeRgb);
}

std::vector<uint8_t> EncodePng(const RgbaImage& image)
{
    return Encode(image.rgba.data(), image.width, image.height, ColourTypeRgba);
}
