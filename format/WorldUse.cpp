/*
 * Counts how often a saved world names each object slot, and lists the names that lead to no
 * carried object. WorldUse::Analyse builds a WorldScan, whose constructor first works out the
 * extras of tracks and roads, then hands it the tiles when the map flag is set, and the entities,
 * industries and companies in any case. What the scan finds goes through WorldUse::Add, which
 * counts by slot, or in an ordered map when the id is past its class's range. Add indexes m_bySlot
 * unchecked, so the vector has to be sized before the scan runs. FindDangling later holds these
 * counts against a table.
 */
#include "format/WorldUse.h"

#include <algorithm>

#include "format/Block.h"
#include "format/ByteReader.h"
#include "format/GameDataBlock.h"
#include "format/ObjDataListBlock.h"
#include "objects/ObjectCatalogue.h"
#include "objects/ObjectClass.h"

namespace {

namespace C = ObjectClasses;

struct KindWords {
    const char* one;
    const char* many;
    bool tile;
};

// The rows stand in the order of UseKind, whose value is the index. A kind added in the middle of
// the enum needs its row at the same place, and a missing row would still compile, leaving null
// words at the end.
constexpr KindWords Words[UseKindCount] = {
    {"ground tile", "ground tiles", true},
    {"snowy tile", "snowy tiles", true},
    {"track piece", "track pieces", true},
    {"bridge", "bridges", true},
    {"track piece with extras", "track pieces with extras", true},
    {"station tile", "station tiles", true},
    {"signal", "signals", true},
    {"building tile", "building tiles", true},
    {"tile under construction", "tiles under construction", true},
    {"tree", "trees", true},
    {"fence", "fences", true},
    {"road piece", "road pieces", true},
    {"level crossing", "level crossings", true},
    {"street light", "street lights", true},
    {"road piece with extras", "road pieces with extras", true},
    {"vehicle body", "vehicle bodies", false},
    {"industry", "industries", false},
    {"company", "companies", false},
    {"the map", "the map", false},
};

// Tile elements: 8 bytes each; the fields the scan reads.
constexpr size_t TileSize = 8;
constexpr uint8_t EmptyHeight = 0xFF;
// Bits 2 to 5 of byte 0, shifted down by two, give the TileType. A first byte of 0x90 gives 0x10
// >> 2 = 4, a building, and its top bit is BuiltFlag.
constexpr uint8_t TypeMask = 0x3C;
constexpr uint8_t BuiltFlag = 0x80;   // byte 0 of buildings and industry tiles
constexpr uint8_t BridgeFlag = 0x80;  // byte 4 of track and road pieces
constexpr uint8_t CrossingFlag = 0x20;
enum TileType { Surface = 0, Track, Station, Signal, Building, Tree, Wall, Road, IndustryTile };
// Indexed by the top three bits of a station's byte 5. Those can reach 7, so Tile checks the index
// before it looks here.
constexpr int StationClasses[] = {C::TrainStation, C::RoadStation, C::Airport, C::Dock};
constexpr uint16_t AnyRoadType = 0x0008;

// The game state: whether a map is loaded, and the tables of things that name objects.
constexpr size_t MapFlagsOffset = 0x10;
constexpr uint32_t MapLoaded = 0x1;
constexpr size_t EntityCount = 20000, EntitySize = 0x80;
constexpr uint8_t VehicleEntity = 0, BodySubtypeA = 4, BodySubtypeB = 5;
constexpr size_t EntityObjectOffset = 0x40;
constexpr size_t IndustryCount = 128, IndustrySize = 0x453, IndustryObjectOffset = 0x10;
constexpr uint16_t UnusedIndustry = 0xFFFF;
constexpr size_t CompanyObjectOffset = 0x18;

// The extras a track's or road's tile bits choose from: the ids of the
// carried extras its data names, in its order, unmatched ones left out. When
// the object's data is not at hand, which extra a bit names is unknown.
struct Extras {
    bool known = false;
    bool anyRoadType = false;  // roads of this kind carry no extras
    std::vector<int> ids;
};

}  // namespace

