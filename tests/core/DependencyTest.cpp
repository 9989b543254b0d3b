#include <gtest/gtest.h>

#include <map>

#include <tinyxml.h>

#include "format/ObjDataListBlock.h"
#include "format/SaveGameFile.h"
#include "objects/ObjDataBlock.h"
#include "objects/ObjectCatalogue.h"
#include "objects/RequiredObjects.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"
#include "support/TestFiles.h"

namespace {

// The names an object requires, with the key of the entry each resolves to
// ("-" for none).
Names RequiredNames(const ObjDataFile& object)
{
    Names names;
    for (const RequiredObject& required : object.GetRequired())
        names.push_back(required.reference.name + "=" + (required.entry ? required.entry->GetName() : "-"));
    return names;
}

Names UsedByNames(const ObjDataFile& object)
{
    return ToNames(object.GetUsedByNames());
}

// A game directory holding the real objects, under their own file names.
class RealGame {
public:
    RealGame()
    {
        WriteRealObjData(m_dir, RealObjectFiles());
        m_catalogue = ReadCatalogueOf(m_dir.Path());
    }
    const ObjectCatalogue& Catalogue() const { return m_catalogue; }
    const ObjDataFile& Get(const char* name) const
    {
        const ObjDataFile* entry = m_catalogue.FindObject(name);
        if (!entry)
            throw std::runtime_error(std::string("no ") + name);
        return *entry;
    }
    const TempDir& Dir() const { return m_dir; }

private:
    TempDir m_dir;
    ObjectCatalogue m_catalogue;
};

const RealGame& Real()
{
    static const RealGame game;
    return game;
}

ObjectReference Ref(int objectClass, const std::string& name, bool required = false)
{
    ObjectReference reference;
    const Bytes bytes = ObjectRef(objectClass, name);
    reference.name = wxString(name).Trim();
    reference.objectClass = objectClass;
    std::copy_n(bytes.begin() + HeaderNameOffset, HeaderNameSize, reference.nameBytes.begin());
    reference.required = required;
    return reference;
}

// An entry filed as fileName whose header holds headerName.
ObjDataFile Entry(const wxString& fileName, int objectClass, const std::string& headerName,
                  std::vector<ObjectReference> references = {})
{
    return CatalogueEntry(fileName, ObjectBuilder(objectClass, headerName).Origin(ObjectOrigin::Community),
                          fileName + " desc", std::move(references));
}

}  // namespace

TEST(Resolution, CommunityRoadFindsItsBridgesAndStationsByHeaderName)
{
    const ObjDataFile& road = Real().Get("OG_ROADRGH");
    // OGBRDGWO is the header name of OG_BRDGWOOD.dat, OGBUSSTO that of OG_BUSSTOP.dat.
    EXPECT_EQ(ToNames(road.GetUses()),
              Names({"OGROADTR", "ROADTRAM", "TRACKST", "TRACKNG", "OGTUNNE2", "OGBRDGBR", "Wooden Bridge",
                     "OGRDSTA1", "OGRDSTA2", "OGRDSTA3", "Passenger Stop", "OGRDSTL1", "OGRDSTL2", "OGRDSTL3"}));
    ASSERT_EQ(road.GetResolved().size(), road.GetDepends().size());
    EXPECT_EQ(road.GetResolved()[6], &Real().Get("OG_BRDGWOOD"));
    EXPECT_EQ(road.GetResolved()[10], &Real().Get("OG_BUSSTOP"));
    EXPECT_EQ(UsedByNames(Real().Get("OG_BRDGWOOD")), Names({"OG_ROADRGH"}));
    EXPECT_EQ(ToNames(Real().Get("OG_BRDGWOOD").GetUsedByDescriptions()), Names({"Rough Road"}));
    EXPECT_EQ(Real().Get("OG_BUSSTOP").GetUsedBy(), std::vector<const ObjDataFile*>({&road}));

    // The tunnel, bridges and stations are required; the four compatible roads are not.
    EXPECT_EQ(RequiredNames(road),
              Names({"OGTUNNE2=-", "OGBRDGBR=-", "OGBRDGWO=OG_BRDGWOOD", "OGRDSTA1=-", "OGRDSTA2=-", "OGRDSTA3=-",
                     "OGBUSSTO=OG_BUSSTOP", "OGRDSTL1=-", "OGRDSTL2=-", "OGRDSTL3=-"}));
}

