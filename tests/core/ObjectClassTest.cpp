#include <gtest/gtest.h>

#include "format/Block.h"
#include "objects/ObjectClass.h"
#include "support/ChunkEncoders.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"

TEST(ObjectClassTable, EveryRowAsTheGameHasIt)
{
    struct Row { const char* name; int capacity, firstSlot, fixedSize, stringTables; };
    const Row rows[ObjectClassCount] = {
        {"Interfaces", 1, 0, 24, 1},        {"Sounds", 128, 1, 12, 1},          {"Currencies", 1, 129, 12, 3},
        {"Exhaust FX", 32, 130, 40, 1},     {"Cliff faces", 8, 162, 6, 1},      {"Water", 1, 170, 14, 1},
        {"Ground", 32, 171, 30, 1},         {"Town names", 1, 203, 26, 1},      {"Cargo types", 32, 204, 31, 4},
        {"Fences", 32, 236, 10, 1},         {"Signals", 16, 268, 30, 2},        {"Crossings", 4, 284, 18, 1},
        {"Street lights", 1, 288, 12, 1},   {"Tunnels", 16, 289, 6, 1},         {"Bridges", 8, 305, 44, 1},
        {"Train stations", 16, 313, 174, 1}, {"Track mods", 8, 329, 18, 1},     {"Tracks", 8, 337, 54, 1},
        {"Road stations", 16, 345, 110, 1}, {"Road mods", 4, 361, 18, 1},       {"Roads", 8, 365, 48, 1},
        {"Airports", 8, 373, 186, 1},       {"Docks", 8, 381, 40, 1},           {"Vehicles", 224, 389, 350, 1},
        {"Trees", 64, 613, 76, 1},          {"Snow", 1, 677, 6, 1},             {"Climates", 1, 678, 10, 1},
        {"Shapes", 1, 679, 14, 1},          {"Buildings", 128, 680, 190, 1},    {"Scaffolding", 1, 808, 18, 1},
        {"Industries", 16, 809, 244, 8},    {"Regions", 1, 825, 18, 1},         {"Companies", 32, 826, 56, 2},
        {"Texts", 1, 858, 6, 2},
    };
    for (int c = 0; c < ObjectClassCount; ++c) {
        SCOPED_TRACE(c);
        const Row& row = rows[c];
        EXPECT_EQ(ObjectClassName(c), row.name);
        EXPECT_EQ(ObjectClassCapacity(c), row.capacity);
        EXPECT_EQ(ObjectClassFirstSlot(c), row.firstSlot);
        EXPECT_EQ(ObjectClassFirstSlot(c) + ObjectClassCapacity(c), ObjectClassFirstSlot(c + 1));
        EXPECT_EQ(ObjectClassFixedSize(c), row.fixedSize);
        EXPECT_EQ(ObjectClassStringTables(c), row.stringTables);
    }
    EXPECT_EQ(ObjectTableSize, 859);
    EXPECT_EQ(ObjectClassFirstSlot(ObjectClassCount), 859);
}

TEST(ObjectClassTable, OutsideTheTable)
{
    for (int c : {-1, 34, 63, 127}) {
        SCOPED_TRACE(c);
        EXPECT_FALSE(IsObjectClass(c));
        EXPECT_EQ(ObjectClassName(c), "");
        EXPECT_EQ(ObjectClassCapacity(c), 0);
        EXPECT_EQ(ObjectClassFixedSize(c), 0);
        EXPECT_EQ(ObjectClassStringTables(c), 0);
    }
    EXPECT_EQ(ObjectClassFirstSlot(-1), 0);
    EXPECT_EQ(ObjectClassFirstSlot(35), ObjectTableSize);
}

TEST(ObjectHeader, ClassComesFromTheLowSixBits)
{
    struct Case { uint8_t byte0; int objectClass; ObjectOrigin origin; };
    const Case cases[] = {
        {0x17, 23, ObjectOrigin::Custom},    {0x57, 23, ObjectOrigin::Defined},
        {0x97, 23, ObjectOrigin::Game},      {0xD7, 23, ObjectOrigin::Community},
        {0xC0, 0, ObjectOrigin::Community},  {0xE1, 33, ObjectOrigin::Community},
        {0xE2, 34, ObjectOrigin::Community}, {0xFF, 63, ObjectOrigin::Community},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.byte0));
        uint8_t header[ObjectHeaderSize] = {c.byte0};
        EXPECT_EQ(HeaderClass(header), c.objectClass);
        EXPECT_EQ(HeaderOrigin(header), c.origin);
    }
}

