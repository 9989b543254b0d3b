/*
 * Walks an object's decoded data once, when the block is constructed, to collect its strings and
 * the objects it refers to. The data is a fixed part, string tables, then a variable part laid out
 * differently for each class. Walk moves one Walker over the tables and hands it to
 * WalkVariablePart, whose class functions take their counts and flags from the fixed part. The
 * cursor stops for good at the first step past the end, so m_complete tells whether the layout
 * fitted and m_walkEnd where the walk stopped. The class functions must consume the parts in
 * stored order, since each part's position follows from the lengths before it.
 */
#include "objects/ObjDataBlock.h"

#include <algorithm>

#include "format/ByteReader.h"
#include "objects/ObjectClass.h"

namespace {

namespace C = ObjectClasses;

constexpr uint8_t ListEnd = 0xFF;      // ends string tables and FF-lists
constexpr uint16_t WordListEnd = 0xFFFF;
// An entry is the word that is tested for the end and one byte more.
constexpr size_t WordListEntrySize = 3;

// Offsets into the fixed parts, named after what the game keeps there.
namespace Ground { constexpr size_t Flags = 5; constexpr uint8_t HasReplacement = 0x02; }
namespace Signals { constexpr size_t TrackCount = 18; }
namespace Bridges { constexpr size_t TrackCount = 26, RoadCount = 34; }
namespace TrainStations { constexpr size_t TrackCount = 34; }
namespace Tracks {
constexpr size_t CompatibleCount = 7, ModCount = 8, SignalCount = 9, BridgeCount = 36, StationCount = 44;
}
namespace RoadStations {
constexpr size_t Flags = 11, RoadCount = 32;
constexpr uint8_t HasCargo = 0x06;
}
namespace Roads { constexpr size_t BridgeCount = 20, StationCount = 28, ModCount = 37, CompatibleCount = 40; }
namespace Vehicles {
constexpr size_t Mode = 2, ExtraCount = 6, CompatibleCount = 15, Flags = 224, Exhaust1 = 271, Exhaust2 = 274,
                 StartSound = 281, SoundCount = 346;
constexpr unsigned MaxGroundMode = 1;  // 0 rail, 1 road; air and water have no track
constexpr uint16_t RackRail = 0x40, AnyTrack = 0x200;
constexpr uint8_t SoundCountMask = 0x7F;
constexpr int CargoLists = 2;
}
namespace Buildings { constexpr size_t PartCount = 6, VariationCount = 7; constexpr int CargoSlots = 4; }
namespace Industries {
constexpr size_t PartCount = 30, VariationCount = 31, BuildingCount = 189;
constexpr int AnimationTables = 4, Slots = 11;
}
namespace Regions { constexpr size_t CargoCount = 8; }
namespace ExhaustFx { constexpr size_t SoundCount = 30; constexpr size_t EntrySize = 2; }

constexpr size_t ReferenceNameOffset = HeaderNameOffset;

// Whether the game loads a referenced object together with the one that names it.
enum class Need { Optional, Required, RequiredIfExhaustFx };

// A cursor over the decoded data that stops for good at the first read that
// would pass the end; everything read before it stands.
class Walker {
public:
    // The walker keeps references to the block and the list, so both must outlive it, and the
    // block's data must not change during the walk.
    Walker(const ObjDataBlock& block, size_t start, std::vector<ObjectReference>& references)
        : m_block(block), m_in(ReaderAt(block.GetData(), start)), m_references(references)
    {
    }

    bool Ok() const { return m_in.Ok(); }
    size_t Position() const { return m_in.Offset(); }

    // Bytes of the fixed part, which lies before the cursor.
    unsigned B(size_t offset) const { return m_block.ReadUnsigned(offset, 1); }
    unsigned W(size_t offset) const { return m_block.ReadUnsigned(offset, 2); }