TEST(Resolution, CommunityGroundFindsItsCliff)
{
    const ObjDataFile& ground = Real().Get("OG_VOID");
    EXPECT_EQ(ToNames(ground.GetUses()), Names({"Void"}));
    EXPECT_EQ(ground.GetResolved(), std::vector<const ObjDataFile*>({&Real().Get("OG_LSVOID")}));
    EXPECT_EQ(UsedByNames(Real().Get("OG_LSVOID")), Names({"OG_VOID"}));
    EXPECT_EQ(RequiredNames(ground), Names({"OGLSVOID=OG_LSVOID"}));

    // The cache keeps the names as the data holds them.
    TiXmlPrinter printer;
    ground.MakeCacheElement()->Accept(&printer);
    EXPECT_EQ(printer.Str(), "<file name=\"OG_VOID\" class=\"6\" description=\"Void\">\n"
                             "    <depends name=\"OGLSVOID\" />\n"
                             "</file>\n");
}

TEST(Resolution, RealVehiclesRequireWhatTheGameLoadsWithThem)
{
    // (a) track or road, (b) extras, (d) a class-3 exhaust, (g) rack rail, (h), (i) sounds; not (f).
    EXPECT_EQ(RequiredNames(Real().Get("OG_HGE44")),
              Names({"TRACKNG=-", "TREXCAT1=-", "SPARK1=-", "TREXRACK=-", "SNDE1=-", "SNDW8=-", "SNDW7=-"}));
    EXPECT_EQ(RequiredNames(Real().Get("OG_TRAM2")), Names({"ROADTRAM=-", "RDEXCAT1=-", "SPARK1=-", "SNDTR1=-"}));
    // TRACKST names the game's own track, not OG_TRACKST (header OGTRACKS).
    EXPECT_EQ(RequiredNames(Real().Get("OG_PCAR1")), Names({"TRACKST=-", "SNDTR1=-"}));
    EXPECT_TRUE(Real().Get("OG_TRACKST").GetUsedByNames().empty());
    // A bus stop and a bridge need nothing.
    EXPECT_TRUE(Real().Get("OG_BUSSTOP").GetRequired().empty());
    EXPECT_TRUE(Real().Get("OG_BRDGWOOD").GetRequired().empty());
}

TEST(Resolution, ClassAndHeaderNameComeBeforeTheKey)
{
    // BRDGWOOD is the key of one bridge and the header name of another.
    const ObjectCatalogue catalogue = MakeCatalogue({
        Entry("BRDGWOOD", 14, "PLAIN"),
        Entry("OG_BRDGWOOD", 14, "BRDGWOOD"),
        Entry("TRACK1", 17, "TRACK1",
              {Ref(14, "BRDGWOOD", true), Ref(17, "BRDGWOOD", true), Ref(14, "brdgwood"), Ref(14, "PLAIN"),
               Ref(14, "NOWHERE")}),
    });
    const ObjDataFile& track = *catalogue.FindObject("TRACK1");
    const ObjDataFile* bridge = catalogue.FindObject("BRDGWOOD");
    const ObjDataFile* community = catalogue.FindObject("OG_BRDGWOOD");
    // Class and header name; another class falls back to the key; the game's
    // comparison of name bytes is exact, so lower case falls back too.
    EXPECT_EQ(track.GetResolved(), std::vector<const ObjDataFile*>({community, bridge, bridge, bridge, nullptr}));
    EXPECT_EQ(ToNames(track.GetUses()),
              Names({"OG_BRDGWOOD desc", "BRDGWOOD desc", "BRDGWOOD desc", "BRDGWOOD desc", "NOWHERE"}));
    EXPECT_EQ(UsedByNames(*community), Names({"TRACK1"}));
    EXPECT_EQ(UsedByNames(*bridge), Names({"TRACK1"}));  // once, though three references find it
}