wxString GroupedNumber(uint64_t n)
{
    wxString digits = wxString::Format("%llu", static_cast<unsigned long long>(n));
    // Works from the right, so a comma put in does not shift the places still to come: 1234567
    // becomes 1234,567 at 4, then 1,234,567 at 1. Stopping at 0 keeps 123 from getting a leading
    // comma.
    for (int at = int(digits.length()) - 3; at > 0; at -= 3)
        digits.insert(size_t(at), ",");
    return digits;
}

// Zero takes the plural, as only a count of exactly one is singular.
wxString UseKindNoun(UseKind kind, uint64_t count)
{
    const KindWords& words = Words[size_t(kind)];
    return count == 1 ? words.one : words.many;
}

bool IsTileUse(UseKind kind)
{
    return Words[size_t(kind)].tile;
}

uint64_t ObjectUse::Tiles() const
{
    uint64_t tiles = 0;
    for (size_t k = 0; k < UseKindCount; ++k)
        if (IsTileUse(UseKind(k)))
            tiles += counts[k];
    return tiles;
}

bool ObjectUse::Any() const
{
    return std::any_of(counts.begin(), counts.end(), [](uint64_t n) { return n != 0; });
}

wxString ObjectUse::Describe() const
{
    wxString text;
    for (size_t k = 0; k < UseKindCount; ++k) {
        if (counts[k] == 0)
            continue;
        text << (text.empty() ? "" : ", ");
        // The map is named without a number, so twelve bridges and the map read "12 bridges, the
        // map".
        if (UseKind(k) == UseKind::Map)
            text << UseKindNoun(UseKind::Map, 1);
        else
            text << GroupedNumber(counts[k]) << " " << UseKindNoun(UseKind(k), counts[k]);
    }
    return text;
}

// One pass over the world, adding to a WorldUse.
class WorldScan {
public:
    // The extras are worked out once for each track and road id, so that the tile pass needs just
    // an array lookup instead of a catalogue search per element. The scan keeps references only,
    // so all three arguments have to outlive it.
    WorldScan(WorldUse& use, const ObjDataListBlock& table, const ObjectCatalogue& catalogue)
        : m_use(use), m_table(table), m_catalogue(catalogue)
    {
        for (int id = 0; id < ObjectClassCapacity(C::Track); ++id)
            m_trackExtras[size_t(id)] = ExtrasOf(C::Track, id, C::TrackMod);
        for (int id = 0; id < ObjectClassCapacity(C::Road); ++id)
            m_roadExtras[size_t(id)] = ExtrasOf(C::Road, id, C::RoadMod);
    }

    // A tail shorter than one element is left alone: 20 bytes are read as two elements.
    void Tiles(const std::vector<uint8_t>& data)
    {
        for (size_t at = 0; at + TileSize <= data.size(); at += TileSize)
            Tile(data.data() + at);
    }

    void Entities(const std::vector<uint8_t>& state, size_t offset)
    {
        for (size_t e = 0; e < EntityCount; ++e) {
            const size_t at = offset + e * EntitySize;
            // The first record that does not fit whole ends the pass, so data cut short gives the
            // counts up to there.
            if (at + EntitySize > state.size())
                return;
            const uint8_t* entity = state.data() + at;
            // Of the vehicle entities only the two body subtypes are counted; others are passed
            // over.
            if (entity[0] == VehicleEntity && (entity[1] == BodySubtypeA || entity[1] == BodySubtypeB))
                m_use.Add(C::Vehicle, ReaderAt(state, at + EntityObjectOffset).U16LE(), UseKind::VehicleBodies);
        }
    }