    void Skip(size_t n) { m_in.Skip(n); }
    // A negative count means the table ends at a terminator. If there is none, the block answers
    // with a length one byte past the end, so the skip fails and the walk stops.
    void SkipTable(size_t entrySize, int count)
    {
        if (Ok())
            Skip(m_block.SkipTable(Position(), entrySize, count));
    }
    // Only the first byte of an entry can end the list: with 2-byte entries, 01 FF 02 07 FF is two
    // entries and a terminator, 5 bytes in all.
    void SkipFFList(size_t entrySize) { SkipTable(entrySize, -1); }
    // 3-byte entries until a word 0xFFFF, which is consumed.
    void SkipWordList()
    {
        // The bytes 05 00 10 FF FF are one entry and the end: the word 5, one more byte, then the
        // terminator. A failed read leaves the loop as well, so cut-off data cannot keep it
        // running.
        for (;;) {
            const uint16_t word = m_in.U16LE();
            if (!m_in.Ok() || word == WordListEnd)
                return;
            m_in.Skip(WordListEntrySize - sizeof word);
        }
    }
    uint8_t Peek() { return m_in.Peek(); }

    // References record their name as stored, empty or not.
    void References(size_t count, Need need = Need::Optional)
    {
        for (size_t i = 0; i < count && Ok(); ++i)
            Reference(false, need);
    }
    // Reference slots pass over an empty slot: one whose class byte is 0xFF
    // (as the game tests it) or whose name reads empty. The game loads what
    // every filled slot names.
    void Slots(int count)
    {
        for (int i = 0; i < count && Ok(); ++i)
            Reference(true, Need::Required);
    }

private:
    void Reference(bool skipEmpty, Need need)
    {
        // Taken before Bytes moves the cursor, because the name is read by its offset in the
        // block.
        const size_t at = Position();
        // The whole header is consumed whether or not it is recorded, so an empty slot takes as
        // much room as a filled one.
        const uint8_t* header = m_in.Bytes(ObjectHeaderSize);
        if (!header)
            return;
        ObjectReference reference;
        reference.name = m_block.ReadString(at + ReferenceNameOffset, HeaderNameSize);
        if (!skipEmpty || (header[0] != 0xFF && !reference.name.empty())) {
            reference.objectClass = HeaderClass(header);
            std::copy_n(header + ReferenceNameOffset, HeaderNameSize, reference.nameBytes.begin());
            // A conditional exhaust reference stays in the list when it names another class, only
            // not as required.
            reference.required = need == Need::Required
                                 || (need == Need::RequiredIfExhaustFx && reference.objectClass == C::ExhaustFx);
            m_references.push_back(std::move(reference));
        }
    }

