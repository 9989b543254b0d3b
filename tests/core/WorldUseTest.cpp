// What a saved world uses, and the locks that keep those objects in the save:
// tile elements of every kind, vehicles, industries and companies; objects
// another carried object requires; the classes the game needs.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "format/GameDataBlock.h"
#include "format/ObjDataListBlock.h"
#include "format/SaveCheck.h"
#include "format/SaveGameFile.h"
#include "format/WorldUse.h"
#include "objects/ObjectCatalogue.h"
#include "format/RequiredObjects.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"
#include "support/SelectionTestAccess.h"
#include "support/TestFiles.h"
#include "support/ToolRunner.h"

namespace {

namespace C = ObjectClasses;

// Turns an id within a class into an index into the whole object table. The id is not checked
// against the class's capacity: one too large lands in the slots of a later class.
size_t Slot(int objectClass, int id)
{
    return size_t(ObjectClassFirstSlot(objectClass) + id);
}

// A tile element of a type, the other bytes as given; b2 (height) 0 unless set.
Bytes Element(int type, std::vector<std::pair<size_t, uint8_t>> bytes)
{
    Bytes element(8, 0);
    // The type sits above the two lowest bits of byte 0. The given bytes are joined with OR and
    // not assigned, so a flag in byte 0 leaves the type alone: a finished building is 4 << 2 =
    // 0x10, joined with 0x80 to 0x90.
    element[0] = uint8_t(type << 2);
    for (const auto& [at, value] : bytes)
        element[at] |= value;
    return element;
}

// Goes into byte 0 beside the type. Without it a building or industry tile counts as under
// construction and names the scaffolding as well.
constexpr uint8_t Built = 0x80;
// The order is the encoding: each name's position is the type number Element writes, from Surface
// 0 to Industry 8, so names must not be moved or inserted.
enum { Surface, Track, Station, Signal, Building, Tree, Wall, Road, Industry };

// One use a single element is expected to cause: the class and the id within it, which Slot turns
// into a table index, and the kind of count that goes up.
struct Use {
    int objectClass;
    int id;
    UseKind kind;
};

struct TileCase {
    const char* why;
    Bytes element;
    std::vector<Use> uses;  // each counted once
};

// Ids are packed into parts of bytes. Track and road ids are the high half of byte 5 (0x20 is
// track 2), bridge ids the top three bits of byte 6 (0x60 is 3), read when byte 4 has 0x80. A
// station's byte 5 splits into three bits of kind and five of id: 0x43 is kind 2, id 3, an
// airport. A road's 0x18 holds road 1 and, in the two bits below, 2: the crossing's id when byte 7
// has 0x20. Without that flag those bits name a street light counted from one, so 0x14 means light
// 0.
const TileCase TileCases[] = {
    {"an empty entry names nothing", Element(Surface, {{2, 0xFF}, {6, 3}}), {}},
    {"bare ground", Element(Surface, {{6, 0xE3}}), {{C::Ground, 3, UseKind::GroundTiles}}},
    {"snow-covered ground", Element(Surface, {{4, 0x40}, {6, 1}}),
     {{C::Ground, 1, UseKind::GroundTiles}, {C::Snow, 0, UseKind::SnowTiles}}},
    {"a track piece", Element(Track, {{5, 0x20}, {6, 0x60}}), {{C::Track, 2, UseKind::TrackPieces}}},
    {"a track bridge", Element(Track, {{4, 0x80}, {5, 0x10}, {6, 0x60}}),
     {{C::Track, 1, UseKind::TrackPieces}, {C::Bridge, 3, UseKind::Bridges}}},
    {"a train station", Element(Station, {{5, 0x02}}), {{C::TrainStation, 2, UseKind::StationTiles}}},
    {"a road station", Element(Station, {{5, 0x21}}), {{C::RoadStation, 1, UseKind::StationTiles}}},
    {"an airport", Element(Station, {{5, 0x43}}), {{C::Airport, 3, UseKind::StationTiles}}},
    {"a dock", Element(Station, {{5, 0x64}}), {{C::Dock, 4, UseKind::StationTiles}}},
    {"a station of another kind names nothing", Element(Station, {{5, 0x81}}), {}},
    {"a signal on one side", Element(Signal, {{4, 0x85}}), {{C::Signal, 5, UseKind::Signals}}},
    {"a signal on the other side", Element(Signal, {{4, 0x05}, {6, 0x86}}), {{C::Signal, 6, UseKind::Signals}}},
    {"signals of two kinds", Element(Signal, {{4, 0x81}, {6, 0x82}}),
     {{C::Signal, 1, UseKind::Signals}, {C::Signal, 2, UseKind::Signals}}},
    {"the same signal on both sides counts once", Element(Signal, {{4, 0x83}, {6, 0x83}}),
     {{C::Signal, 3, UseKind::Signals}}},
    {"a finished building", Element(Building, {{0, Built}, {4, 7}}), {{C::Building, 7, UseKind::BuildingTiles}}},
    {"a building under construction", Element(Building, {{4, 7}}),
     {{C::Building, 7, UseKind::BuildingTiles}, {C::Scaffolding, 0, UseKind::TilesUnderConstruction}}},
    {"a tree", Element(Tree, {{4, 9}}), {{C::Tree, 9, UseKind::Trees}}},
    {"a wall", Element(Wall, {{4, 2}}), {{C::Fence, 2, UseKind::Fences}}},
    {"a plain road", Element(Road, {{5, 0x30}}), {{C::Road, 3, UseKind::RoadPieces}}},
    {"a road bridge", Element(Road, {{4, 0x80}, {5, 0x10}, {6, 0x20}}),
     {{C::Road, 1, UseKind::RoadPieces}, {C::Bridge, 1, UseKind::Bridges}}},
    {"a level crossing", Element(Road, {{5, 0x18}, {7, 0x20}}),
     {{C::Road, 1, UseKind::RoadPieces}, {C::Crossing, 2, UseKind::Crossings}}},
    {"a crossing of kind 0", Element(Road, {{5, 0x10}, {7, 0x20}}),
     {{C::Road, 1, UseKind::RoadPieces}, {C::Crossing, 0, UseKind::Crossings}}},
    {"a street light", Element(Road, {{5, 0x14}}),
     {{C::Road, 1, UseKind::RoadPieces}, {C::StreetLight, 0, UseKind::StreetLights}}},
    {"a finished industry tile", Element(Industry, {{0, Built}, {4, 5}}), {}},
    {"an industry tile under construction", Element(Industry, {{4, 5}}),
     {{C::Scaffolding, 0, UseKind::TilesUnderConstruction}}},
    {"a ghost is counted like any other", Element(Tree, {{1, 0x10}, {4, 1}}), {{C::Tree, 1, UseKind::Trees}}},
};

// Offset in the game state of the flags whose lowest bit says that a map is loaded; WorldSave
// writes 1 or 0 there.
constexpr size_t MapFlags = 0x10;

// A save with the map loaded (or not) and these tile elements.
SaveBuilder WorldSave(const Bytes& tiles, bool mapLoaded = true)
{
    SaveBuilder save;
    // The flag is written for false too, so a test without a map does not depend on what the
    // builder puts there by itself.
    save.TileBytes(tiles).GameStateBytes(MapFlags, {uint8_t(mapLoaded ? 1 : 0), 0, 0, 0});
    return save;
}

// Runs the test below once for each row of TileCases, so a row that fails does not keep the others
// from running.
class TileUse : public ::testing::TestWithParam<TileCase> {};

TEST_P(TileUse, MarksWhatTheElementNames)
{
    const TileCase& c = GetParam();
    TempDir dir;
    Bytes tiles = c.element;
    // A count that is set and not added to would read 1 here. For the signal named on both sides
    // the expected 2 means once per element, where counting both sides would give 4.
    Append(tiles, c.element);  // twice: counts add up
    SaveGameFile file(WorldSave(tiles).Write(dir), EmptyCatalogue());
    ASSERT_TRUE(file.IsOk()) << file.GetProblem();
    const WorldUse& use = file.GetObjDataList()->GetWorldUse();

    std::vector<ObjectUse> expected(static_cast<size_t>(ObjectTableSize));
    // A loaded map itself refers to region 0, whatever its tiles hold. That is one use for the
    // map, so it is not doubled with the elements.
    expected[Slot(C::Region, 0)].counts[size_t(UseKind::Map)] = 1;
    for (const Use& u : c.uses)
        expected[Slot(u.objectClass, u.id)].counts[size_t(u.kind)] += 2;
    // Compares the whole table and not just the slots expected to be used, so a use credited to a
    // wrong class or id fails as well.
    for (size_t slot = 0; slot < size_t(ObjectTableSize); ++slot)
        EXPECT_EQ(use.ForSlot(slot).counts, expected[slot].counts) << "slot " << slot;
    EXPECT_TRUE(use.GetBeyondRange().empty());
}

INSTANTIATE_TEST_SUITE_P(Elements, TileUse, ::testing::ValuesIn(TileCases));

TEST(WorldUse, TilesCountOnlyWhenTheMapIsLoaded)
{
    TempDir dir;
    SaveGameFile file(WorldSave(Element(Tree, {{4, 1}}), false).Write(dir), EmptyCatalogue());
    ASSERT_TRUE(file.IsOk());
    const WorldUse& use = file.GetObjDataList()->GetWorldUse();
    // The tree is in the tile data as before; with the flag off neither it nor the region the map
    // would refer to is counted.
    EXPECT_FALSE(use.IsMapLoaded());
    EXPECT_FALSE(use.ForSlot(Slot(C::Tree, 1)).Any());
    EXPECT_FALSE(use.ForSlot(Slot(C::Region, 0)).Any());
}

TEST(WorldUse, IdsPastTheClassRangeAreKeptApart)
{
    TempDir dir;
    // Tree 200 of a class of 64 slots: nothing can ever stand there.
    SaveGameFile file(WorldSave(Element(Tree, {{4, 200}})).Write(dir), EmptyCatalogue());
    ASSERT_TRUE(file.IsOk());
    const WorldUse& use = file.GetObjDataList()->GetWorldUse();
    ASSERT_EQ(use.GetBeyondRange().size(), 1u);
    // The key is the class and the id as found. Turned into a table index, tree 200 would run past
    // the 64 slots of its class and be credited to an object of another class.
    EXPECT_EQ(use.GetBeyondRange().begin()->first, std::make_pair(int(C::Tree), 200));
    const std::vector<DanglingReference> dangling = use.FindDangling(*file.GetObjDataList());
    // Nothing was placed in the object table, so region 0 dangles beside the tree. The two get
    // different words: an id past the range can never have an object, while region 0 is a slot
    // that is merely empty.
    ASSERT_EQ(dangling.size(), 2u);  // the tree, and the region the map needs
    EXPECT_EQ(dangling[0].objectClass, C::Tree);
    EXPECT_EQ(DescribeDangling(dangling[0]), "1 tree refers to Trees 200, past the last of their 64 slots");
    EXPECT_EQ(dangling[1].objectClass, C::Region);
    EXPECT_EQ(DescribeDangling(dangling[1]), "the map refers to Regions 0, a slot without an object");
}

// Entities, industries and companies, in both layouts of the game state.
class ThingsUse : public ::testing::TestWithParam<const GameStateLayout*> {};

TEST_P(ThingsUse, BodiesIndustriesAndCompanies)
{
    const GameStateLayout& layout = *GetParam();
    TempDir dir;
    SaveBuilder save;
    // In the Entity calls the first number is the entity's index and the last the vehicle id. The
    // second must be 0 for the entity to count, and the third 4 or 5: vehicle 5 gets two uses from
    // entities 0 and 1, none from entity 2. Index 19999 makes sure the scan reaches the end of the
    // list. Company 2 counts because it has a name; company 3 has an object but no name.
    save.Layout(layout)
        .Entity(0, 0, 4, 5)       // a body
        .Entity(1, 0, 5, 5)       // another kind of body, same vehicle
        .Entity(2, 0, 6, 5)       // a bogie repeats the id: not counted
        .Entity(3, 1, 4, 6)       // an effect
        .Entity(19999, 0, 4, 7)   // the last entity
        .Industry(3, 9)
        .CompanyName(2, 0, "Used")
        .CompanyObject(2, 11)
        .CompanyObject(3, 12);  // a company not in play
    SaveGameFile file(save.Write(dir), EmptyCatalogue());
    ASSERT_TRUE(file.IsOk()) << file.GetProblem();
    const WorldUse& use = file.GetObjDataList()->GetWorldUse();
    EXPECT_EQ(use.ForSlot(Slot(C::Vehicle, 5)).Of(UseKind::VehicleBodies), 2u);
    EXPECT_FALSE(use.ForSlot(Slot(C::Vehicle, 6)).Any());
    EXPECT_EQ(use.ForSlot(Slot(C::Vehicle, 7)).Of(UseKind::VehicleBodies), 1u);
    EXPECT_EQ(use.ForSlot(Slot(C::Industry, 9)).Of(UseKind::Industries), 1u);
    EXPECT_EQ(use.ForSlot(Slot(C::Competitor, 11)).Of(UseKind::Companies), 1u);
    // Vehicles 5 and 7, industry 9 and competitor 11 make four. A use of vehicle 6, of competitor
    // 12 or of a region would raise the sum.
    size_t used = 0;
    for (size_t slot = 0; slot < size_t(ObjectTableSize); ++slot)
        used += use.ForSlot(slot).Any();
    EXPECT_EQ(used, 4u);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ThingsUse, ::testing::Values(&GameState::Newer, &GameState::Older));

// A track with three mod headers, of which the save carries two (MODA in
// mod slot 2, MODB in mod slot 0): bit 0 names MODA, bit 1 MODB, bit 2 nothing.
struct ExtrasCase {
    const char* why;
    bool trackInGameDirectory;
    // Lands in the high half of byte 7 of the track element, so four bits at most fit.
    uint8_t modBits;
    // Ids within the track mod class in rising order, the order the test collects them in, and not
    // the order of the track's headers.
    std::vector<int> usedModIds;
};

// The track lists MODA, MODX, MODB. The save lacks MODX, so the kept list is MODA, MODB, and bit 1
// means MODB in mod slot 0. Bits 0x3 name mod slots 2 and 0, expected as {0, 2}. Without the
// track's data the bits cannot be matched to headers, so MODC in slot 1 is counted too, though the
// track does not list it.
const ExtrasCase ExtrasCases[] = {
    {"bit 0 names the first kept header", true, 0x1, {2}},
    {"an unmatched header closes the list up", true, 0x2, {0}},
    {"a bit past the kept headers names nothing", true, 0x4, {}},
    {"both kept", true, 0x3, {0, 2}},
    {"without the track's data every carried mod may be meant", false, 0x4, {0, 1, 2}},
    {"no bits, no extras", false, 0x0, {}},
};

class ExtrasUse : public ::testing::TestWithParam<ExtrasCase> {};

TEST_P(ExtrasUse, MapThroughTheTrackData)
{
    const ExtrasCase& c = GetParam();
    TempDir game, dir;
    std::vector<ObjectBuilder> objects;
    if (c.trackInGameDirectory) {
        ObjectBuilder track(C::Track, "TRK");
        // Byte 8 is the number of mods and must match the three TrackMod references appended
        // below; the tunnel's reference follows them.
        track.Byte(7, 0).Byte(8, 3).Byte(9, 0).Byte(36, 0).Byte(44, 0);
        Bytes refs = ObjectRef(C::TrackMod, "MODA");
        Append(refs, ObjectRef(C::TrackMod, "MODX"));
        Append(refs, ObjectRef(C::TrackMod, "MODB"));
        Append(refs, ObjectRef(C::Tunnel, "TUN"));
        objects.push_back(track.Variable(refs));
    }
    WriteObjDataDir(game.Path(), objects);
    const ObjectCatalogue catalogue = ReadCatalogueOf(game.Path());
    // The bits move up by four: 0x2 becomes 0x20 in byte 7. Bytes 4 and 5 stay 0, so the element
    // is a piece of track 0 without a bridge.
    SaveBuilder save = WorldSave(Element(Track, {{7, uint8_t(c.modBits << 4)}}));
    // The mods stand in the save in another order than in the track's headers, so taking the bit
    // number for the mod's slot would fail: bit 0 has to lead to slot 2.
    save.SlotObject(Slot(C::Track, 0), 0x80 | C::Track, "TRK")
        .SlotObject(Slot(C::TrackMod, 0), C::TrackMod, "MODB")
        .SlotObject(Slot(C::TrackMod, 1), C::TrackMod, "MODC")
        .SlotObject(Slot(C::TrackMod, 2), C::TrackMod, "MODA");
    SaveGameFile file(save.Write(dir), catalogue);
    ASSERT_TRUE(file.IsOk()) << file.GetProblem();
    const WorldUse& use = file.GetObjDataList()->GetWorldUse();
    std::vector<int> used;
    for (int id = 0; id < ObjectClassCapacity(C::TrackMod); ++id)
        if (use.ForSlot(Slot(C::TrackMod, id)).Of(UseKind::TrackExtras))
            used.push_back(id);
    EXPECT_EQ(used, c.usedModIds);
    // The piece itself counts once in each row, with or without extras and even when the game
    // directory lacks the track.
    EXPECT_EQ(use.ForSlot(Slot(C::Track, 0)).Of(UseKind::TrackPieces), 1u);
}

INSTANTIATE_TEST_SUITE_P(Tracks, ExtrasUse, ::testing::ValuesIn(ExtrasCases));

TEST(WorldUse, RoadExtrasOnlyForRoadsOfOneType)
{
    // The word at 0x12 decides. With 0 the mod bit of the element counts as one road extra; with
    // 0x0008 the same bit counts for nothing.
    for (const uint16_t flags : {uint16_t(0x0000), uint16_t(0x0008)}) {
        SCOPED_TRACE(flags);
        TempDir game, dir;
        ObjectBuilder road(C::Road, "RD");
        // Byte 37 is the number of mods, 1 for the single RoadMod reference ahead of the tunnel's.
        road.Byte(40, 0).Byte(37, 1).Byte(20, 0).Byte(28, 0).Word(0x12, flags);
        Bytes refs = ObjectRef(C::RoadMod, "RMOD");
        Append(refs, ObjectRef(C::Tunnel, "TUN"));
        WriteObjDataDir(game.Path(), {road.Variable(refs)});
        const ObjectCatalogue catalogue = ReadCatalogueOf(game.Path());
        // 0x40 is the lowest mod bit of a road element. The 0x20 that marks a level crossing is
        // left off, so byte 7 carries the extra alone.
        SaveBuilder save = WorldSave(Element(Road, {{7, 0x40}}));
        save.SlotObject(Slot(C::Road, 0), 0x80 | C::Road, "RD").SlotObject(Slot(C::RoadMod, 0), C::RoadMod, "RMOD");
        SaveGameFile file(save.Write(dir), catalogue);
        ASSERT_TRUE(file.IsOk());
        EXPECT_EQ(file.GetObjDataList()->GetWorldUse().ForSlot(Slot(C::RoadMod, 0)).Of(UseKind::RoadExtras),
                  flags ? 0u : 1u);
    }
}

TEST(WorldUse, DescribesUseInWords)
{
    ObjectUse use;
    use.counts[size_t(UseKind::TrackPieces)] = 3851;
    use.counts[size_t(UseKind::Bridges)] = 12;
    EXPECT_EQ(use.Describe(), "3,851 track pieces, 12 bridges");
    // Track pieces and bridges are both tile uses, so the sum is 3851 + 12 = 3863.
    EXPECT_EQ(use.Tiles(), 3863u);
    ObjectUse one;
    one.counts[size_t(UseKind::VehicleBodies)] = 1;
    one.counts[size_t(UseKind::Map)] = 1;
    // A count of one takes the singular, and the map is named without a number.
    EXPECT_EQ(one.Describe(), "1 vehicle body, the map");
    EXPECT_EQ(GroupedNumber(1234567), "1,234,567");
    // 999 is the last number without a separator.
    EXPECT_EQ(GroupedNumber(999), "999");
}

// --- Locks ---------------------------------------------------------------

// A game directory and a save for the lock tests: a vehicle that requires
// its track, the track its tunnel, two currencies, roads of several kinds.
class Locks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ObjectBuilder track(C::Track, "TRK");
        // The mod count in byte 8 is 0, so the tunnel is the sole reference after the fixed data.
        track.Description("Rails").Byte(7, 0).Byte(8, 0).Byte(9, 0).Byte(36, 0).Byte(44, 0).Variable(
            ObjectRef(C::Tunnel, "TUN"));
        // VEH and VEH2 need TRK, and TRK needs TUN, so a lock can pass through two steps. PLANE
        // needs nothing; tests carry it so that the last VEH can go without leaving the save
        // without a vehicle. The two roads differ in the lowest bit of the word at 0x12: 0x9 makes
        // RDONE one-way, 0x8 leaves RDGEN generic.
        WriteObjDataDir(m_game.Path(), {ObjectBuilder(C::Vehicle, "VEH").Description("4/7 Ibex").Uses({{C::Track, "TRK"}}),
                                        ObjectBuilder(C::Vehicle, "PLANE").Description("Plane").Uses({}),
                                        ObjectBuilder(C::Vehicle, "VEH2").Description("Other").Uses({{C::Track, "TRK"}}),
                                        track, ObjectBuilder(C::Tunnel, "TUN").Description("Tunnel"),
                                        ObjectBuilder(C::Currency, "CUR1"), ObjectBuilder(C::Currency, "CUR2"),
                                        ObjectBuilder(C::Snow, "SNOW1"), ObjectBuilder(C::Snow, "SNOW2"),
                                        ObjectBuilder(C::Climate, "CLIM1"), ObjectBuilder(C::Climate, "CLIM2"),
                                        ObjectBuilder(C::Road, "RDGEN").Byte(40, 0).Byte(37, 0).Byte(20, 0).Byte(28, 0).Word(
                                            0x12, 0x8).Variable(ObjectRef(C::Tunnel, "TUN")),
                                        ObjectBuilder(C::Road, "RDONE").Byte(40, 0).Byte(37, 0).Byte(20, 0).Byte(28, 0).Word(
                                            0x12, 0x9).Variable(ObjectRef(C::Tunnel, "TUN"))});
        m_catalogue = ReadCatalogueOf(m_game.Path());
    }

    // Opens a save carrying these objects (class, name), with these tiles.
    SaveGameFile& Open(const std::vector<std::pair<int, std::string>>& objects, const Bytes& tiles = {})
    {
        SaveBuilder save = WorldSave(tiles);
        // The next free id of each class. Objects take ids in the order listed, so the first track
        // is track 0, which Element(Track, {}) names, and the second is track 1. The region
        // already has slot 0 of its class and is not counted here, so it must not be listed by a
        // test.
        std::vector<int> next(ObjectClassCount, 0);
        save.SlotObject(Slot(C::Region, 0), 0x80 | C::Region, "REGION");  // what the map needs
        for (const auto& [objectClass, name] : objects)
            save.SlotObject(Slot(objectClass, next[size_t(objectClass)]++), uint8_t(0x80 | objectClass), name);
        m_path = save.Write(m_saves);
        // Replaces the file of an earlier Open, so entries and tables taken from that one must not
        // be used afterwards. The catalogue is the one m_catalogue holds at this moment.
        m_file = std::make_unique<SaveGameFile>(m_path, m_catalogue);
        EXPECT_TRUE(m_file->IsOk()) << m_file->GetProblem();
        return *m_file;
    }

    ObjDataListBlock& Table() { return *m_file->GetObjDataList(); }
    // The object must be in the table: the pointer is followed unchecked. A test that expects an
    // entry to be possibly absent calls EntryOf itself.
    const ObjDataFile& Entry(int objectClass, const char* name) { return *Table().EntryOf(objectClass, name); }

    TempDir m_game, m_saves;
    ObjectCatalogue m_catalogue;
    // Declared after the directories and the catalogue, so it is destroyed before them.
    std::unique_ptr<SaveGameFile> m_file;
    wxString m_path;
};

