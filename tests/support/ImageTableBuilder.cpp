/*
 * Collects records and pixel bytes separately and joins them in Build as header, records, pixels.
 * The methods that add entries all end in Record, and those with pixels of their own pass the
 * current size of the pixel data as the offset. Damage is only noted when asked for and applied to
 * the finished table, so it can be requested before or after the entries it concerns.
 */
#include "support/ImageTableBuilder.h"

#include <stdexcept>

#include "objects/ImageTable.h"

namespace {

// Writes the low width bytes, lowest first; width must not exceed 4. A negative coordinate keeps
// its two's complement form: -14 in two bytes becomes F2 FF. The at() throws if the field runs
// past the end.
void Put(Bytes& bytes, size_t at, uint32_t value, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        bytes.at(at + i) = uint8_t(value >> (8 * i));
}

}  // namespace

ImageTableBuilder& ImageTableBuilder::Record(uint32_t offset, int width, int height, int x, int y, uint16_t flags,
                                             const Bytes& pixels)
{
    using namespace ImageLayout;
    // Nothing is checked here, so a test can give an offset or size that does not fit the pixels.
    Bytes record(RecordSize, 0);
    Put(record, RecordOffset, offset, 4);
    Put(record, RecordWidth, uint32_t(width), 2);
    Put(record, RecordHeight, uint32_t(height), 2);
    Put(record, RecordX, uint32_t(x), 2);
    Put(record, RecordY, uint32_t(y), 2);
    Put(record, RecordFlags, flags, 2);
    m_records.push_back(record);
    Append(m_pixels, pixels);
    return *this;
}

ImageTableBuilder& ImageTableBuilder::Plain(int width, int height, const Bytes& pixels, int x, int y, uint16_t flags)
{
    if (pixels.size() != size_t(width) * size_t(height))
        throw std::invalid_argument("a plain image needs width x height pixels");
    return Record(uint32_t(m_pixels.size()), width, height, x, y, flags, pixels);
}

ImageTableBuilder& ImageTableBuilder::RunLength(int width, const std::vector<Row>& rows, int x, int y, uint16_t flags)
{
    using namespace RunLayout;
    // The image starts with a table of row offsets, filled in as the rows are appended. They count
    // from the start of the image and take two bytes, so a row must start below 65536.
    Bytes image(rows.size() * RowOffsetSize, 0);
    for (size_t r = 0; r < rows.size(); ++r) {
        Put(image, r * RowOffsetSize, uint32_t(image.size()), 2);
        if (rows[r].empty()) {
            Append(image, {LastRun, 0});
            continue;
        }
        for (size_t i = 0; i < rows[r].size(); ++i) {
            const Run& run = rows[r][i];
            if (run.indices.size() > CountMask)
                throw std::invalid_argument("a run holds at most 127 pixels");
            // A run is its count, its x and its indices. Three pixels at x 5 take five bytes, and
            // the last run of the row has LastRun set in the count.
            image.push_back(uint8_t(run.indices.size() | (i + 1 == rows[r].size() ? LastRun : 0)));
            image.push_back(run.x);
            Append(image, run.indices);
        }
    }
    return Record(uint32_t(m_pixels.size()), width, int(rows.size()), x, y, flags, image);
}

ImageTableBuilder& ImageTableBuilder::Duplicate(int dx, int dy)
{
    // Has no pixels of its own; the shift travels in the x and y fields.
    return Record(0, 0, 0, dx, dy, ImageFlags::Duplicate);
}

ImageTableBuilder& ImageTableBuilder::Colours(int first, const std::vector<std::array<uint8_t, 3>>& bgr)
{
    Bytes colours;
    for (const auto& c : bgr)
        colours.insert(colours.end(), c.begin(), c.end());
    // The record's fields take other meanings here: the width is the number of colours and x the
    // first index. Two colours give width 2 and 6 bytes.
    return Record(uint32_t(m_pixels.size()), int(bgr.size()), 1, first, 0, ImageFlags::ColourData, colours);
}

ImageTableBuilder& ImageTableBuilder::SetField(size_t entry, size_t field, uint32_t value, size_t width)
{
    m_patches.push_back({ImageLayout::HeaderSize + entry * ImageLayout::RecordSize + field, value, width});
    return *this;
}

ImageTableBuilder& ImageTableBuilder::SetPixelByte(size_t at, uint8_t value)
{
    m_pixelPatches.emplace_back(at, value);
    return *this;
}

ImageTableBuilder& ImageTableBuilder::SetCount(uint32_t count)
{
    m_patches.push_back({0, count, 4});
    return *this;
}

ImageTableBuilder& ImageTableBuilder::SetPixelDataSize(uint32_t size)
{
    m_patches.push_back({4, size, 4});
    return *this;
}

uint32_t ImageTableBuilder::GetOffset(size_t k) const
{
    // Reads the record as it was added, so a SetField on the offset does not show here.
    const Bytes& record = m_records.at(k);
    return uint32_t(record[0]) | uint32_t(record[1]) << 8 | uint32_t(record[2]) << 16 | uint32_t(record[3]) << 24;
}

Bytes ImageTableBuilder::Build() const
{
    Bytes table(ImageLayout::HeaderSize, 0);
    Put(table, 0, uint32_t(m_records.size()), 4);
    Put(table, 4, uint32_t(m_pixels.size()), 4);
    for (const Bytes& record : m_records)
        Append(table, record);
    const size_t pixelStart = table.size();
    Append(table, m_pixels);
    // Patches overwrite bytes in the order they were requested, so the last one for a field wins.
    // They never change the table's length: a larger count adds no records.
    for (const Patch& patch : m_patches)
        Put(table, patch.at, patch.value, patch.width);
    for (const auto& [at, value] : m_pixelPatches)
        table.at(pixelStart + at) = value;
    return table;
}
