/*
 * Finds the image table at the end of an object's decoded data, reads its records, and checks and
 * decodes single images. FindImageTableStart goes on from where the block's walk over the
 * references ended and gives the position the table starts at. The ImageTable constructor tests
 * only that the table's sizes add up, then stores one ImageEntry per record with duplicates
 * already resolved. Whether one entry can be drawn is settled later, by CheckEntry, which Decode
 * calls before it copies the pixels ForEachStretch hands it. Problems travel as text, and an empty
 * string means success.
 */
#include "objects/ImageTable.h"

#include <algorithm>

#include "format/ByteReader.h"
#include "objects/ObjDataBlock.h"
#include "objects/ObjectClass.h"

namespace {

namespace C = ObjectClasses;

constexpr uint8_t ListEnd = 0xFF;

// Classes without an image table: sounds, town names, climates, scenario texts.
constexpr int NoTableClasses[] = {C::Sound, C::TownNames, C::Climate, C::Text};

// What stations, airports and docks keep between their references and their
// image table, named after the game's fields.
namespace Stations {
constexpr int CargoLists = 16;  // one per rotation and length, each: z, then positions
constexpr size_t PositionSize = 4;
constexpr int TrainStationListSets = 2;  // cargo positions, then the platform layouts
}  // namespace Stations
namespace AirportsAndDocks {
constexpr size_t PartCount = 0x12, VariationCount = 0x13;
constexpr size_t AirportNodeCount = 0xAC, AirportEdgeCount = 0xAD;
constexpr size_t AirportNodeSize = 8, AirportEdgeSize = 12, BuildingPositionSize = 4;
constexpr size_t AirportAnimationSize = 2;
}  // namespace AirportsAndDocks

// A cursor over the bytes after the walk that fails for good at the first
// step past the end.
class ListCursor {
public:
    ListCursor(const ObjDataBlock& block, size_t pos) : m_block(block), m_in(ReaderAt(block.GetData(), pos)) {}

    bool Ok() const { return m_in.Ok(); }
    size_t Position() const { return m_in.Offset(); }
    // Counts come from the fixed part by absolute offset, so reading one does not move the cursor.
    // An offset past the data reads as 0.
    unsigned B(size_t offset) const { return m_block.ReadUnsigned(offset, 1); }

    void Skip(size_t n) { m_in.Skip(n); }
    // entrySize-byte entries until one that starts with 0xFF; the terminator
    // takes terminatorSize bytes.
    void SkipList(size_t entrySize, size_t terminatorSize)
    {
        while (m_in.Ok() && m_in.Peek() != ListEnd)
            m_in.Skip(entrySize);
        // Station lists end with a whole 4-byte entry, the other lists with a lone 0xFF, hence the
        // separate size. If the loop ended because the data ran out, the reader stays failed
        // whatever is skipped here.
        m_in.Skip(terminatorSize);
    }

private:
    const ObjDataBlock& m_block;
    ByteReader m_in;
};

// A train station's two sets make 32 lists, a road station's one set 16. An empty list still takes
// 5 bytes: its z byte and a 4-byte terminator.
void SkipCargoPositionLists(ListCursor& at, int sets)
{
    for (int i = 0; i < sets * Stations::CargoLists && at.Ok(); ++i) {
        at.Skip(1);  // z
        at.SkipList(Stations::PositionSize, Stations::PositionSize);
    }
}

// With 3 parts and 2-byte animations the first two skips pass 3 + 6 = 9 bytes. The variation lists
// after them store no length, so each has to be walked to its 0xFF to find where the next one
// begins.
void SkipPartsAndVariations(ListCursor& at, size_t animationSize)
{
    using namespace AirportsAndDocks;
    const unsigned parts = at.B(PartCount);
    at.Skip(parts);                  // heights
    at.Skip(animationSize * parts);  // animations
    for (unsigned i = 0, n = at.B(VariationCount); i < n && at.Ok(); ++i)
        at.SkipList(1, 1);
}

void SkipAirportLayout(ListCursor& at)
{
    using namespace AirportsAndDocks;
    SkipPartsAndVariations(at, AirportAnimationSize);
    at.SkipList(BuildingPositionSize, 1);
    // The node and edge counts are single bytes of the fixed part, so 2 nodes and 3 edges take 2 *
    // 8 + 3 * 12 = 52 bytes.
    at.Skip(AirportNodeSize * at.B(AirportNodeCount));
    at.Skip(AirportEdgeSize * at.B(AirportEdgeCount));
}

wxString Describe(const char* what, size_t k, const wxString& why)
{
    return wxString::Format("%s %zu %s", what, k, why);
}

}  // namespace

// A number that is no object class gives false too, because IsObjectClass is asked before the
// exceptions are searched.
bool ClassHasImageTable(int objectClass)
{
    return IsObjectClass(objectClass)
           && std::find(std::begin(NoTableClasses), std::end(NoTableClasses), objectClass) == std::end(NoTableClasses);
}