TEST_F(Locks, InUseRefusesAndChangesNothing)
{
    // The element's id bits are 0, so it names TRK in track slot 0. PLANE stays behind when VEH2
    // is unticked; without it VEH2 would be the last vehicle and refused.
    Open({{C::Track, "TRK"}, {C::Vehicle, "VEH2"}, {C::Vehicle, "PLANE"}}, Element(Track, {}));
    const wxArrayString before = Table().GetSelected(C::Track);
    // A lock lists its reasons together, the world's use first and then the objects that need this
    // one, by description.
    EXPECT_EQ(Table().GetLock(Entry(C::Track, "TRK")), "in use: 1 track piece; needed by Other");
    const wxString refusal = m_file->Untick(Entry(C::Track, "TRK")).refusal;
    // The list's words: the description, the file name in brackets; no full stop, which its teller adds.
    EXPECT_EQ(refusal, "Rails (TRK) cannot be taken out of the saved game: in use: 1 track piece; needed by Other");
    EXPECT_EQ(RefusalSentence(refusal),
              "Rails (TRK) cannot be taken out of the saved game: in use: 1 track piece; needed by Other.");
    EXPECT_EQ(Table().GetSelected(C::Track), before);
    // Without its vehicle the track is still in use.
    EXPECT_EQ(m_file->Untick(Entry(C::Vehicle, "VEH2")).refusal, "");
    EXPECT_EQ(Table().GetLock(Entry(C::Track, "TRK")), "in use: 1 track piece");
}

