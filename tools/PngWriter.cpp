#include "tools/PngWriter.h"

#include <wx/mstream.h>
#include <wx/zstream.h>
#include <zlib.h>

#include "format/Header2Block.h"

namespace {

constexpr uint8_t Signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t ColourTypeRgb = 2;
constexpr uint8_t FilterNone = 0;

// PNG's chunk CRC is zlib's.
uint32_t Crc32(const uint8_t* data, size_t size)
{
    return uint32_t(crc32_z(crc32_z(0, Z_NULL, 0), data, size));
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
    const size_t typeStart = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutU32BE(out, Crc32(out.data() + typeStart, out.size() - typeStart));
}

std::vector<uint8_t> Compress(const RgbImage& image)
{
    wxMemoryOutputStream memory;
    {
        wxZlibOutputStream zlib(memory, wxZ_BEST_COMPRESSION, wxZLIB_ZLIB);
        const size_t rowSize = size_t(image.width) * 3;
        for (unsigned y = 0; y < image.height; ++y) {
            zlib.PutC(char(FilterNone));
            zlib.Write(image.rgb.data() + y * rowSize, rowSize);
        }
        zlib.Close();
    }
    std::vector<uint8_t> out(size_t(memory.GetSize()));
    memory.CopyTo(out.data(), out.size());
    return out;
}

}  // namespace

std::vector<uint8_t> EncodePng(const RgbImage& image)
{
    std::vector<uint8_t> out(std::begin(Signature), std::end(Signature));
    std::vector<uint8_t> header;
    PutU32BE(header, image.width);
    PutU32BE(header, image.height);
    header.insert(header.end(), {8, ColourTypeRgb, 0, 0, 0});  // depth, colour, compression, filter, interlace
    AddChunk(out, "IHDR", header);
    AddChunk(out, "IDAT", Compress(image));
    AddChunk(out, "IEND", {});
    return out;
}