    void Industries(const std::vector<uint8_t>& state, size_t offset)
    {
        for (size_t i = 0; i < IndustryCount; ++i) {
            const size_t at = offset + i * IndustrySize;
            if (at + IndustrySize > state.size())
                return;
            // The first two bytes tell whether the record is in use, while the object id is a
            // single byte further in.
            if (ReaderAt(state, at).U16LE() != UnusedIndustry)
                m_use.Add(C::Industry, state[at + IndustryObjectOffset], UseKind::Industries);
        }
    }

    void Companies(const std::vector<uint8_t>& state, const GameStateLayout& layout)
    {
        for (size_t i = 0; i < GameState::CompanyCount; ++i) {
            const size_t at = GameState::CompaniesOffset + i * layout.companyStride;
            // The id byte is the furthest one read from a company, so it alone has to lie inside
            // the data. The last record may otherwise be cut short.
            if (at + CompanyObjectOffset >= state.size())
                return;
            if (ReaderAt(state, at).U16LE() != 0)
                m_use.Add(C::Competitor, state[at + CompanyObjectOffset], UseKind::Companies);
        }
    }

private:
    void Tile(const uint8_t* b)
    {
        if (b[2] == EmptyHeight)
            return;
        // Different classes never coincide, so an element counts once for an
        // object unless it names the same one twice (both signal sides, two
        // extras bits), which is seen to where it can happen.
        switch ((b[0] & TypeMask) >> 2) {
        case Surface:
            m_use.Add(C::Ground, b[6] & 0x1F, UseKind::GroundTiles);
            // Any non-zero value in the top three bits of byte 4 counts as one use of snow object
            // 0, next to the ground object of the same tile.
            if ((b[4] >> 5) != 0)
                m_use.Add(C::Snow, 0, UseKind::SnowTiles);
            break;
        case Track:
            m_use.Add(C::Track, b[5] >> 4, UseKind::TrackPieces);
            if (b[4] & BridgeFlag)
                m_use.Add(C::Bridge, b[6] >> 5, UseKind::Bridges);
            // The high half of byte 7 holds four extras bits. The remainder keeps the index inside
            // the array for an id beyond the track capacity.
            AddExtras(m_trackExtras[size_t(b[5] >> 4) % m_trackExtras.size()], (b[7] >> 4) & 0xF,
                      C::TrackMod, UseKind::TrackExtras);
            break;
        case Station: {
            // Byte 5 holds the station class in its top three bits and the id in the low five:
            // 0x45 is class index 2, an airport, with id 5.
            const unsigned kind = b[5] >> 5;
            if (kind < std::size(StationClasses))
                m_use.Add(StationClasses[kind], b[5] & 0x1F, UseKind::StationTiles);
            break;
        }
        case Signal:
            if (b[4] & 0x80)
                m_use.Add(C::Signal, b[4] & 0x0F, UseKind::Signals);
            // The second side counts unless the first is present with the same id. Bytes 0x83 and
            // 0x83 count signal 3 once, 0x83 and 0x85 count 3 and 5, and 0x03 and 0x83 count 3
            // once, for the second side.
            if ((b[6] & 0x80) && !((b[4] & 0x80) && (b[4] & 0x0F) == (b[6] & 0x0F)))
                m_use.Add(C::Signal, b[6] & 0x0F, UseKind::Signals);
            break;
        case Building:
            m_use.Add(C::Building, b[4], UseKind::BuildingTiles);
            // An unfinished building uses two objects, its own and scaffolding 0, so both have to
            // stay in the save.
            if (!(b[0] & BuiltFlag))
                m_use.Add(C::Scaffolding, 0, UseKind::TilesUnderConstruction);
            break;
        case Tree:
            m_use.Add(C::Tree, b[4], UseKind::Trees);
            break;
        case Wall:
            m_use.Add(C::Fence, b[4], UseKind::Fences);
            break;
        case Road: {
            const unsigned road = b[5] >> 4;
            m_use.Add(C::Road, road, UseKind::RoadPieces);
            if (b[4] & BridgeFlag)
                m_use.Add(C::Bridge, b[6] >> 5, UseKind::Bridges);
            // The same two bits have two meanings. With byte 5 at 0x2C, road 2, they hold 3:
            // crossing 3 when CrossingFlag is set, otherwise just the presence of a street light,
            // counted against id 0.
            const unsigned crossingOrLight = (b[5] >> 2) & 3;
            if (b[7] & CrossingFlag)
                m_use.Add(C::Crossing, crossingOrLight, UseKind::Crossings);
            else if (crossingOrLight != 0)
                m_use.Add(C::StreetLight, 0, UseKind::StreetLights);
            const Extras& extras = m_roadExtras[road % m_roadExtras.size()];
            // The extras bits are passed over only when the road's data is known and says it
            // carries none. An unknown road still goes on, and AddExtras then counts every carried
            // road extra.
            if (!extras.known || !extras.anyRoadType)
                AddExtras(extras, (b[7] >> 6) & 3, C::RoadMod, UseKind::RoadExtras);
            break;
        }
        // A finished industry tile adds nothing, since the industry's object is counted from its
        // own record in Industries.
        case IndustryTile:
            if (!(b[0] & BuiltFlag))
                m_use.Add(C::Scaffolding, 0, UseKind::TilesUnderConstruction);
            break;
        default:
            break;
        }
    }