TEST(ObjectHeader, WriteObjectHeaderLayout)
{
    uint8_t header[ObjectHeaderSize];
    std::fill(std::begin(header), std::end(header), 0xAA);
    WriteObjectHeader(header, 5, "WATER1");
    const Bytes expected = {0x85, 0, 0, 0, 'W', 'A', 'T', 'E', 'R', '1', ' ', ' ', 0, 0, 0, 0};
    EXPECT_EQ(Bytes(header, header + ObjectHeaderSize), expected);

    WriteObjectHeader(header, 32, "LONGERTHAN8");  // cut at eight characters
    EXPECT_EQ(Bytes(header, header + ObjectHeaderSize),
              Bytes({0xA0, 0, 0, 0, 'L', 'O', 'N', 'G', 'E', 'R', 'T', 'H', 0, 0, 0, 0}));

    WriteEmptyHeader(header);
    EXPECT_EQ(Bytes(header, header + ObjectHeaderSize), Bytes(ObjectHeaderSize, 0xFF));
    EXPECT_EQ(HeaderClass(header), 63);
}

// How a header's name reads from a chunk, as the object table and references read it.
TEST(ObjectHeader, NameFieldReadsWithReadString)
{
    struct Case { const char* why; Bytes field; const char* name; };
    const Case cases[] = {
        {"empty header", Bytes(8, 0xFF), ""},
        {"padded", {'A', 'B', 'C', ' ', ' ', ' ', ' ', ' '}, "ABC"},
        {"zero in fourth place", {'A', 'B', 'C', 0, 'D', 'E', 'F', 'G'}, "ABC"},
        {"eight letters", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}, "ABCDEFGH"},
        {"leading spaces stay", {' ', ' ', 'A', 'B', ' ', ' ', ' ', ' '}, "  AB"},
        {"only spaces", Bytes(8, ' '), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Bytes header = {0x97, 0, 0, 0};
        Append(header, c.field);
        Append(header, {0, 0, 0, 0});
        const Block block(CompressionType::Uncompressed, header);
        EXPECT_EQ(block.ReadString(HeaderNameOffset, HeaderNameSize), c.name);
    }
}

TEST(ObjectNames, CaseRulesTouchOnlyAsciiLetters)
{
    const wxString accented = wxString::FromUTF8("\xC3\xA9\xC3\xA0");  // é à
    EXPECT_EQ(UpperCase("abc.dat-xyz_09"), "ABC.DAT-XYZ_09");
    EXPECT_EQ(UpperCase(accented), accented);
    EXPECT_EQ(UpperCase("[`{@"), "[`{@");  // the neighbours of the letters stay

    struct Case { const char* a; const char* b; bool equal; };
    const Case cases[] = {
        {"QX42", "qx42", true}, {"abc", "ABC", true}, {"ABC", "ABD", false},
        {"ABC", "ABC ", false}, {"[", "{", false},    {"@", "`", false}, {"", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(EqualsNoCase(c.a, c.b), c.equal);
    }
    EXPECT_FALSE(EqualsNoCase(accented, wxString::FromUTF8("\xC3\x89\xC3\x80")));  // É À
}

// The core folds the data before it rotates; the rule is one step a byte.
TEST(ObjectChecksum, FoldedSumMatchesTheStepByStepRule)
{
    const Bytes header = ObjectHeaderBytes(0xD7, "OGHGE44", 0x12345678);
    for (size_t size : {0, 1, 2, 31, 32, 33, 63, 64, 65, 100, 4099}) {
        SCOPED_TRACE(size);
        Bytes data(size);
        uint32_t state = uint32_t(size) * 2654435761u;
        for (uint8_t& b : data) {
            state = state * 1664525u + 1013904223u;
            b = uint8_t(state >> 24);
        }
        EXPECT_EQ(ObjectDataChecksum(header.data(), data.data(), data.size()), ObjectChecksum(header.data(), data));
    }
}