TEST(Resolution, BaseGameStyleFilesResolveAsTheNameRuleDid)
{
    // File name = header name, origin of the game's own objects; references
    // of origin 0, one of them of another class than its object.
    TempDir game;
    WriteObjDataDir(game.Path(),
                    {ObjectBuilder(23, "BUS1").Description("Bus").Uses({{20, "ROAD1"}, {1, "SND1"}, {20, "NOROAD"}}),
                     ObjectBuilder(20, "ROAD1").Description("Road").Uses({{20, "TRAM"}, {13, "TUNNEL1"}})
                         .Byte(20, 1).Ref(14, "BRIDGE1"),
                     ObjectBuilder(13, "TUNNEL1").Description("Tunnel"),
                     ObjectBuilder(1, "SND1").Description("Horn"),
                     ObjectBuilder(10, "SIG1").Description("Signal").Uses({{17, "ROAD1"}})});
    const ObjectCatalogue catalogue = ReadCatalogueOf(game.Path());
    ASSERT_EQ(catalogue.GetCount(), 5u);
    for (size_t i = 0; i < catalogue.GetCount(); ++i) {
        const ObjDataFile& entry = catalogue.Get(i);
        SCOPED_TRACE(entry.GetName());
        for (size_t k = 0; k < entry.GetDepends().size(); ++k) {
            const ObjDataFile* byName = catalogue.FindObjectNoCase(entry.GetDepends()[k]);
            EXPECT_EQ(entry.GetResolved()[k], byName);
            EXPECT_EQ(entry.GetUses()[k], byName ? byName->GetDescription() : entry.GetDepends()[k]);
        }
    }
    EXPECT_EQ(ToNames(catalogue.FindObject("BUS1")->GetUses()), Names({"Road", "Horn", "NOROAD"}));
    EXPECT_EQ(UsedByNames(*catalogue.FindObject("ROAD1")), Names({"BUS1", "SIG1"}));
    EXPECT_EQ(UsedByNames(*catalogue.FindObject("TUNNEL1")), Names({"ROAD1"}));
    EXPECT_EQ(RequiredNames(*catalogue.FindObject("ROAD1")), Names({"TUNNEL1=TUNNEL1", "BRIDGE1=-"}));
}