TEST_F(Locks, RequiredObjectsAreReleasedWhenTheirUsersGo)
{
    // There are no tiles, so the locks here come from requirements alone. PLANE keeps the vehicle
    // class filled once VEH and VEH2 are gone.
    Open({{C::Vehicle, "VEH"}, {C::Vehicle, "VEH2"}, {C::Vehicle, "PLANE"}, {C::Track, "TRK"}, {C::Tunnel, "TUN"}});
    const ObjDataFile& track = Entry(C::Track, "TRK");
    const ObjDataFile& tunnel = Entry(C::Tunnel, "TUN");
    EXPECT_EQ(Table().GetLock(track), "needed by 4/7 Ibex and Other");
    // Through the track: the vehicle needs the tunnel too.
    EXPECT_EQ(Table().GetLock(tunnel), "needed by Rails, 4/7 Ibex and Other");
    EXPECT_EQ(m_file->Untick(Entry(C::Vehicle, "VEH")).refusal, "");
    EXPECT_EQ(Table().GetLock(track), "needed by Other");
    EXPECT_EQ(m_file->Untick(Entry(C::Vehicle, "VEH2")).refusal, "");
    EXPECT_EQ(Table().GetLock(track), "");
    // The track still requires the tunnel although no vehicle needs the track any more. Hence the
    // order below: the track goes first, which frees the tunnel.
    EXPECT_EQ(Table().GetLock(tunnel), "needed by Rails");
    EXPECT_EQ(m_file->Untick(track).refusal, "");
    EXPECT_EQ(m_file->Untick(tunnel).refusal, "");
    // Selected again, the lock comes back.
    EXPECT_EQ(m_file->Tick(Entry(C::Vehicle, "VEH")).refusal, "");
    // Neither Untick nor Tick needs a save in between; the lock is worked out from the selection
    // as it stands.
    EXPECT_EQ(Table().GetLock(Entry(C::Track, "TRK")), "needed by 4/7 Ibex");
}