    const ObjDataBlock& m_block;
    ByteReader m_in;
    std::vector<ObjectReference>& m_references;
};

// Two lists of 2-byte entries stand before the sounds and must be passed to reach them.
void WalkExhaustFx(Walker& w)
{
    w.SkipFFList(ExhaustFx::EntrySize);
    w.SkipFFList(ExhaustFx::EntrySize);
    w.References(w.B(ExhaustFx::SoundCount), Need::Required);
}

void WalkGround(Walker& w)
{
    w.References(1, Need::Required);  // cliff face
    // The second reference is stored only when bit 0x02 is set. Reading it without the bit would
    // take the bytes after it for a header.
    if (w.B(Ground::Flags) & Ground::HasReplacement)
        w.References(1, Need::Required);
}

void WalkBridges(Walker& w)
{
    w.References(w.B(Bridges::TrackCount));
    w.References(w.B(Bridges::RoadCount));
}

void WalkTracks(Walker& w)
{
    // The three groups lie one after another and none is required, so their counts can be added
    // and read as one run.
    w.References(w.B(Tracks::CompatibleCount) + w.B(Tracks::ModCount) + w.B(Tracks::SignalCount));
    w.References(1, Need::Required);  // tunnel
    w.References(w.B(Tracks::BridgeCount), Need::Required);
    w.References(w.B(Tracks::StationCount));  // unlike a road's stations
}

void WalkRoadStations(Walker& w)
{
    w.References(w.B(RoadStations::RoadCount));
    // Either of the two bits in the mask is enough for the one cargo reference.
    if (w.B(RoadStations::Flags) & RoadStations::HasCargo)
        w.References(1);
}

void WalkRoads(Walker& w)
{
    w.References(w.B(Roads::CompatibleCount) + w.B(Roads::ModCount));
    w.References(1, Need::Required);  // tunnel
    // Bridges and stations are both required here and stored side by side, so one call reads them.
    // For tracks the stations are optional and need a call of their own.
    w.References(w.B(Roads::BridgeCount) + w.B(Roads::StationCount), Need::Required);
}

void WalkVehicles(Walker& w)
{
    using namespace Vehicles;
    const unsigned flags = w.W(Flags);
    // A track or road reference is stored only for modes 0 and 1, and not when the any-track bit
    // is set.
    if (w.B(Mode) <= MaxGroundMode && !(flags & AnyTrack))
        w.References(1, Need::Required);  // track or road
    w.References(w.B(ExtraCount), Need::Required);
    // Each list opens with a byte that is 0 when nothing follows, so an empty list takes one byte.
    // Otherwise a word list comes next.
    for (int list = 0; list < CargoLists && w.Ok(); ++list) {
        uint8_t cargo = w.Peek();
        w.Skip(1);
        if (cargo != 0)
            w.SkipWordList();
    }
    // The game reads an exhaust reference of another class and drops it.
    if (w.B(Exhaust1) != 0)
        w.References(1, Need::RequiredIfExhaustFx);
    if (w.B(Exhaust2) != 0)
        w.References(1, Need::RequiredIfExhaustFx);
    w.References(w.B(CompatibleCount));
    if (flags & RackRail)
        w.References(1, Need::Required);
    if (w.B(StartSound) != 0)
        w.References(1, Need::Required);
    // The top bit is not part of the count: 0x83 stands for 3 sounds.
    w.References(w.B(SoundCount) & SoundCountMask, Need::Required);
}

void WalkBuildings(Walker& w)
{
    const unsigned parts = w.B(Buildings::PartCount);
    w.Skip(parts);
    w.Skip(2 * parts);
    // This loop needs no test of its own: after a failure SkipFFList does nothing, and the count
    // is at most 255.
    for (unsigned i = 0, n = w.B(Buildings::VariationCount); i < n; ++i)
        w.SkipFFList(1);
    w.Slots(Buildings::CargoSlots);
}

void WalkIndustries(Walker& w)
{
    const unsigned parts = w.B(Industries::PartCount);
    w.Skip(parts);
    w.Skip(2 * parts);
    for (int i = 0; i < Industries::AnimationTables && w.Ok(); ++i) {
        // These tables carry their length in front instead of a terminator: a length byte of 5
        // means 6 bytes to skip.
        const uint8_t length = w.Peek();
        w.Skip(1 + size_t(length));
    }
    w.SkipFFList(2);
    for (unsigned i = 0, n = w.B(Industries::VariationCount); i < n; ++i)
        w.SkipFFList(1);
    // One byte per building.
    w.Skip(w.B(Industries::BuildingCount));
    w.Slots(Industries::Slots);
}

void WalkRegions(Walker& w)
{
    w.References(w.B(Regions::CargoCount), Need::Required);
    // This list has no count: a first byte of 0xFF ends it, so no header in it can begin with that
    // value. The skip below consumes the terminator.
    while (w.Ok() && w.Peek() != ListEnd)
        w.References(1);  // loaded along if the game has them, never needed
    w.Skip(1);
}

// A class without a case has nothing more to walk, so its walk is complete once its string tables
// are read.
void WalkVariablePart(int objectClass, Walker& w)
{
    switch (objectClass) {
    case C::ExhaustFx: WalkExhaustFx(w); break;
    case C::Ground: WalkGround(w); break;
    case C::Signal: w.References(w.B(Signals::TrackCount)); break;
    case C::Bridge: WalkBridges(w); break;
    case C::TrainStation: w.References(w.B(TrainStations::TrackCount)); break;
    case C::Track: WalkTracks(w); break;
    case C::RoadStation: WalkRoadStations(w); break;
    case C::Road: WalkRoads(w); break;
    case C::Vehicle: WalkVehicles(w); break;
    case C::Building: WalkBuildings(w); break;
    case C::Industry: WalkIndustries(w); break;
    case C::Region: WalkRegions(w); break;
    default: break;  // no references
    }
}

}  // namespace

ObjDataBlock::ObjDataBlock(wxInputStream& in, int objectClass, int fixedSize, int stringTables) : Block(in)
{
    Walk(objectClass, fixedSize, stringTables);
}

ObjDataBlock::ObjDataBlock(wxInputStream& in, Encoding written, int objectClass, int fixedSize, int stringTables)
    : Block(in, written)
{
    Walk(objectClass, fixedSize, stringTables);
}

// Takes bytes that are already decoded, so Block has nothing to decompress. As in the other
// constructors, the base must be built before Walk reads from it.
ObjDataBlock::ObjDataBlock(std::vector<uint8_t> data, int objectClass, int fixedSize, int stringTables)
    : Block(CompressionType::Uncompressed, std::move(data))
{
    Walk(objectClass, fixedSize, stringTables);
}