size_t FindImageTableStart(const ObjDataBlock& block, int objectClass, wxString& problem)
{
    ListCursor at(block, block.GetWalkEnd());
    switch (objectClass) {
    case C::TrainStation: SkipCargoPositionLists(at, Stations::TrainStationListSets); break;
    case C::RoadStation: SkipCargoPositionLists(at, 1); break;
    case C::Airport: SkipAirportLayout(at); break;
    case C::Dock: SkipPartsAndVariations(at, 2); break;
    // For the other classes nothing is skipped, so the table starts right where the walk ended.
    default: break;
    }
    // An incomplete walk stopped somewhere short of its goal, so its end says nothing about the
    // table even when the lists could be skipped from there.
    if (!block.IsComplete() || !at.Ok()) {
        problem = "its data ends before its image table";
        return 0;
    }
    return at.Position();
}

ImageTable::ImageTable(const uint8_t* data, size_t size, size_t start) : m_data(data), m_start(start)
{
    using namespace ImageLayout;
    ByteReader in(data, size);
    in.Seek(start);
    const uint32_t count = in.U32LE();
    const uint32_t pixelSize = in.U32LE();
    if (!in.Ok()) {
        m_problem = wxString::Format("its data ends before the header of its image table at byte %zu", start);
        return;
    }
    // The table must fill the rest of the data exactly: with 100 bytes after the header and 2
    // records, the pixel data size has to be 100 - 2 * 16 = 68. The division bounds count first,
    // so the product after it can neither exceed room nor wrap.
    const size_t room = in.Remaining();
    // Compared before anything is multiplied or allocated.
    if (count > room / RecordSize || pixelSize != room - size_t(count) * RecordSize) {
        m_problem = wxString::Format("its image table at byte %zu (%u entries, pixel data size %u) does not end "
                                     "at the end of its data (%zu bytes)",
                                     start, unsigned(count), unsigned(pixelSize), size);
        return;
    }
    m_records = size_t(count) * RecordSize;
    m_pixelSize = pixelSize;
    m_entries.resize(count);
    // Ascending order matters, because a duplicate copies the finished entry before it.
    for (size_t k = 0; k < count; ++k)
        ReadRecord(in, k);
    // m_problem starts out holding a message, so this is what makes IsOk true. Both early returns
    // above leave a message in place and no entries.
    m_problem.clear();
}

// One record, its fields in the order of ImageLayout's offsets.
void ImageTable::ReadRecord(ByteReader& in, size_t k)
{
    static_assert(ImageLayout::RecordWidth == ImageLayout::RecordOffset + 4
                      && ImageLayout::RecordFlags == ImageLayout::RecordWidth + 8
                      && ImageLayout::RecordSize == ImageLayout::RecordZoom + 2,
                  "the fields are read one after another");
    const uint32_t offset = in.U32LE();
    // Sizes and positions are signed 16-bit values: the cast turns 0xFFF6 into -10 before it
    // widens to int. A negative size is stored as it is and turned down by CheckRecord.
    const int width = int16_t(in.U16LE()), height = int16_t(in.U16LE());
    const int x = int16_t(in.U16LE()), y = int16_t(in.U16LE());
    const uint16_t flags = in.U16LE();
    in.Skip(ImageLayout::RecordSize - ImageLayout::RecordZoom);
    ImageEntry& entry = m_entries[k];
    // The copy brings along size, flags, pixel offset and source, so a chain of duplicates ends at
    // the first real record. If entry 5 sits at x -10 and records 6 and 7 repeat with x 2 and 1,
    // they become -8 and -7, both with source 5. This record's own offset, size and flags are
    // dropped.
    if ((flags & ImageFlags::Duplicate) && k > 0) {
        entry = m_entries[k - 1];
        entry.xOffset += x;
        entry.yOffset += y;
        return;
    }
    entry.offset = offset;
    entry.width = width;
    entry.height = height;
    entry.xOffset = x;
    entry.yOffset = y;
    entry.flags = flags;
    entry.source = k;
}

wxString ImageTable::CheckEntry(size_t k) const
{
    if (!IsOk())
        return m_problem;
    if (k >= m_entries.size())
        return wxString::Format("entry %zu is no entry of its image table, which has %zu", k, m_entries.size());
    // A repeated entry is judged by the record its pixels come from, and the message names both
    // entries.
    const size_t source = m_entries[k].source;
    if (source != k) {
        const wxString problem = CheckRecord(source);
        return problem.empty() ? problem : Describe("entry", k, "repeats a damaged entry: " + problem);
    }
    return CheckRecord(k);
}