TEST_F(Locks, ARequirementReachesAnObjectTheGameDirectoryLacks)
{
    // The save carries TRK2, which the game directory lacks; VEH3 requires it.
    TempDir game;
    WriteObjDataDir(game.Path(), {ObjectBuilder(C::Vehicle, "VEH3").Description("Needs TRK2").Uses({{C::Track, "TRK2"}})});
    // Has to come before Open, which hands m_catalogue to the file.
    m_catalogue = ReadCatalogueOf(game.Path());
    Open({{C::Vehicle, "VEH3"}, {C::Track, "TRK2"}});
    const ObjDataFile* lacked = Table().EntryOf(C::Track, "TRK2");
    ASSERT_NE(lacked, nullptr);
    // The track has an entry because the save names it, though no file in the game directory
    // describes it. The requirement is matched by class and name, so the lock needs none of the
    // track's data.
    EXPECT_TRUE(Table().IsLackedEntry(*lacked));
    EXPECT_EQ(Table().GetLock(*lacked), "needed by Needs TRK2");
}

TEST_F(Locks, TheLastOfANeededClassStays)
{
    Open({{C::Currency, "CUR1"}, {C::Road, "RDGEN"}, {C::Road, "RDONE"}});
    // Nothing in the world uses CUR1 and no object requires it; being the last currency is enough
    // to hold it.
    EXPECT_EQ(Table().GetLock(Entry(C::Currency, "CUR1")), "the game needs one Currency");
    EXPECT_TRUE(Table().IsLastOfNeededClass(Entry(C::Currency, "CUR1")));
    // A one-way road is no generic road: the generic one is the last.
    EXPECT_EQ(Table().GetLock(Entry(C::Road, "RDGEN")), "the game needs one generic two-way road");
    // Free to go, because RDGEN still fills the need. Taking RDONE away leaves RDGEN locked as it
    // was.
    EXPECT_EQ(Table().GetLock(Entry(C::Road, "RDONE")), "");
    EXPECT_EQ(m_file->Untick(Entry(C::Road, "RDONE")).refusal, "");
    EXPECT_FALSE(m_file->Untick(Entry(C::Road, "RDGEN")).refusal.empty());
}

