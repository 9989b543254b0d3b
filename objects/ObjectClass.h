#pragma once

#include <cstddef>
#include <cstdint>

#include <wx/string.h>

// The game files every object under one of 34 classes; each class owns a
// consecutive range of slots in a saved game's object table, in class order.
constexpr int ObjectClassCount = 34;
// The game's object tables hold 859 slots: "Companies" owns 32 of them.
constexpr int ObjectTableSize = 859;
// The classes by number, for code that names one.
namespace ObjectClasses {
constexpr int Interface = 0, Sound = 1, Currency = 2, ExhaustFx = 3, CliffFace = 4, Water = 5, Ground = 6,
              TownNames = 7, Cargo = 8, Fence = 9, Signal = 10, Crossing = 11, StreetLight = 12, Tunnel = 13,
              Bridge = 14, TrainStation = 15, TrackMod = 16, Track = 17, RoadStation = 18, RoadMod = 19, Road = 20,
              Airport = 21, Dock = 22, Vehicle = 23, Tree = 24, Snow = 25, Climate = 26, HillShapes = 27,
              Building = 28, Scaffolding = 29, Industry = 30, Region = 31, Competitor = 32, Text = 33;
}

// The class whose objects companies build and the game state flags per company.
constexpr int VehicleClass = ObjectClasses::Vehicle;

constexpr bool IsObjectClass(int c) { return c >= 0 && c < ObjectClassCount; }

namespace ObjectClassTable {

struct Row {
    const char* name;
    int capacity;
    int fixedSize;
    int stringTables;
};

// The game's classes in number order; the slot ranges follow from the capacities.
constexpr Row Rows[ObjectClassCount] = {
    {"Interfaces", 1, 24, 1},       {"Sounds", 128, 12, 1},          {"Currencies", 1, 12, 3},
    {"Exhaust FX", 32, 40, 1},      {"Cliff faces", 8, 6, 1},        {"Water", 1, 14, 1},
    {"Ground", 32, 30, 1},          {"Town names", 1, 26, 1},        {"Cargo types", 32, 31, 4},
    {"Fences", 32, 10, 1},          {"Signals", 16, 30, 2},          {"Crossings", 4, 18, 1},
    {"Street lights", 1, 12, 1},    {"Tunnels", 16, 6, 1},           {"Bridges", 8, 44, 1},
    {"Train stations", 16, 174, 1}, {"Track mods", 8, 18, 1},        {"Tracks", 8, 54, 1},
    {"Road stations", 16, 110, 1},  {"Road mods", 4, 18, 1},         {"Roads", 8, 48, 1},
    {"Airports", 8, 186, 1},        {"Docks", 8, 40, 1},             {"Vehicles", 224, 350, 1},
    {"Trees", 64, 76, 1},           {"Snow", 1, 6, 1},               {"Climates", 1, 10, 1},
    {"Shapes", 1, 14, 1},           {"Buildings", 128, 190, 1},      {"Scaffolding", 1, 18, 1},
    {"Industries", 16, 244, 8},     {"Regions", 1, 18, 1},           {"Companies", 32, 56, 2},
    {"Texts", 1, 6, 2},
};

}  // namespace ObjectClassTable

// The class table, for c from 0 to 33; other values give "", 0.
wxString ObjectClassName(int c);
constexpr int ObjectClassCapacity(int c) { return IsObjectClass(c) ? ObjectClassTable::Rows[c].capacity : 0; }
constexpr int ObjectClassFixedSize(int c) { return IsObjectClass(c) ? ObjectClassTable::Rows[c].fixedSize : 0; }
constexpr int ObjectClassStringTables(int c)
{
    return IsObjectClass(c) ? ObjectClassTable::Rows[c].stringTables : 0;
}
// For c from 0 to 34: ObjectClassFirstSlot(34) is ObjectTableSize, the end of
// the last range. Below 0 gives 0, above 34 gives ObjectTableSize.
constexpr int ObjectClassFirstSlot(int c)
{
    int first = 0;
    for (int k = 0; k < c && k < ObjectClassCount; ++k)
        first += ObjectClassTable::Rows[k].capacity;
    return first;
}
static_assert(ObjectClassFirstSlot(ObjectClassCount) == ObjectTableSize, "the class ranges must fill the object table");

