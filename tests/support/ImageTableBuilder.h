#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "support/ChunkEncoders.h"

// Builds the image table that ends an object's data: entries in order, each
// with its pixels appended to the pixel data, then any field of a record or
// the header overwritten to damage it.
class ImageTableBuilder {
public:
    struct Run {
        uint8_t x;
        Bytes indices;
    };
    using Row = std::vector<Run>;

    // width x height indices, row by row.
    ImageTableBuilder& Plain(int width, int height, const Bytes& pixels, int x = 0, int y = 0, uint16_t flags = 0x01);
    // One list of runs a row, at most 127 pixels each; a row without runs
    // gets the empty run the game's files carry.
    ImageTableBuilder& RunLength(int width, const std::vector<Row>& rows, int x = 0, int y = 0, uint16_t flags = 0x05);
    // The entry before it again, moved by (dx, dy).
    ImageTableBuilder& Duplicate(int dx, int dy);
    // Palette colours from index first on, each given as blue, green, red.
    ImageTableBuilder& Colours(int first, const std::vector<std::array<uint8_t, 3>>& bgr);
    // A record as given, with these bytes appended to the pixel data.
    ImageTableBuilder& Record(uint32_t offset, int width, int height, int x, int y, uint16_t flags,
                              const Bytes& pixels = {});

    // Damage: a record's field (ImageLayout's Record* offsets) or a byte of the
    // pixel data, or the header's count and size, replaced when built.
    ImageTableBuilder& SetField(size_t entry, size_t field, uint32_t value, size_t width = 2);
    ImageTableBuilder& SetPixelByte(size_t at, uint8_t value);
    ImageTableBuilder& SetCount(uint32_t count);
    ImageTableBuilder& SetPixelDataSize(uint32_t size);

    size_t GetCount() const { return m_records.size(); }
    // Where entry k's pixels start in the pixel data.
    uint32_t GetOffset(size_t k) const;
    Bytes Build() const;

private:
    struct Patch {
        size_t at;
        uint32_t value;
        size_t width;
    };

    std::vector<Bytes> m_records;
    Bytes m_pixels;
    std::vector<Patch> m_patches;  // offsets into the whole table
    std::vector<std::pair<size_t, uint8_t>> m_pixelPatches;
};