TEST_F(Locks, ARoadWithoutDataMayBeTheGenericOne)
{
    // The game directory has no RDLOST, so its flags are unknown and it is given the benefit of
    // the doubt: RDGEN may go while RDLOST stays. Then RDLOST is the last that may be generic, and
    // the lock passes to it.
    Open({{C::Road, "RDGEN"}, {C::Road, "RDLOST"}});
    EXPECT_EQ(Table().GetLock(Entry(C::Road, "RDGEN")), "");
    EXPECT_EQ(m_file->Untick(Entry(C::Road, "RDGEN")).refusal, "");
    EXPECT_EQ(Table().GetLock(Entry(C::Road, "RDLOST")), "the game needs one generic two-way road");
}

TEST_F(Locks, AClassOfOneSlotReplacesUnlessTheCurrentOneIsHeld)
{
    // Byte 4 with 0x20 marks the tile as snowy, as 0x40 does in TileCases, and the snow it names
    // is id 0, SNOW1.
    Open({{C::Climate, "CLIM1"}, {C::Snow, "SNOW1"}, {C::Currency, "CUR1"}}, Element(Surface, {{4, 0x20}}));
    LogCapture log;  // the save warns of the climate it replaced
    // The last of its class, nothing else holds it: replaced.
    const EditOutcome tick = m_file->Tick(Entry(C::Climate, "CLIM2"));
    EXPECT_EQ(tick.refusal, "");
    EXPECT_EQ(tick.replaced, &Entry(C::Climate, "CLIM1"));
    EXPECT_EQ(Table().GetSelected(C::Climate), NameList({"CLIM2"}));
    // Snow covers the map: the other snow is refused with the reason.
    const wxString refusal = m_file->Tick(Entry(C::Snow, "SNOW2")).refusal;
    EXPECT_TRUE(Contains(refusal, "in use: 1 snowy tile")) << refusal;
    EXPECT_EQ(Table().GetSelected(C::Snow), NameList({"SNOW1"}));
    // After a save the new one stands in the old one's slot, which the world's id names.
    EXPECT_TRUE(m_file->Save(m_path));
    EXPECT_EQ(Table().GetSlotName(Slot(C::Climate, 0)), "CLIM2");
}

