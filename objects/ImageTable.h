#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "format/ByteReader.h"

class ObjDataBlock;

// The image table that ends an object's decoded data: an 8-byte header
// (entry count, size of the pixel data), one 16-byte record per image, then
// the pixel data. The game checks only that the header and the records fit;
// here every record is checked before its pixels are touched.
namespace ImageLayout {
constexpr size_t HeaderSize = 8;
constexpr size_t RecordSize = 16;
constexpr size_t RecordOffset = 0, RecordWidth = 4, RecordHeight = 6, RecordX = 8, RecordY = 10, RecordFlags = 12,
                 RecordZoom = 14;
constexpr size_t ColourEntrySize = 3;  // blue, green, red
constexpr size_t PaletteSize = 256;
// No real image comes near it (the largest is 336 x 234); it bounds what one
// record may make anyone allocate.
constexpr int MaxSide = 4096;
}  // namespace ImageLayout

namespace ImageFlags {
constexpr uint16_t HasTransparency = 0x01;  // index 0 is not drawn
constexpr uint16_t RunLength = 0x04;
constexpr uint16_t ColourData = 0x08;  // palette colours, not a picture
constexpr uint16_t Duplicate = 0x40;   // the entry before it, moved by this record's offsets
}  // namespace ImageFlags

// Run-length rows: a u16 per row locates its first run; a run is a count
// byte (bit 7 marks the row's last run), an x byte, then count indices.
namespace RunLayout {
constexpr size_t RowOffsetSize = 2, RunHeaderSize = 2;
constexpr uint8_t CountMask = 0x7F, LastRun = 0x80;
}  // namespace RunLayout

// One entry as the game uses it: a duplicate already stands for the entry
// before it, with the offsets added.
struct ImageEntry {
    uint32_t offset = 0;  // from the start of the pixel data
    int width = 0, height = 0;
    int xOffset = 0, yOffset = 0;  // from the drawing point to the top-left corner
    uint16_t flags = 0;
    size_t source = 0;  // the record whose pixels these are

    bool IsRunLength() const { return (flags & ImageFlags::RunLength) != 0; }
    bool IsColourData() const { return (flags & ImageFlags::ColourData) != 0; }
    bool HasTransparency() const { return (flags & ImageFlags::HasTransparency) != 0; }
};

// A picture of palette indices with a mask of the pixels drawn, row by row.
struct IndexedImage {
    int width = 0, height = 0;
    int xOffset = 0, yOffset = 0;
    uint16_t flags = 0;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> drawn;  // 1 where a pixel is drawn, 0 where it is transparent
};

// Where the image table starts: where the walk over the references ended,
// past the lists that stations, airports and docks keep before their table.
// Sets problem and returns 0 when those lists run past the end of the data.
size_t FindImageTableStart(const ObjDataBlock& block, int objectClass, wxString& problem);

// Whether objects of the class carry an image table at all.
bool ClassHasImageTable(int objectClass);

// The table over decoded data that outlives it. Accepted only when its
// header, records and pixel data end exactly at the end of the data.
class ImageTable {
public:
    ImageTable() = default;
    ImageTable(const uint8_t* data, size_t size, size_t start);

    bool IsOk() const { return m_problem.empty(); }
    const wxString& GetProblem() const { return m_problem; }

    size_t GetStart() const { return m_start; }
    size_t GetCount() const { return m_entries.size(); }
    size_t GetPixelDataSize() const { return m_pixelSize; }
    // Entry k as the game uses it; check it with CheckEntry before drawing it.
    const ImageEntry& GetEntry(size_t k) const { return m_entries[k]; }

    // Why entry k cannot be drawn (empty when it can): its record's fields,
    // its rows and runs against its size and the pixel data, the record it
    // repeats. Colour data is checked as colour data.
    wxString CheckEntry(size_t k) const;

    // Entry k alone at its own size, as the game draws it without a colour
    // remap: index 0 is transparent only with flag 0x01, pixels no run covers
    // are transparent. Empty problem on success; a colour-data entry fails.
    wxString Decode(size_t k, IndexedImage& out) const;

    // Calls visit(x, y, indices, count) for each horizontal stretch of a
    // checked picture entry in rows first to end - 1 (all by default), x and
    // y from its top-left corner. Plain images give one stretch a row; index
    // 0 still stands in the indices.
    template <typename Visit>
    void ForEachStretch(const ImageEntry& entry, Visit&& visit, int first = 0, int end = ImageLayout::MaxSide) const;

private:
    void ReadRecord(ByteReader& in, size_t k);
    wxString CheckRecord(size_t k) const;
    wxString CheckRuns(const ImageEntry& entry) const;
    const uint8_t* Pixels() const { return m_data + m_start + ImageLayout::HeaderSize + m_records; }

    const uint8_t* m_data = nullptr;
    size_t m_start = 0;
    size_t m_records = 0;  // bytes of records
    size_t m_pixelSize = 0;
    std::vector<ImageEntry> m_entries;
    wxString m_problem = "there is no image table";
};

template <typename Visit>
void ImageTable::ForEachStretch(const ImageEntry& entry, Visit&& visit, int first, int end) const
{
    // Read through a bounded reader all the same: an entry that was not
    // checked stops early instead of reading past the pixel data.
    if (entry.offset > m_pixelSize)
        return;
    const ByteReader image(Pixels() + entry.offset, m_pixelSize - entry.offset);
    first = std::max(first, 0);
    end = std::min(end, entry.height);
    if (!entry.IsRunLength()) {
        ByteReader rows = image;
        rows.Skip(size_t(first) * size_t(entry.width));
        for (int y = first; y < end; ++y) {
            const uint8_t* row = rows.Bytes(size_t(entry.width));
            if (!row)
                return;
            visit(0, y, row, entry.width);
        }
        return;
    }
    ByteReader rowOffsets = image;
    rowOffsets.Skip(RunLayout::RowOffsetSize * size_t(first));
    for (int y = first; y < end; ++y) {
        ByteReader run = image;
        run.Seek(rowOffsets.U16LE());
        for (;;) {
            const uint8_t* head = run.Bytes(RunLayout::RunHeaderSize);  // count, x
            if (!head)
                return;
            const int count = head[0] & RunLayout::CountMask;
            const uint8_t* indices = run.Bytes(size_t(count));
            if (!indices)
                return;
            if (count > 0)
                visit(int(head[1]), y, indices, count);
            if (head[0] & RunLayout::LastRun)
                break;
        }
    }
}