TEST(RequiredObjects, WhichReferencesEachClassNeeds)
{
    const Bytes cargoLists = {0, 0};
    struct Case { const char* why; ObjectBuilder object; std::vector<bool> required; };
    const Case cases[] = {
        {"exhaust: its sounds", ObjectBuilder(3, "SMOKE").Byte(30, 2).Variable({0xFF, 0xFF}).Ref(1, "S1").Ref(1, "S2"),
         {true, true}},
        {"ground: cliff and replacement", ObjectBuilder(6, "GRASS").Byte(5, 0x02).Ref(4, "CLIFF").Ref(6, "DIRT"),
         {true, true}},
        {"signals: compatible tracks", ObjectBuilder(10, "SIG").Byte(18, 1).Ref(17, "T1"), {false}},
        {"bridges: tracks and roads", ObjectBuilder(14, "BR").Byte(26, 1).Byte(34, 1).Ref(17, "T1").Ref(20, "R1"),
         {false, false}},
        {"train stations: tracks", ObjectBuilder(15, "ST").Byte(34, 1).Ref(17, "T1"), {false}},
        {"tracks: tunnel and bridges only",
         ObjectBuilder(17, "TRACK").Byte(7, 1).Byte(8, 1).Byte(9, 1).Byte(36, 2).Byte(44, 1)
             .Ref(20, "ROAD").Ref(16, "MOD").Ref(10, "SIG").Ref(13, "TUN").Ref(14, "B1").Ref(14, "B2").Ref(15, "STA"),
         {false, false, false, true, true, true, false}},
        {"road stations: roads and cargo", ObjectBuilder(18, "STOP").Byte(32, 1).Byte(11, 0x02).Ref(20, "R1").Ref(8, "PASS"),
         {false, false}},
        {"roads: tunnel, bridges and stations",
         ObjectBuilder(20, "ROAD").Byte(40, 1).Byte(37, 1).Byte(20, 1).Byte(28, 1)
             .Ref(20, "TRAM").Ref(19, "MOD").Ref(13, "TUN").Ref(14, "BR").Ref(18, "STOP"),
         {false, false, true, true, true}},
        {"vehicles: all but compatible vehicles and an exhaust of another class",
         ObjectBuilder(23, "LOCO").Byte(2, 0).Byte(6, 1).Byte(271, 1).Byte(274, 1).Byte(15, 1).Word(224, 0x40)
             .Byte(281, 1).Byte(346, 0x82)
             .Ref(17, "TRACK").Ref(16, "EXTRA").Variable(cargoLists).Ref(3, "SMOKE").Ref(1, "NOTFX").Ref(23, "MATE")
             .Ref(16, "RACK").Ref(1, "START").Ref(1, "SND1").Ref(1, "SND2"),
         {true, true, true, false, false, true, true, true, true}},
        {"buildings: filled cargo slots", ObjectBuilder(28, "HOUSE").Uses({{8, "GOODS"}, {8, "MAIL"}}), {true, true}},
        {"industries: filled slots", ObjectBuilder(30, "MINE").Uses({{8, "COAL"}, {9, "WALL"}}), {true, true}},
        {"regions: cargo, not the list after it",
         ObjectBuilder(31, "REGION").Byte(8, 1).Ref(8, "COAL").Ref(28, "HOUSE").Variable({0xFF}), {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const int objectClass = c.object.GetObjectClass();
        const ObjDataBlock block(c.object.Data(), objectClass, ObjectClassFixedSize(objectClass),
                                 ObjectClassStringTables(objectClass));
        ASSERT_TRUE(block.IsComplete());
        std::vector<bool> required;
        for (const ObjectReference& reference : block.GetReferences())
            required.push_back(reference.required);
        EXPECT_EQ(required, c.required);
        ASSERT_EQ(block.GetReferences().size(), block.GetDepends().size());
        for (size_t i = 0; i < block.GetDepends().size(); ++i) {
            EXPECT_EQ(block.GetReferences()[i].name, block.GetDepends()[i]);
            const Bytes ref = ObjectRef(block.GetReferences()[i].objectClass, std::string(block.GetDepends()[i]));
            EXPECT_TRUE(std::equal(block.GetReferences()[i].nameBytes.begin(), block.GetReferences()[i].nameBytes.end(),
                                   ref.begin() + HeaderNameOffset));
        }
    }
}

TEST(RequiredObjects, EachOnceAndNeverAnEmptyName)
{
    const ObjectCatalogue catalogue = MakeCatalogue({
        Entry("SND1", 1, "SND1"),
        Entry("LOCO", 23, "LOCO",
              {Ref(17, "TRACK", true), Ref(1, "SND1", true), Ref(1, "snd1", true), Ref(17, "TRACK", true),
               Ref(17, "", true), Ref(23, "MATE")}),
    });
    EXPECT_EQ(RequiredNames(*catalogue.FindObject("LOCO")), Names({"TRACK=-", "SND1=SND1"}));
}

TEST(RequiredObjects, ASavedGameListsWhatItsObjectsLack)
{
    // TRACK1 needs TUNNEL1 (in the directory, not carried), BRIDGE1 (carried)
    // and BRIDGE9 (nowhere); BUS needs ROAD (carried though the directory
    // lacks it); OG_VOID's cliff is carried under its header name.
    TempDir game, saves;
    const std::vector<ObjectBuilder> objects = {
        ObjectBuilder(17, "TRACK1").Uses({{13, "TUNNEL1"}}).Byte(36, 2).Ref(14, "BRIDGE1").Ref(14, "BRIDGE9"),
        ObjectBuilder(13, "TUNNEL1"),
        ObjectBuilder(14, "BRIDGE1"),
        ObjectBuilder(23, "BUS").Uses({{20, "ROAD"}}),
        ObjectBuilder(6, "VOID").Origin(ObjectOrigin::Community).FileName("OG_VOID.DAT").Uses({{4, "LSVOID"}}),
        ObjectBuilder(4, "LSVOID").Origin(ObjectOrigin::Community).FileName("OG_LSVOID.DAT"),
    };
    WriteObjDataDir(game.Path(), objects);
    const ObjectCatalogue catalogue = ReadCatalogueOf(game.Path());
    const wxString path = SaveBuilder()
                              .Slot(size_t(ObjectClassFirstSlot(17)), objects[0].Header())
                              .Slot(size_t(ObjectClassFirstSlot(14)), objects[2].Header())
                              .Slot(size_t(ObjectClassFirstSlot(23)), objects[3].Header())
                              .SlotObject(size_t(ObjectClassFirstSlot(20)), 0x80 | 20, "ROAD")
                              .Slot(size_t(ObjectClassFirstSlot(6)), objects[4].Header())
                              .Slot(size_t(ObjectClassFirstSlot(4)), objects[5].Header())
                              .Write(saves);
    SaveGameFile file(path, catalogue);
    ASSERT_TRUE(file.IsOk());
    ObjDataListBlock& table = *file.GetObjDataList();

    std::vector<LackingObject> lacking = FindLackingObjects(table, catalogue);
    ASSERT_EQ(lacking.size(), 1u);
    EXPECT_EQ(lacking[0].object->GetName(), "TRACK1");
    ASSERT_EQ(lacking[0].missing.size(), 2u);
    EXPECT_EQ(lacking[0].missing[0].reference.name, "TUNNEL1");
    EXPECT_EQ(lacking[0].missing[0].entry, catalogue.FindObject("TUNNEL1"));
    EXPECT_EQ(lacking[0].missing[0].reference.objectClass, 13);
    EXPECT_EQ(lacking[0].missing[1].reference.name, "BRIDGE9");
    EXPECT_EQ(lacking[0].missing[1].entry, nullptr);

    // Turning the bridge off makes it missing too; a carried object that is
    // turned off lacks nothing.
    // (The locks would refuse these removals: the track requires the bridge.)
    table.RemoveUnjudged(*catalogue.FindObject("BRIDGE1"));
    lacking = FindLackingObjects(table, catalogue);
    ASSERT_EQ(lacking.size(), 1u);
    EXPECT_EQ(lacking[0].missing.size(), 3u);
    table.RemoveUnjudged(*catalogue.FindObject("TRACK1"));
    EXPECT_TRUE(FindLackingObjects(table, catalogue).empty());
    table.RemoveUnjudged(*catalogue.FindObject("OG_LSVOID"));
    lacking = FindLackingObjects(table, catalogue);
    ASSERT_EQ(lacking.size(), 1u);
    EXPECT_EQ(lacking[0].object->GetName(), "OG_VOID");
}

namespace {

// A game directory where a locomotive needs its track, the track its tunnel
// and bridge, and two grounds need each other.
std::vector<ObjectBuilder> SelectionObjects()
{
    return {
        ObjectBuilder(13, "TUNNEL1"),
        ObjectBuilder(14, "BRIDGE1"),
        ObjectBuilder(14, "BRIDGE2"),
        ObjectBuilder(4, "CLIFF1"),
        ObjectBuilder(17, "TRACK1").Uses({{13, "TUNNEL1"}}).Byte(36, 1).Ref(14, "BRIDGE1"),
        ObjectBuilder(17, "TRACK2").Uses({{13, "TUNNEL1"}}),
        ObjectBuilder(17, "TRACK3").Uses({{13, "TUNNEL1"}}).Byte(36, 2).Ref(14, "BRIDGE1").Ref(14, "BRIDGE2"),
        ObjectBuilder(23, "LOCO").Uses({{17, "TRACK1"}}),
        ObjectBuilder(23, "LOCO2").Uses({{17, "TRACK9"}}),
        ObjectBuilder(6, "GROUNDA").Uses({{4, "CLIFF1"}, {6, "GROUNDB"}}),
        ObjectBuilder(6, "GROUNDB").Uses({{4, "CLIFF1"}, {6, "GROUNDA"}}),
    };
}

struct Carried {
    int objectClass;
    const char* name;
};

// A saved game carrying these objects, each in the next slot of its class;
// full classes have every slot taken by objects the game directory lacks.
SaveBuilder SaveCarrying(const std::vector<Carried>& carried, const std::vector<int>& fullClasses = {})
{
    SaveBuilder save;
    std::map<int, size_t> used;
    for (const Carried& c : carried)
        save.SlotObject(size_t(ObjectClassFirstSlot(c.objectClass)) + used[c.objectClass]++,
                        uint8_t(0x80 | c.objectClass), c.name);
    for (int full : fullClasses)
        for (int i = 0; i < ObjectClassCapacity(full); ++i)
            save.SlotObject(size_t(ObjectClassFirstSlot(full) + i), uint8_t(0x80 | full),
                            "GONE" + std::to_string(i));
    return save;
}

std::vector<wxArrayString> Selections(const ObjDataListBlock& table)
{
    std::vector<wxArrayString> lists;
    for (int c = 0; c < ObjectClassCount; ++c)
        lists.push_back(table.GetSelected(c));
    return lists;
}

Names EntryNames(const std::vector<const ObjDataFile*>& entries)
{
    Names names;
    for (const ObjDataFile* entry : entries)
        names.push_back(entry->GetName());
    return names;
}

}  // namespace

TEST(RequiredObjects, SelectingAnObjectSelectsWhatItNeedsFirst)
{
    TempDir game;
    WriteObjDataDir(game.Path(), SelectionObjects());
    const ObjectCatalogue catalogue = ReadCatalogueOf(game.Path());
    struct Case {
        const char* why;
        std::vector<Carried> carried;
        std::vector<int> fullClasses;
        const char* tick;
        const char* refusal;  // empty when the tick goes through
        Names added;
    };
    const Case cases[] = {
        {"a vehicle brings its track, the track its tunnel and bridge", {}, {}, "LOCO", "",
         {"TUNNEL1", "BRIDGE1", "TRACK1", "LOCO"}},
        {"a carried track is not looked into", {{17, "TRACK1"}}, {}, "LOCO", "", {"LOCO"}},
        {"an object already selected needs nothing more", {{23, "LOCO"}}, {}, "LOCO", "", {}},
        {"objects that need each other are selected once each", {}, {}, "GROUNDA", "",
         {"CLIFF1", "GROUNDB", "GROUNDA"}},
        {"a required object the game directory lacks", {}, {}, "LOCO2",
         "LOCO2 needs TRACK9, which is not in the game directory", {}},
        {"a full class two steps down", {}, {13}, "LOCO", "TRACK1 needs TUNNEL1, but the Tunnels have no free slot left",
         {}},
        {"the second of two bridges finds no room", {{14, "GONE0"}, {14, "GONE1"}, {14, "GONE2"}, {14, "GONE3"},
                                                     {14, "GONE4"}, {14, "GONE5"}, {14, "GONE6"}},
         {}, "TRACK3", "TRACK3 needs BRIDGE2, but the Bridges have no free slot left", {}},
        {"its own class full, refused as a tick is", {}, {17}, "TRACK2", "Too many items selected!", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir saves;
        SaveGameFile file(SaveCarrying(c.carried, c.fullClasses).Write(saves), catalogue);
        ASSERT_TRUE(file.IsOk());
        ObjDataListBlock& table = *file.GetObjDataList();
        const std::vector<wxArrayString> before = Selections(table);

        std::vector<const ObjDataFile*> added;
        const wxString refusal = SelectWithRequired(table, *catalogue.FindObject(c.tick), &added);
        EXPECT_TRUE(Contains(refusal, c.refusal) && refusal.empty() == (*c.refusal == 0)) << refusal;
        EXPECT_EQ(EntryNames(added), c.added);
        if (!refusal.empty()) {
            EXPECT_EQ(Selections(table), before);  // nothing changes
            continue;
        }
        for (const ObjDataFile* entry : added) {
            EXPECT_TRUE(table.IsSelected(*entry)) << entry->GetName();
            EXPECT_TRUE(before[size_t(entry->GetObjectClass())].Index(entry->GetName()) == wxNOT_FOUND);
        }
    }
}

TEST(RequiredObjects, AddingWhatCanBePlacedBeforeASave)
{
    TempDir game, saves;
    WriteObjDataDir(game.Path(), SelectionObjects());
    const ObjectCatalogue catalogue = ReadCatalogueOf(game.Path());
    const wxString path =
        SaveCarrying({{17, "TRACK2"}, {23, "LOCO"}, {23, "LOCO2"}}, {14}).Write(saves);
    SaveGameFile file(path, catalogue);
    ASSERT_TRUE(file.IsOk());
    ObjDataListBlock& table = *file.GetObjDataList();

    const std::vector<LackingObject> lacking = FindLackingObjects(table, catalogue);
    ASSERT_EQ(lacking.size(), 3u);
    EXPECT_EQ(DescribeLacking(lacking[0]), "TRACK2 needs TUNNEL1");
    EXPECT_EQ(DescribeLacking(lacking[2]), "LOCO2 needs TRACK9 (not in the game directory)");

    const RequiredAddition addition = AddRequiredObjects(table, catalogue);
    EXPECT_EQ(EntryNames(addition.added), Names({"TUNNEL1"}));
    EXPECT_EQ(addition.notAdded, std::vector<wxString>({"TRACK1 needs BRIDGE1, but the Bridges have no free slot left",
                                                        "LOCO2 needs TRACK9, which is not in the game directory"}));
    EXPECT_EQ(table.GetSelected(17), NameList({"TRACK2"}));  // TRACK1 could not come without its bridge

    // The object lands in its class's range when the file is saved.
    ASSERT_TRUE(file.Save(path));
    SaveGameFile saved(path, catalogue);
    ASSERT_TRUE(saved.IsOk());
    EXPECT_EQ(saved.GetObjDataList()->GetSlotName(size_t(ObjectClassFirstSlot(13))), "TUNNEL1");
    EXPECT_EQ(FindLackingObjects(*saved.GetObjDataList(), catalogue).size(), 2u);
}