TEST_F(Locks, RemovalsAreJudgedOnWhatTheWholeEditLeaves)
{
    Open({{C::Vehicle, "VEH"}, {C::Vehicle, "VEH2"}, {C::Track, "TRK"}, {C::Tunnel, "TUN"}});
    const ObjDataFile& vehicle = Entry(C::Vehicle, "VEH");
    const ObjDataFile& other = Entry(C::Vehicle, "VEH2");
    const ObjDataFile& track = Entry(C::Track, "TRK");
    // Puts each object the edit may not remove on a line with its lock, so the order and the words
    // can be compared at once.
    const auto keptLines = [](const EditOutcome& outcome) {
        std::vector<wxString> lines;
        for (const EditOutcome::Kept& kept : outcome.kept)
            lines.push_back(DescribedName(*kept.object) + ": " + kept.lock);
        return lines;
    };
    // The track first, then a vehicle: the other still needs the track.
    const EditOutcome two = m_file->Edit({EditStep::UntickOf(track), EditStep::UntickOf(vehicle)});
    EXPECT_EQ(keptLines(two), std::vector<wxString>{"Rails (TRK): needed by Other"});
    EXPECT_EQ(two.refusal, "Rails (TRK) cannot be taken out of the saved game: needed by Other");
    EXPECT_TRUE(Table().IsSelected(track));  // refused: nothing changed
    EXPECT_TRUE(Table().IsSelected(vehicle));
    // Both vehicles too: nothing is left that needs it, but the game needs a vehicle.
    const EditOutcome three =
        m_file->Edit({EditStep::UntickOf(track), EditStep::UntickOf(vehicle), EditStep::UntickOf(other)});
    // The track is not in the list, as no vehicle would be left to need it. Both vehicles are,
    // since either could be the one that stays.
    EXPECT_EQ(keptLines(three), (std::vector<wxString>{"4/7 Ibex (VEH): the game needs one Vehicle",
                                                       "Other (VEH2): the game needs one Vehicle"}));
    // With a single kept object the refusal names it and its lock; with two it is this general
    // sentence, and the kept list has the details.
    EXPECT_EQ(three.refusal, "the saved game needs what this edit takes away");
    // Two refused edits leave no change behind, not even the steps that would have been allowed
    // alone.
    EXPECT_EQ(m_file->GetChangeCount(), 0u);
}

