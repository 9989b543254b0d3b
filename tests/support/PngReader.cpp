/*
 * Decodes a PNG held in memory into raw pixels. ReadPng walks the chunks in file order, checks
 * each CRC, takes size and colour type from IHDR and gathers the IDAT data, which it then inflates
 * in one go and strips of its filter bytes. The first mismatch ends the read, and the picture
 * comes back with whatever was filled in by then. problem is assigned only on a mismatch, so a
 * caller that tests it has to pass in an empty string.
 */
#include "support/PngReader.h"

#include <wx/mstream.h>
#include <wx/zstream.h>

namespace {

uint32_t GetU32BE(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Bit by bit, as the PNG standard gives it.
uint32_t Crc32(const uint8_t* data, size_t size)
{
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        c ^= data[i];
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

}  // namespace

PngPicture ReadPng(const Bytes& png, std::string& problem)
{
    PngPicture picture;
    const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 8 || !std::equal(signature.begin(), signature.end(), png.begin())) {
        problem = "no PNG signature";
        return picture;
    }
    Bytes compressed;
    size_t at = 8;
    for (; at + 12 <= png.size();) {
        const uint32_t length = GetU32BE(&png[at]);
        // The 12 bytes are length, type and CRC. The loop condition keeps this subtraction from
        // wrapping: with 50 bytes and at 8, a length up to 30 fits.
        if (length > png.size() - at - 12) {
            problem = "a chunk runs past the end";
            return picture;
        }
        const std::string type(png.begin() + long(at + 4), png.begin() + long(at + 8));
        // The CRC covers the type and the data but not the length field, hence length + 4 bytes
        // from at + 4.
        if (GetU32BE(&png[at + 8 + length]) != Crc32(&png[at + 4], length + 4)) {
            problem = "the CRC of " + type + " does not match";
            return picture;
        }
        const uint8_t* data = &png[at + 8];
        if (type == "IHDR") {
            picture.width = GetU32BE(data);
            picture.height = GetU32BE(data + 4);
            picture.colourType = data[9];
            if (data[8] != 8 || (data[9] != 2 && data[9] != 6) || data[10] || data[11] || data[12]) {
                problem = "not 8-bit RGB or RGBA without interlace";
                return picture;
            }
        } else if (type == "IDAT") {
            // One zlib stream may be split over several IDAT chunks, so it is inflated only after
            // the walk.
            compressed.insert(compressed.end(), data, data + length);
        }
        at += 12 + length;
    }
    if (at != png.size()) {
        problem = "bytes after the last chunk";
        return picture;
    }
    const size_t channels = picture.colourType == 6 ? 4 : 3;
    // The extra byte is the row's filter type: 10 RGBA pixels make a row of 41 bytes.
    const size_t rowSize = size_t(picture.width) * channels + 1;
    Bytes rows(rowSize * picture.height);
    wxMemoryInputStream memory(compressed.data(), compressed.size());
    wxZlibInputStream zlib(memory, wxZLIB_ZLIB);
    zlib.Read(rows.data(), rows.size());
    if (zlib.LastRead() != rows.size()) {
        problem = "the image data is short";
        return picture;
    }
    for (size_t y = 0; y < picture.height; ++y) {
        if (rows[y * rowSize] != 0) {
            problem = "a row filter other than none";
            return picture;
        }
        picture.pixels.insert(picture.pixels.end(), rows.begin() + long(y * rowSize + 1),
                              rows.begin() + long((y + 1) * rowSize));
    }
    return picture;
}
