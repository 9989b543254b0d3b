/*
 * Pins the object class table, the sixteen-byte object header, the case rules for names and the
 * data checksum to values written out by hand or worked out a second way. The table tests look up
 * names, capacities and sizes by class, then sum the slot ranges from the capacities, then try
 * numbers outside the table. The header tests go from the first byte through the written layout to
 * reading the name back through a Block. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

#include "format/Block.h"
#include "objects/ObjectClass.h"
#include "support/ChunkEncoders.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"

// The game's facts for each class, found by its named constant: a row out of
// place in the table or a constant that names the wrong class shows here.
TEST(ObjectClassTable, NamedClassesHaveTheGamesFacts)
{
    namespace C = ObjectClasses;
    // The three counts are plain ints in a fixed order, so two of them swapped in a row would
    // still compile and only fail when the test runs.
    struct Row { int objectClass; const char* name; int capacity, fixedSize, stringTables; };
    const Row rows[] = {
        {C::Interface, "Interfaces", 1, 24, 1},        {C::Sound, "Sounds", 128, 12, 1},
        {C::Currency, "Currencies", 1, 12, 3},         {C::ExhaustFx, "Exhaust FX", 32, 40, 1},
        {C::CliffFace, "Cliff faces", 8, 6, 1},        {C::Water, "Water", 1, 14, 1},
        {C::Ground, "Ground", 32, 30, 1},              {C::TownNames, "Town names", 1, 26, 1},
        {C::Cargo, "Cargo types", 32, 31, 4},          {C::Fence, "Fences", 32, 10, 1},
        {C::Signal, "Signals", 16, 30, 2},             {C::Crossing, "Crossings", 4, 18, 1},
        {C::StreetLight, "Street lights", 1, 12, 1},   {C::Tunnel, "Tunnels", 16, 6, 1},
        {C::Bridge, "Bridges", 8, 44, 1},              {C::TrainStation, "Train stations", 16, 174, 1},
        {C::TrackMod, "Track mods", 8, 18, 1},         {C::Track, "Tracks", 8, 54, 1},
        {C::RoadStation, "Road stations", 16, 110, 1}, {C::RoadMod, "Road mods", 4, 18, 1},
        {C::Road, "Roads", 8, 48, 1},                  {C::Airport, "Airports", 8, 186, 1},
        {C::Dock, "Docks", 8, 40, 1},                  {C::Vehicle, "Vehicles", 224, 350, 1},
        {C::Tree, "Trees", 64, 76, 1},                 {C::Snow, "Snow", 1, 6, 1},
        {C::Climate, "Climates", 1, 10, 1},            {C::HillShapes, "Shapes", 1, 14, 1},
        {C::Building, "Buildings", 128, 190, 1},       {C::Scaffolding, "Scaffolding", 1, 18, 1},
        {C::Industry, "Industries", 16, 244, 8},       {C::Region, "Regions", 1, 18, 1},
        {C::Competitor, "Companies", 32, 56, 2},       {C::Text, "Texts", 1, 6, 2},
    };
    static_assert(std::size(rows) == ObjectClassCount, "one row a class");
    // There are as many rows as classes, so when no number comes twice and all are valid, the rows
    // cover the whole table.
    std::set<int> seen;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(seen.insert(row.objectClass).second) << "two constants name one class";
        EXPECT_EQ(ObjectClassName(row.objectClass), row.name);
        EXPECT_EQ(ObjectClassCapacity(row.objectClass), row.capacity);
        EXPECT_EQ(ObjectClassFixedSize(row.objectClass), row.fixedSize);
        EXPECT_EQ(ObjectClassStringTables(row.objectClass), row.stringTables);
    }
    EXPECT_EQ(VehicleClass, C::Vehicle);
}

// The classes' ranges lie one after another in class order, each as wide as
// the class's capacity, and fill the game's 859 slots.
TEST(ObjectClassTable, SlotRangesFollowFromTheCapacities)
{
    // Sum of the capacities before class c, which its first slot has to equal: capacities of 1,
    // 128 and 1 in a row give first slots 0, 1 and 129.
    int capacities = 0;
    for (int c = 0; c < ObjectClassCount; ++c) {
        SCOPED_TRACE(c);
        EXPECT_GT(ObjectClassCapacity(c), 0);
        EXPECT_EQ(ObjectClassFirstSlot(c), capacities);
        capacities += ObjectClassCapacity(c);
    }
    EXPECT_EQ(capacities, 859);
    EXPECT_EQ(ObjectTableSize, 859);
    // One past the last class is a valid argument and gives the end of the table. The loop below
    // needs this, as it ends the last class's range at the first slot of c + 1.
    EXPECT_EQ(ObjectClassFirstSlot(ObjectClassCount), ObjectTableSize);
    // Where saved games keep their vehicles and their companies.
    EXPECT_EQ(ObjectClassFirstSlot(ObjectClasses::Vehicle), 389);
    EXPECT_EQ(ObjectClassFirstSlot(ObjectClasses::Competitor), 826);

    // Every slot belongs to exactly one class's range.
    std::vector<int> owners(size_t(ObjectTableSize), 0);
    // A slot in no range stays 0 and a slot in two becomes 2, so either lowers the count of ones.
    // The at call throws if a range runs past the table.
    for (int c = 0; c < ObjectClassCount; ++c)
        for (int slot = ObjectClassFirstSlot(c); slot < ObjectClassFirstSlot(c + 1); ++slot)
            ++owners.at(size_t(slot));
    EXPECT_EQ(std::count(owners.begin(), owners.end(), 1), ObjectTableSize);
}

TEST(ObjectClassTable, OutsideTheTable)
{
    // The classes are 0 to 33, so 34 is the first number past them, and 63 is the largest that the
    // six class bits of a header can hold. Such numbers can come out of a header, so the lookups
    // answer them with empty values.
    for (int c : {-1, 34, 63, 127}) {
        SCOPED_TRACE(c);
        EXPECT_FALSE(IsObjectClass(c));
        EXPECT_EQ(ObjectClassName(c), "");
        EXPECT_EQ(ObjectClassCapacity(c), 0);
        EXPECT_EQ(ObjectClassFixedSize(c), 0);
        EXPECT_EQ(ObjectClassStringTables(c), 0);
    }
    // First slots are clamped to the table: 0 below it and its size above it, so a range taken
    // between two neighbours out there is empty.
    EXPECT_EQ(ObjectClassFirstSlot(-1), 0);
    EXPECT_EQ(ObjectClassFirstSlot(35), ObjectTableSize);
}

// The top two bits give the origin: 0x17, 0x57, 0x97 and 0xD7 all hold 23 in the low six and
// differ only above them. 0xE2 and 0xFF yield 34 and 63 unchanged although no such class exists,
// so a caller has to ask IsObjectClass before it relies on the number.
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
    // No expected byte is 0xAA, so a byte that WriteObjectHeader leaves alone shows in the
    // comparison.
    std::fill(std::begin(header), std::end(header), 0xAA);
    WriteObjectHeader(header, 5, "WATER1");
    // 0x85 is 0x80, the bits of the Game origin, with class 5 below them. The name is padded with
    // spaces to eight bytes, and the last four bytes are zero.
    const Bytes expected = {0x85, 0, 0, 0, 'W', 'A', 'T', 'E', 'R', '1', ' ', ' ', 0, 0, 0, 0};
    EXPECT_EQ(Bytes(header, header + ObjectHeaderSize), expected);

    WriteObjectHeader(header, 32, "LONGERTHAN8");  // cut at eight characters
    EXPECT_EQ(Bytes(header, header + ObjectHeaderSize),
              Bytes({0xA0, 0, 0, 0, 'L', 'O', 'N', 'G', 'E', 'R', 'T', 'H', 0, 0, 0, 0}));

    WriteEmptyHeader(header);
    EXPECT_EQ(Bytes(header, header + ObjectHeaderSize), Bytes(ObjectHeaderSize, 0xFF));
    // 0xFF & 0x3F is 63, which is no class, so an empty header cannot pass for an object of class
    // 0.
    EXPECT_EQ(HeaderClass(header), 63);
}

// How a header's name reads from a chunk, as the object table and references read it.
TEST(ObjectHeader, NameFieldReadsWithReadString)
{
    struct Case { const char* why; Bytes field; const char* name; };
    // A zero ends the name early and spaces at its end drop off, while a full eight letters need
    // no end mark because the field's width stops the read.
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
    // The bracket and the brace are 0x5B and 0x7B, the at sign and the backquote 0x40 and 0x60.
    // Each pair differs by the same 0x20 as a capital and its small letter, so a comparison that
    // dropped that bit without asking for a letter would call them equal.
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
    // Besides empty data, the sizes lie just below, on and just above 32 and 64, and 4099 is 128 *
    // 32 + 3, a long run with a remainder.
    for (size_t size : {0u, 1u, 2u, 31u, 32u, 33u, 63u, 64u, 65u, 100u, 4099u}) {
        SCOPED_TRACE(size);
        Bytes data(size);
        // The size seeds the generator, so a failing size gets the same bytes on the next run.
        // Unsigned arithmetic wraps by definition, and the top byte is taken because the low bits
        // of such a generator repeat quickly.
        uint32_t state = uint32_t(size) * 2654435761u;
        for (uint8_t& b : data) {
            state = state * 1664525u + 1013904223u;
            b = uint8_t(state >> 24);
        }
        EXPECT_EQ(ObjectDataChecksum(header.data(), data.data(), data.size()), ObjectChecksum(header.data(), data));
    }
}