TEST_F(Locks, ASaveThatWouldBreakTheWorldIsRefused)
{
    Open({{C::Track, "TRK"}, {C::Currency, "CUR1"}}, Element(Track, {}));
    // Read from disk before the attempt, to show that a refused save leaves the file as it was.
    const Bytes before = ReadAll(m_path);
    // Past the editing operations, as a fault elsewhere might leave it.
    SelectionTestAccess::Selected(Table(), C::Track).Clear();
    SelectionTestAccess::Selected(Table(), C::Currency).Clear();
    LogCapture log;
    EXPECT_FALSE(m_file->Save(m_path));
    // Both reasons come in one message, so the first one found must not end the check.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(Contains(log.Errors()[0], "TRK is in use (1 track piece) but was taken away")) << log.Errors()[0];
    EXPECT_TRUE(Contains(log.Errors()[0], "the game needs one Currency, and none is left")) << log.Errors()[0];
    EXPECT_EQ(ReadAll(m_path), before);
    // No backup either: the check has to come before the save touches the disk.
    EXPECT_FALSE(FileExists(m_path + ".BAK"));
}

TEST_F(Locks, CheckFindsWhatWouldBreakTheGame)
{
    // Track id 1 has no object; the vehicle lacks its track's tunnel.
    Open({{C::Track, "TRK"}, {C::Vehicle, "VEH"}}, Element(Track, {{5, 0x10}}));
    // The high half of byte 5 is 1, so the element names track 1, while TRK stands in slot 0.
    // Currency and other needed classes were not put in the save, which gives the check more to
    // find.
    const SaveCheck check = CheckSave(*m_file);
    // The game directory lacks the region: the game refuses the save first.
    EXPECT_EQ(check.Verdict(), LoadVerdict::Refused);
    ASSERT_EQ(check.RefusalLines().size(), 1u);
    EXPECT_TRUE(Contains(check.RefusalLines()[0], "REGION (Regions) is missing")) << check.RefusalLines()[0];
    const std::vector<wxString> crashes = check.CrashLines();
    // At least two, because the needed classes without an object add lines of their own. The
    // dangling reference comes before them.
    ASSERT_GE(crashes.size(), 2u);
    EXPECT_EQ(crashes[0], "1 track piece refers to Tracks 1, a slot without an object");
    EXPECT_TRUE(Contains(crashes[1], "the game needs one")) << crashes[1];
    // A required object the save lacks is a gap the game loads past.
    ASSERT_EQ(check.GapLines().size(), 1u);
    // VEH needs the tunnel through its track but gets no line: the gap is told once, for the
    // object that names TUN itself.
    EXPECT_EQ(check.GapLines()[0], "TRK needs TUN");
}

}  // namespace