// Consecutive slot numbers, for (size_t slot : range).
class SlotRange {
public:
    class Iterator {
    public:
        constexpr explicit Iterator(size_t slot) : m_slot(slot) {}
        constexpr size_t operator*() const { return m_slot; }
        constexpr Iterator& operator++()
        {
            ++m_slot;
            return *this;
        }
        constexpr bool operator!=(const Iterator& other) const { return m_slot != other.m_slot; }

    private:
        size_t m_slot;
    };

    constexpr SlotRange(size_t first, size_t end) : m_first(first), m_end(end < first ? first : end) {}
    constexpr Iterator begin() const { return Iterator(m_first); }
    constexpr Iterator end() const { return Iterator(m_end); }
    constexpr size_t First() const { return m_first; }
    constexpr size_t size() const { return m_end - m_first; }
    constexpr bool empty() const { return m_end == m_first; }

private:
    size_t m_first;
    size_t m_end;
};

// The slots of a class's range that a table of slotCount slots holds; none
// for a number that is no class. Every loop over a class's slots runs over it.
constexpr SlotRange ClassSlots(int objectClass, size_t slotCount)
{
    if (!IsObjectClass(objectClass))
        return SlotRange(0, 0);
    const size_t first = size_t(ObjectClassFirstSlot(objectClass));
    const size_t end = size_t(ObjectClassFirstSlot(objectClass + 1));
    return SlotRange(first < slotCount ? first : slotCount, end < slotCount ? end : slotCount);
}
// The class whose range holds the slot; ObjectClassCount past the last range.
constexpr int SlotRangeClass(size_t slot)
{
    int objectClass = 0;
    while (objectClass < ObjectClassCount && size_t(ObjectClassFirstSlot(objectClass + 1)) <= slot)
        ++objectClass;
    return objectClass;
}

// The 16-byte object header: flags word (class byte with origin bits, three
// more flag bytes), 8 name bytes padded with spaces, the object's checksum.
constexpr size_t ObjectHeaderSize = 16;
constexpr size_t HeaderNameOffset = 4;
constexpr size_t HeaderNameSize = 8;
constexpr size_t HeaderChecksumOffset = 12;

// Bits 6 and 7 of the class byte record where an object comes from.
enum class ObjectOrigin : uint8_t { Custom = 0, Defined = 1, Game = 2, Community = 3 };

// The class bits of byte 0 (0 to 63); the empty header gives 63, so callers
// check the range with IsObjectClass before using it.
int HeaderClass(const uint8_t* header);
ObjectOrigin HeaderOrigin(const uint8_t* header);

// Whether an installed object's header stands for a slot's, as the game
// matches them when it loads a save: two custom objects only when all 16
// bytes agree (another version of one has another checksum), any other pair
// when class and the 8 name bytes agree, byte for byte.
bool HeadersMatch(const uint8_t* slot, const uint8_t* installed);

// The checksum that bytes 12 to 15 of an object file's header hold: over byte
// 0, the 8 name bytes and the decoded object data. The game refuses an object
// whose file fails it.
uint32_t ObjectDataChecksum(const uint8_t* header, const uint8_t* data, size_t size);

// Byte 0 = class | 0x80, bytes 4 to 11 the name (at most 8 characters) padded
// with spaces, every other byte zero.
void WriteObjectHeader(uint8_t* dest, int objectClass, const wxString& headerName);
// 16 bytes of 0xFF: a slot that holds no object.
void WriteEmptyHeader(uint8_t* dest);

// Object names are single-byte text: upper-casing and case-blind comparison
// touch only the letters a to z and A to Z, never accented letters.
wxString UpperCase(const wxString& text);
bool EqualsNoCase(const wxString& a, const wxString& b);