    // Bit i names the i-th kept extra; a bit past the list names nothing.
    // Unknown data: every carried extra of the class may be the one.
    void AddExtras(const Extras& extras, unsigned bits, int extraClass, UseKind kind)
    {
        if (bits == 0)
            return;
        // This may count extras the piece does not have, but it never leaves out a carried one
        // that it might.
        if (!extras.known) {
            for (int id : m_table.GetCarriedIds(extraClass))
                m_use.Add(extraClass, unsigned(id), kind);
            return;
        }
        // The ids already counted for this element. Callers pass at most four bits, so eight
        // places are enough.
        std::array<int, 8> named{};
        size_t count = 0;
        // Ends with the list or once no higher bit is set. With ids 3, 7, 3 and bits 0b101, the
        // first bit counts 3, the second is clear, and the third finds 3 already named and adds
        // nothing.
        for (size_t i = 0; i < extras.ids.size() && (bits >> i) != 0; ++i) {
            const int id = extras.ids[i];
            if ((bits & (1u << i)) && std::find(named.begin(), named.begin() + long(count), id) == named.begin() + long(count)) {
                m_use.Add(extraClass, unsigned(id), kind);
                if (count < named.size())
                    named[count++] = id;
            }
        }
    }

    Extras ExtrasOf(int objectClass, int id, int extraClass) const
    {
        Extras extras;
        const int index = ObjectClassFirstSlot(objectClass) + id;  // past the table (or below) names nothing
        // A negative index turns into a huge size_t here, so the single comparison below catches
        // both ends.
        const size_t slot = size_t(index);
        // Each early return leaves known false, which AddExtras takes as "could be any of them",
        // not as "has none".
        if (slot >= m_table.GetSlotCount() || m_table.GetSlotName(slot).empty())
            return extras;
        const ObjDataFile* entry = m_catalogue.FindObject(m_table.GetSlotName(slot));
        if (!entry || entry->GetObjectClass() != objectClass)
            return extras;
        extras.known = true;
        // A negative value means there are no road flags. It has to be ruled out first, because -1
        // has every bit set and would pass the mask.
        extras.anyRoadType = entry->GetRoadFlags() >= 0 && (entry->GetRoadFlags() & AnyRoadType);
        const std::vector<ObjectReference>& references = entry->GetReferences();
        // Only the stretch of references that holds extras is matched. If the second of three has
        // no match, ids holds the first and third, and bit 1 names the third.
        for (size_t r = entry->GetExtrasFirst(); r < entry->GetExtrasFirst() + entry->GetExtrasCount(); ++r) {
            const int match = m_table.FindCarriedByHeader(extraClass, references[r].objectClass,
                                                          references[r].nameBytes.data());
            if (match >= 0)
                extras.ids.push_back(match);
        }
        return extras;
    }