wxString ImageTable::CheckRecord(size_t k) const
{
    using namespace ImageLayout;
    const ImageEntry& entry = m_entries[k];
    if (k == 0 && (entry.flags & ImageFlags::Duplicate))  // entry 0 keeps its own flags
        return "entry 0 repeats the entry before it, which does not exist";
    // This has to come before the products below: with sides of 0 to 4096 their product is at most
    // 16,777,216, and no negative size is converted to size_t.
    if (entry.width < 0 || entry.width > MaxSide || entry.height < 0 || entry.height > MaxSide)
        return Describe("entry", k,
                        wxString::Format("is %d x %d pixels, outside 0 to %d", entry.width, entry.height, MaxSide));
    // An offset equal to the size passes and leaves room 0, enough for an image without pixels. A
    // larger one would make the subtraction below wrap.
    if (entry.offset > m_pixelSize)
        return Describe("entry", k,
                        wxString::Format("starts at byte %u, past the %zu bytes of pixel data", unsigned(entry.offset),
                                         m_pixelSize));
    const size_t room = m_pixelSize - entry.offset;
    if (entry.IsColourData()) {
        // For colour data xOffset is the first palette index and width the number of colours.
        // Index 10 with 236 colours sets 10 to 245 and needs 236 * 3 = 708 bytes; index 10 with
        // 250 would reach 260 and fails.
        if (entry.xOffset < 0 || size_t(entry.xOffset) + size_t(entry.width) > PaletteSize)
            return Describe("entry", k, wxString::Format("sets palette colours %d to %d, outside 0 to 255",
                                                         entry.xOffset, entry.xOffset + entry.width - 1));
        if (size_t(entry.width) * ColourEntrySize > room)
            return Describe("entry", k, "has colours that run past the end of the pixel data");
        return wxString();
    }
    if (!entry.IsRunLength()) {
        if (size_t(entry.width) * size_t(entry.height) > room)
            return Describe("entry", k, "has pixels that run past the end of the pixel data");
        return wxString();
    }
    const wxString problem = CheckRuns(entry);
    return problem.empty() ? problem : Describe("entry", k, problem);
}

// Runs go left to right without overlapping, and only a row's last run may be
// empty, as the game's files are made. Rows may share runs: a run whose chain
// was checked from another row is not walked again, so checking reads each
// byte of the image once, however the row offsets are chosen.
wxString ImageTable::CheckRuns(const ImageEntry& entry) const
{
    using namespace RunLayout;
    const size_t room = m_pixelSize - entry.offset;
    // Each row starts from a copy of this reader, so the row offsets count from the start of the
    // image, not of the pixel data.
    const ByteReader image(Pixels() + entry.offset, room);
    if (size_t(entry.height) * RowOffsetSize > room)
        return "has row offsets that run past the end of the pixel data";
    std::vector<bool> checked(room);  // runs whose chain to the row's end is sound
    std::vector<size_t> row;
    ByteReader rowOffsets = image;
    for (int y = 0; y < entry.height; ++y) {
        ByteReader run = image;
        run.Seek(rowOffsets.U16LE());
        int end = 0;  // of the row's previous run
        row.clear();
        for (;;) {
            const size_t at = run.Offset();
            const uint8_t* head = run.Bytes(RunHeaderSize);  // count, x
            if (!head)
                return wxString::Format("has a run in row %d past the end of the pixel data", y);
            const int count = head[0] & CountMask;
            const int x = head[1];
            const bool last = (head[0] & LastRun) != 0;
            // In a row 10 pixels wide, a run at x 0 with 4 pixels sets end to 4, so a next run at
            // x 3 overlaps and one at x 8 with 3 pixels sticks out. As every run but the last has
            // a pixel, end keeps growing and the loop must finish.
            if (x < end || x + count > entry.width || (count == 0 && !last))
                return wxString::Format("has a run in row %d at x %d of %d pixels that does not fit its width of %d",
                                        y, x, count, entry.width);
            // This comes after the fit test because the run must also clear this row's previous
            // run. What follows it depends only on the run itself and was checked before.
            if (checked[at])
                break;
            if (!run.Skip(size_t(count)))
                return wxString::Format("has a run in row %d past the end of the pixel data", y);
            row.push_back(at);
            if (last)
                break;
            end = x + count;
        }
        // Marked only now that the chain has reached a last run or a checked one, which is what a
        // mark promises.
        for (size_t start : row)
            checked[start] = true;
    }
    return wxString();
}

wxString ImageTable::Decode(size_t k, IndexedImage& out) const
{
    // Checked before out is touched, so a failure leaves out as it was. The copy below relies on
    // it too: it tests no bounds of its own.
    const wxString problem = CheckEntry(k);
    if (!problem.empty())
        return problem;
    const ImageEntry& entry = m_entries[k];
    if (entry.IsColourData())
        return wxString::Format("entry %zu is not a picture: it holds palette colours", k);
    out.width = entry.width;
    out.height = entry.height;
    out.xOffset = entry.xOffset;
    out.yOffset = entry.yOffset;
    out.flags = entry.flags;
    const size_t pixels = size_t(entry.width) * size_t(entry.height);  // both checked within MaxSide
    // Pixels no run covers keep these zeros, in the picture as in the mask.
    out.pixels.assign(pixels, 0);
    out.drawn.assign(pixels, 0);
    const bool zeroTransparent = entry.HasTransparency();
    ForEachStretch(entry, [&](int x, int y, const uint8_t* indices, int count) {
        // In an image 8 pixels wide, x 3 of row 2 is at 2 * 8 + 3 = 19.
        const size_t at = size_t(y) * size_t(entry.width) + size_t(x);
        std::copy(indices, indices + count, out.pixels.begin() + long(at));
        for (int i = 0; i < count; ++i)
            out.drawn[at + size_t(i)] = !(zeroTransparent && indices[i] == 0);
    });
    return wxString();
}