namespace {

// The tool judges an edit's removals on what the whole edit leaves, and
// refuses the whole edit when one is locked: nothing written, nothing beside.
// A refusal in the list's words, one sentence with one full stop.
TEST_F(Locks, TheToolsRefusalOfAReplacementIsOneSentence)
{
    Open({{C::Snow, "SNOW1"}}, Element(Surface, {{4, 0x40}, {6, 1}}));
    // The snow class has one slot, so selecting SNOW2 means replacing SNOW1, which the snowy tile
    // holds. The text searched for ends with the line break, so a second full stop would not
    // match.
    ToolResult refused = RunTool({"edit", m_path, "--game", m_game.Path(), "--select", "SNOW2"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("SNOW2 cannot take the place of SNOW1: in use: 1 snowy tile; nothing was saved.\n"),
              std::string::npos)
        << refused.err;
}

TEST_F(Locks, TheToolRefusesAnEditThatTakesAwayWhatTheWorldNeeds)
{
    // PLANE lets VEH go in the second half without emptying the vehicle class.
    Open({{C::Vehicle, "VEH"}, {C::Vehicle, "PLANE"}, {C::Track, "TRK"}, {C::Tunnel, "TUN"}});
    const Bytes before = ReadAll(m_path);
    // The names in the directory are compared as well as the save's bytes, so a backup or
    // temporary file left beside it would show.
    const std::vector<std::string> filesBefore = ListNames(m_saves.Path());
    ToolResult refused = RunTool({"edit", m_path, "--game", m_game.Path(), "--deselect", "TRK"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("the saved game needs what this edit takes away; nothing was saved."),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("    Rails (TRK): needed by 4/7 Ibex"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadAll(m_path), before);
    EXPECT_EQ(ListNames(m_saves.Path()), filesBefore);

    // The vehicle and its track together go, in either order.
    for (const std::vector<wxString>& order : {std::vector<wxString>{"--deselect", "TRK", "--deselect", "VEH"},
                                               std::vector<wxString>{"--deselect", "VEH", "--deselect", "TRK"}}) {
        // Written to another file, so m_path stays the same input for both orders and must not
        // change. TUN is not deselected and simply stays, needed by nothing.
        std::vector<wxString> args{"edit", m_path, "--game", m_game.Path(), "--output", m_saves.File("OUT.SV5")};
        args.insert(args.end(), order.begin(), order.end());
        ToolResult done = RunTool(args);
        EXPECT_EQ(done.exitCode, 0) << done.err;
        EXPECT_EQ(ReadAll(m_path), before);
    }
}

TEST_F(Locks, TheToolSaysWhatWouldBreakTheGame)
{
    // Trains on track 1, whose slot holds nothing.
    Open({{C::Track, "TRK"}}, Element(Track, {{5, 0x10}}));
    // Run without a game directory, so nothing is reported missing from it and the verdict is a
    // crash, not a refusal.
    ToolResult check = RunTool({"check", m_path});
    EXPECT_EQ(check.exitCode, 3);
    EXPECT_NE(check.out.find("The game will load this save, but crash:\n    1 track piece refers to Tracks 1, a slot "
                             "without an object\n"),
              std::string::npos)
        << check.out;
    ToolResult json = RunTool({"check", m_path, "--json", "--game", m_game.Path()});
    // The exit code stays 3 with the game directory given, though the check can now also see that
    // REGION is missing there.
    EXPECT_EQ(json.exitCode, 3);
    EXPECT_NE(json.out.find("\"dangling\": [{\"class\": 17, \"className\": \"Tracks\", \"id\": 1, \"source\": "
                            "\"track pieces\", \"count\": 1}]"),
              std::string::npos)
        << json.out;
    // TRK's need for TUN is known from its data in the game directory, so this gap is looked for
    // in the run with --game.
    EXPECT_NE(json.out.find("{\"name\": \"TRK\", \"missing\": [\"TUN\"]}"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"Currency\""), std::string::npos) << json.out;

    ToolResult objects = RunTool({"objects", m_path, "--json", "--game", m_game.Path()});
    // REGION is missing from the game directory and still locked, for two reasons: the map uses it
    // once, and it is the last of its class. A use by the map has its own count and adds nothing
    // to the tiles.
    EXPECT_NE(objects.out.find("\"name\": \"REGION\", \"missing\": true, \"packed\": false, \"use\": {\"tiles\": 0, \"vehicles\": 0, "
                               "\"industries\": 0, \"companies\": 0, \"map\": 1}, \"neededBy\": [], \"lastOfClass\": "
                               "true, \"locked\": true}"),
              std::string::npos)
        << objects.out;
}

}  // namespace
