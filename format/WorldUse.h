#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "objects/ObjectClass.h"

class Block;
class GameDataBlock;
class ObjDataListBlock;
class ObjectCatalogue;

// What in a saved world refers to an object. The game looks an id up in its
// class's slots whenever it draws or updates the thing, and crashes when the
// slot is empty, so each of these keeps its object in the save.
enum class UseKind {
    GroundTiles,
    SnowTiles,
    TrackPieces,
    Bridges,
    TrackExtras,
    StationTiles,
    Signals,
    BuildingTiles,
    TilesUnderConstruction,
    Trees,
    Fences,
    RoadPieces,
    Crossings,
    StreetLights,
    RoadExtras,
    VehicleBodies,
    Industries,
    Companies,
    Map,
};
constexpr size_t UseKindCount = size_t(UseKind::Map) + 1;

// "track pieces", or "track piece" for one.
wxString UseKindNoun(UseKind kind, uint64_t count);
// Whether the kind is a tile element's.
bool IsTileUse(UseKind kind);

// How often each kind of thing refers to one object id.
struct ObjectUse {
    std::array<uint64_t, UseKindCount> counts{};

    uint64_t Of(UseKind kind) const { return counts[size_t(kind)]; }
    // Tile elements, each counted once however often it names the object.
    uint64_t Tiles() const;
    bool Any() const;
    // "3,851 track pieces, 12 bridges"; empty when nothing uses it.
    wxString Describe() const;
};

// A reference of the world to an id whose slot holds no object.
struct DanglingReference {
    int objectClass;
    int id;
    UseKind source;
    uint64_t count;
};

// What a saved world uses, worked out once when the save is read: the tile
// elements (when the map is loaded), the vehicles, the industries and the
// companies, each counted against the class and id it names. Ids are slot
// positions within a class's range, so the counts are kept by slot.
class WorldUse {
public:
    WorldUse() = default;

    // table gives the carried objects as read; the catalogue gives the track
    // and road data that tell which extras a tile's bits name. Chunks that are
    // missing or too short contribute nothing.
    static WorldUse Analyse(const ObjDataListBlock& table, const GameDataBlock* state, const Block* tiles,
                            const ObjectCatalogue& catalogue);

    // The use of the object in a slot; nothing for slots beyond the table.
    const ObjectUse& ForSlot(size_t slot) const;
    // Whether Analyse read the whole world: the game state, and the tiles
    // when a map is loaded. Until then nothing counts as in use, which only
    // means that nothing is known.
    bool IsWorkedOut() const { return m_workedOut; }
    bool IsMapLoaded() const { return m_mapLoaded; }
    // Ids past their class's slots: nothing can ever stand there.
    const std::map<std::pair<int, int>, ObjectUse>& GetBeyondRange() const { return m_beyondRange; }

    // The references to slots that hold no object in table, and to ids past
    // their class's range, in class and id order.
    std::vector<DanglingReference> FindDangling(const ObjDataListBlock& table) const;

private:
    // Called for every reference of every tile element: the slot's place
    // comes from a table, and only ids past the range go to the map.
    static constexpr std::array<int, ObjectClassCount + 1> FirstSlots = [] {
        std::array<int, ObjectClassCount + 1> first{};
        for (int c = 0; c <= ObjectClassCount; ++c)
            first[size_t(c)] = ObjectClassFirstSlot(c);
        return first;
    }();
    void Add(int objectClass, unsigned id, UseKind kind, uint64_t count = 1)
    {
        const int first = FirstSlots[size_t(objectClass)];
        if (int(id) < FirstSlots[size_t(objectClass) + 1] - first)
            m_bySlot[size_t(first) + id].counts[size_t(kind)] += count;
        else
            AddBeyondRange(objectClass, id, kind, count);
    }
    void AddBeyondRange(int objectClass, unsigned id, UseKind kind, uint64_t count);

    std::vector<ObjectUse> m_bySlot;
    std::map<std::pair<int, int>, ObjectUse> m_beyondRange;
    bool m_mapLoaded = false;
    bool m_workedOut = false;

    friend class WorldScan;
};

// 3851 -> "3,851".
wxString GroupedNumber(uint64_t n);