void ObjDataBlock::Walk(int objectClass, int fixedSize, int stringTables)
{
    // Without decoded data, or with a negative size or count that would turn huge as size_t,
    // nothing is walked and no strings or references are collected.
    if (!IsOk() || fixedSize < 0 || stringTables < 0)
        return;
    Walker w(*this, size_t(fixedSize), m_references);
    for (int table = 0; table < stringTables && w.Ok(); ++table) {
        // Added before its first string is read, so an empty table keeps its place and later
        // tables keep their index.
        m_strings.emplace_back();
        while (w.Ok()) {
            // A table is a run of language byte and zero-ended string up to 0xFF: 00 48 69 00 FF
            // holds the one string "Hi". The language byte itself is not kept.
            const uint8_t language = w.Peek();
            w.Skip(1);
            if (!w.Ok() || language == ListEnd)
                break;
            const wxString text = ReadCString(w.Position());
            // Counting characters as bytes requires BytesToString to give one character per byte.
            // An unended string reaches the end of the data, so the 1 makes the skip fail; its
            // text is still added.
            w.Skip(text.length() + 1);  // a string without its zero byte ends the data
            m_strings.back().Add(text);
        }
    }
    if (w.Ok())
        WalkVariablePart(objectClass, w);
    m_complete = w.Ok();
    // Set for a failed walk too, so it marks the end of the references only when m_complete is
    // true.
    m_walkEnd = w.Position();
    m_depends.reserve(m_references.size());
    for (const ObjectReference& reference : m_references)
        m_depends.Add(reference.name);
}

wxString ObjDataBlock::ReadCString(size_t offset) const
{
    if (offset >= m_data.size())
        return wxString();
    const uint8_t* begin = m_data.data() + offset;
    // Without a zero byte the search stops at the end of the data and the string is whatever was
    // left.
    const uint8_t* end = std::find(begin, m_data.data() + m_data.size(), uint8_t(0));
    return BytesToString(begin, size_t(end - begin));
}

// Little-endian, built from the highest byte down: 34 12 gives 0x12, then 0x1234. Bytes that do
// not all lie inside the data give 0, which a caller cannot tell from a stored 0.
uint32_t ObjDataBlock::ReadUnsigned(size_t offset, int width) const
{
    const size_t n = size_t(std::clamp(width, 0, 4));
    const uint8_t* bytes = ReaderAt(m_data, offset).Bytes(n);
    uint32_t value = 0;
    for (size_t i = n; bytes && i > 0; --i)
        value = value << 8 | bytes[i - 1];
    return value;
}

int32_t ObjDataBlock::ReadSigned(size_t offset, int width) const
{
    // At least 1 here, unlike in ReadUnsigned, because a width of 0 would shift by -1 bits below.
    width = std::clamp(width, 1, 4);
    const uint32_t value = ReadUnsigned(offset, width);
    const unsigned bits = 8 * unsigned(width);
    // The byte 0xFF has its top bit set and becomes 255 - 256 = -1. The sum is done in 64 bits so
    // that no shift or difference overflows.
    if (bits < 32 && (value >> (bits - 1)) & 1u)
        return int32_t(int64_t(value) - (int64_t(1) << bits));
    return int32_t(value);
}

// Returns a length, not a position. A count of 0 or more gives the size outright; a negative one
// gives the size of the terminator in bytes, -1 for a byte 0xFF and -2 for a word 0xFFFF.
size_t ObjDataBlock::SkipTable(size_t offset, size_t entrySize, int count) const
{
    if (count >= 0)
        return entrySize * size_t(count);
    const size_t terminator = size_t(-int64_t(count));
    const size_t size = m_data.size();
    size_t entries = 0;
    // The first test keeps the subtraction from wrapping, and the second makes sure a whole
    // terminator still fits before it is read.
    for (size_t at = offset; at <= size && size - at >= terminator; at += entrySize, ++entries) {
        if (ReadSigned(at, int(terminator)) == -1)
            return terminator + entrySize * entries;
        // Entries of no size would test the same place forever.
        if (entrySize == 0)
            break;
    }
    // One more than what is left: from offset 90 of 100 bytes this is 11, which no skip can pass.
    return offset <= size ? size - offset + 1 : 1;  // no terminator before the end
}