    WorldUse& m_use;
    const ObjDataListBlock& m_table;
    const ObjectCatalogue& m_catalogue;
    std::array<Extras, size_t(ObjectClassCapacity(C::Track))> m_trackExtras;
    std::array<Extras, size_t(ObjectClassCapacity(C::Road))> m_roadExtras;
};

WorldUse WorldUse::Analyse(const ObjDataListBlock& table, const GameDataBlock* state, const Block* tiles,
                           const ObjectCatalogue& catalogue)
{
    WorldUse use;
    // Sized before anything is added, and also before the early return, so that ForSlot gives zero
    // counts when there is no state.
    use.m_bySlot.resize(size_t(ObjectTableSize));
    WorldScan scan(use, table, catalogue);
    if (!state || !state->IsOk())
        return use;
    const std::vector<uint8_t>& data = state->GetData();
    // The game marks the tiles only once a map exists; the region is then in use.
    bool tilesRead = true;
    if (ReaderAt(data, MapFlagsOffset).U32LE() & MapLoaded) {
        use.m_mapLoaded = true;
        use.Add(C::Region, 0, UseKind::Map);
        // A loaded map with unreadable tiles still has its entities, industries and companies
        // counted, but the result is not marked as worked out. Without a loaded map, missing tiles
        // do not matter.
        tilesRead = tiles && tiles->IsOk();
        if (tilesRead)
            scan.Tiles(tiles->GetData());
    }
    scan.Entities(data, state->GetLayout().entitiesOffset);
    scan.Industries(data, state->GetLayout().industriesOffset);
    scan.Companies(data, state->GetLayout());
    use.m_workedOut = tilesRead;
    return use;
}

// The first use of an id creates its entry with all counts at zero. The map sorts by class, then
// id, which FindDangling relies on.
void WorldUse::AddBeyondRange(int objectClass, unsigned id, UseKind kind, uint64_t count)
{
    m_beyondRange[{objectClass, int(id)}].counts[size_t(kind)] += count;
}

// Slots past the end share one static object of zeros, so the reference returned is valid for any
// slot.
const ObjectUse& WorldUse::ForSlot(size_t slot) const
{
    static const ObjectUse none;
    return slot < m_bySlot.size() ? m_bySlot[slot] : none;
}

std::vector<DanglingReference> WorldUse::FindDangling(const ObjDataListBlock& table) const
{
    std::vector<DanglingReference> dangling;
    auto addAll = [&dangling](int objectClass, int id, const ObjectUse& use) {
        // Each kind gets its own entry: an empty slot named by five track pieces and two bridges
        // would give two.
        for (size_t k = 0; k < UseKindCount; ++k)
            if (use.counts[k] != 0)
                dangling.push_back({objectClass, id, UseKind(k), use.counts[k]});
    };
    for (int c = 0; c < ObjectClassCount; ++c) {
        const SlotRange slots = ClassSlots(c, m_bySlot.size());
        for (size_t slot : slots)
            if (m_bySlot[slot].Any() && (slot >= table.GetSlotCount() || !table.IsSlotCarried(slot)))
                addAll(c, int(slot - slots.First()), m_bySlot[slot]);
        // Ids past the range are higher than those in the slots, so adding them after the slots
        // keeps each class in id order. The walk starts at the class's first entry and stops at
        // the next class.
        for (auto it = m_beyondRange.lower_bound({c, 0}); it != m_beyondRange.end() && it->first.first == c; ++it)
            addAll(c, it->first.second, it->second);
    }
    return dangling;
}
