#include "objects/ObjectClass.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

struct ClassRow {
    const char* name;
    int capacity;
    int fixedSize;
    int stringTables;
};

// The game's classes in number order; the slot ranges follow from the capacities.
constexpr ClassRow ClassTable[ObjectClassCount] = {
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

constexpr std::array<int, ObjectClassCount + 1> MakeFirstSlots()
{
    std::array<int, ObjectClassCount + 1> first = {};
    for (int c = 0; c < ObjectClassCount; ++c)
        first[size_t(c) + 1] = first[size_t(c)] + ClassTable[c].capacity;
    return first;
}

constexpr std::array<int, ObjectClassCount + 1> FirstSlots = MakeFirstSlots();
static_assert(FirstSlots[ObjectClassCount] == ObjectTableSize, "the class ranges must fill the object table");

constexpr uint8_t ClassMask = 0x3F;
constexpr uint8_t WrittenOrigin = 0x80;  // the game's own objects

wxUniChar UpperChar(wxUniChar c)
{
    return c >= 'a' && c <= 'z' ? wxUniChar(c.GetValue() - 'a' + 'A') : c;
}

}  // namespace

wxString ObjectClassName(int c)
{
    return IsObjectClass(c) ? wxString(ClassTable[c].name) : wxString();
}

int ObjectClassCapacity(int c)
{
    return IsObjectClass(c) ? ClassTable[c].capacity : 0;
}

int ObjectClassFixedSize(int c)
{
    return IsObjectClass(c) ? ClassTable[c].fixedSize : 0;
}

int ObjectClassStringTables(int c)
{
    return IsObjectClass(c) ? ClassTable[c].stringTables : 0;
}

int ObjectClassFirstSlot(int c)
{
    if (c < 0)
        return 0;
    if (c > ObjectClassCount)
        return ObjectTableSize;
    return FirstSlots[size_t(c)];
}

int HeaderClass(const uint8_t* header)
{
    return header[0] & ClassMask;
}

ObjectOrigin HeaderOrigin(const uint8_t* header)
{
    return ObjectOrigin(header[0] >> 6);
}

namespace {

constexpr uint32_t ChecksumSeed = 0xF369A75B;
constexpr unsigned ChecksumRotation = 11;
constexpr size_t ChecksumLanes = 32;  // 32 steps rotate by a multiple of 32 bits: none

uint32_t RotateLeft(uint32_t v, unsigned bits)
{
    bits %= 32;
    return bits ? v << bits | v >> (32 - bits) : v;
}

}  // namespace

// Each step is c = rotl(c ^ v, 11). Rotation spreads over XOR, so of n bytes
// byte i ends up rotated by 11 * (n - i) bits, which repeats every 32 bytes:
// the data folds into 32 lanes by plain XOR (a loop the compiler vectorises),
// and each lane is rotated once. Real objects reach hundreds of KB.
uint32_t ObjectDataChecksum(const uint8_t* header, const uint8_t* data, size_t size)
{
    uint32_t c = ChecksumSeed;
    auto step = [&c](uint8_t v) { c = RotateLeft(c ^ v, ChecksumRotation); };
    step(header[0]);
    for (size_t i = HeaderNameOffset; i < HeaderNameOffset + HeaderNameSize; ++i)
        step(header[i]);

    uint8_t lanes[ChecksumLanes] = {};
    size_t i = 0;
    for (; i + ChecksumLanes <= size; i += ChecksumLanes)
        for (size_t lane = 0; lane < ChecksumLanes; ++lane)
            lanes[lane] ^= data[i + lane];
    for (size_t lane = 0; i < size; ++i, ++lane)
        lanes[lane] ^= data[i];

    c = RotateLeft(c, unsigned(ChecksumRotation * (size % ChecksumLanes)));
    for (size_t lane = 0; lane < ChecksumLanes; ++lane) {
        const size_t distance = (size - lane) % ChecksumLanes;  // n - i for every i of the lane
        c ^= RotateLeft(lanes[lane], unsigned(ChecksumRotation * distance));
    }
    return c;
}

void WriteObjectHeader(uint8_t* dest, int objectClass, const wxString& headerName)
{
    std::memset(dest, 0, ObjectHeaderSize);
    dest[0] = uint8_t(objectClass | WrittenOrigin);
    std::memset(dest + HeaderNameOffset, ' ', HeaderNameSize);
    const size_t length = std::min(headerName.length(), HeaderNameSize);
    for (size_t i = 0; i < length; ++i)
        dest[HeaderNameOffset + i] = uint8_t(headerName[i].GetValue());
}

void WriteEmptyHeader(uint8_t* dest)
{
    std::memset(dest, 0xFF, ObjectHeaderSize);
}

wxString UpperCase(const wxString& text)
{
    wxString upper;
    upper.reserve(text.length());
    for (wxUniChar c : text)
        upper += UpperChar(c);
    return upper;
}

bool EqualsNoCase(const wxString& a, const wxString& b)
{
    if (a.length() != b.length())
        return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (UpperChar(*i) != UpperChar(*j))
            return false;
    }
    return true;
}
