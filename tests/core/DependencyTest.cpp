/*
 * Tests how references between objects are resolved to catalogue entries, and what follows for a
 * saved game: which required objects it lacks and what comes along when an object is selected.
 * Objects are built in memory, written to a temporary game directory or taken from real files, and
 * read into an ObjectCatalogue. FindLackingObjects, Tick and AddRequired then combine that
 * catalogue with the objects a saved game carries. Resolution comes first, because the later tests
 * depend on a reference finding its entry by class and header name.
 */
#include <gtest/gtest.h>

#include <map>

#include <tinyxml.h>

#include "format/ObjDataListBlock.h"
#include "format/SaveGameFile.h"
#include "objects/ObjDataBlock.h"
#include "objects/ObjectCatalogue.h"
#include "format/RequiredObjects.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"
#include "support/TestFiles.h"

namespace {

namespace C = ObjectClasses;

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
    // The files must be on the disk before the catalogue is read from them.
    RealGame()
    {
        WriteRealObjData(m_dir, RealObjectFiles());
        m_catalogue = ReadCatalogueOf(m_dir.Path());
    }
    const ObjectCatalogue& Catalogue() const { return m_catalogue; }
    // Throws for an unknown name, so a wrong name ends the test with a message instead of
    // following a null pointer. The reference leads into the catalogue itself, which lets tests
    // compare addresses with those in GetResolved.
    const ObjDataFile& Get(const char* name) const
    {
        const ObjDataFile* entry = m_catalogue.FindObject(name);
        if (!entry)
            throw std::runtime_error(std::string("no ") + name);
        return *entry;
    }
    const TempDir& Dir() const { return m_dir; }

private:
    // Declared before the catalogue, so the directory is created first and is removed only after
    // the catalogue is gone.
    TempDir m_dir;
    ObjectCatalogue m_catalogue;
};

// Built on the first call and kept until the program ends, so the tests share one reading of the
// files and may hold pointers to its entries. It is const because a change by one test would reach
// the others.
const RealGame& Real()
{
    static const RealGame game;
    return game;
}

// Makes a reference as if it had been read from object data. nameBytes keeps the fixed-size name
// field as stored, while name is the same text without blanks at the end; resolution compares the
// bytes, so both have to be filled in.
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
    // The description is made from the key, not from the header name, so an expected text such as
    // "BRDGWOOD desc" shows which entry was found.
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
    // The resolved entries run parallel to the references, with null where nothing was found.
    // Index 6 is thus the reference shown as "Wooden Bridge" and index 10 the one shown as
    // "Passenger Stop"; the others fall back to the name in the data.
    ASSERT_EQ(road.GetResolved().size(), road.GetDepends().size());
    EXPECT_EQ(road.GetResolved()[6], &Real().Get("OG_BRDGWOOD"));
    EXPECT_EQ(road.GetResolved()[10], &Real().Get("OG_BUSSTOP"));
    // The link also has to work backwards. The road is reported by key, by description and by
    // address, although its data knows the bridge only as OGBRDGWO.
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
    // The text is the description of the cliff entry that was found; an unresolved reference would
    // show OGLSVOID here.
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

// None of the required objects is in this directory, so every entry ends in "-". They are still
// listed, because a requirement comes from the vehicle's data and does not depend on finding the
// object.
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
        Entry("BRDGWOOD", C::Bridge, "PLAIN"),
        Entry("OG_BRDGWOOD", C::Bridge, "BRDGWOOD"),
        Entry("TRACK1", C::Track, "TRACK1",
              {Ref(C::Bridge, "BRDGWOOD", true), Ref(C::Track, "BRDGWOOD", true), Ref(C::Bridge, "brdgwood"),
               Ref(C::Bridge, "PLAIN"), Ref(C::Bridge, "NOWHERE")}),
    });
    // Traced in order: the bridge BRDGWOOD is the header name of OG_BRDGWOOD. The track BRDGWOOD
    // has no track with that header, so the key decides and the class is no longer compared.
    // Lower-case brdgwood misses the exact comparison, but the key lookup ignores case. PLAIN is
    // the header name of the entry filed as BRDGWOOD. NOWHERE matches neither way and stays null.
    const ObjDataFile& track = *catalogue.FindObject("TRACK1");
    const ObjDataFile* bridge = catalogue.FindObject("BRDGWOOD");
    const ObjDataFile* community = catalogue.FindObject("OG_BRDGWOOD");
    // Class and header name; another class falls back to the key; the game's
    // comparison of name bytes is exact, so lower case falls back too.
    EXPECT_EQ(track.GetResolved(), std::vector<const ObjDataFile*>({community, bridge, bridge, bridge, nullptr}));
    // Where the entry is null the name from the reference is shown, so the list keeps one text for
    // each reference.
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
    // Byte 20 of a road counts its bridges. Setting it to 1 makes the parser read the BRIDGE1
    // reference added after it, and since no such object is written, that reference stays
    // unresolved.
    WriteObjDataDir(game.Path(),
                    {ObjectBuilder(C::Vehicle, "BUS1").Description("Bus")
                         .Uses({{C::Road, "ROAD1"}, {C::Sound, "SND1"}, {C::Road, "NOROAD"}}),
                     ObjectBuilder(C::Road, "ROAD1").Description("Road")
                         .Uses({{C::Road, "TRAM"}, {C::Tunnel, "TUNNEL1"}}).Byte(20, 1).Ref(C::Bridge, "BRIDGE1"),
                     ObjectBuilder(C::Tunnel, "TUNNEL1").Description("Tunnel"),
                     ObjectBuilder(C::Sound, "SND1").Description("Horn"),
                     ObjectBuilder(C::Signal, "SIG1").Description("Signal").Uses({{C::Track, "ROAD1"}})});
    const ObjectCatalogue catalogue = ReadCatalogueOf(game.Path());
    ASSERT_EQ(catalogue.GetCount(), 5u);
    for (size_t i = 0; i < catalogue.GetCount(); ++i) {
        const ObjDataFile& entry = catalogue.Get(i);
        SCOPED_TRACE(entry.GetName());
        // File name and header name are equal here and no two objects share a name, so a lookup by
        // key alone, ignoring case, must give the same entry as the full rule for each reference.
        for (size_t k = 0; k < entry.GetDepends().size(); ++k) {
            const ObjDataFile* byName = catalogue.FindObjectNoCase(entry.GetDepends()[k]);
            EXPECT_EQ(entry.GetResolved()[k], byName);
            EXPECT_EQ(entry.GetUses()[k], byName ? byName->GetDescription() : entry.GetDepends()[k]);
        }
    }
    EXPECT_EQ(ToNames(catalogue.FindObject("BUS1")->GetUses()), Names({"Road", "Horn", "NOROAD"}));
    // SIG1 asks for a track called ROAD1 and still counts as a user of the road, because the
    // lookup by key does not compare classes.
    EXPECT_EQ(UsedByNames(*catalogue.FindObject("ROAD1")), Names({"BUS1", "SIG1"}));
    EXPECT_EQ(UsedByNames(*catalogue.FindObject("TUNNEL1")), Names({"ROAD1"}));
    // TRAM is missing from the list because it is a compatible road, which is not required.
    // BRIDGE1 is listed although the directory lacks it.
    EXPECT_EQ(RequiredNames(*catalogue.FindObject("ROAD1")), Names({"TUNNEL1=TUNNEL1", "BRIDGE1=-"}));
}

TEST(RequiredObjects, WhichReferencesEachClassNeeds)
{
    const Bytes cargoLists = {0, 0};
    // The flags in required stand in the order in which the references lie in the object's data,
    // which is also the order of the Ref and Uses calls.
    struct Case { const char* why; ObjectBuilder object; std::vector<bool> required; };
    // The Byte calls set counts and flags in the fixed part, and these decide how many references
    // the parser reads. In the track row, byte 36 is 2 and two bridge references follow, B1 and
    // B2; with 1 there, B2 would be taken for what comes next. A reference added to a row
    // therefore needs its count changed as well.
    const Case cases[] = {
        {"exhaust: its sounds",
         ObjectBuilder(C::ExhaustFx, "SMOKE").Byte(30, 2).Variable({0xFF, 0xFF}).Ref(C::Sound, "S1")
             .Ref(C::Sound, "S2"),
         {true, true}},
        {"ground: cliff and replacement",
         ObjectBuilder(C::Ground, "GRASS").Byte(5, 0x02).Ref(C::CliffFace, "CLIFF").Ref(C::Ground, "DIRT"),
         {true, true}},
        {"signals: compatible tracks", ObjectBuilder(C::Signal, "SIG").Byte(18, 1).Ref(C::Track, "T1"), {false}},
        {"bridges: tracks and roads",
         ObjectBuilder(C::Bridge, "BR").Byte(26, 1).Byte(34, 1).Ref(C::Track, "T1").Ref(C::Road, "R1"),
         {false, false}},
        {"train stations: tracks", ObjectBuilder(C::TrainStation, "ST").Byte(34, 1).Ref(C::Track, "T1"), {false}},
        {"tracks: tunnel and bridges only",
         ObjectBuilder(C::Track, "TRACK").Byte(7, 1).Byte(8, 1).Byte(9, 1).Byte(36, 2).Byte(44, 1)
             .Ref(C::Road, "ROAD").Ref(C::TrackMod, "MOD").Ref(C::Signal, "SIG").Ref(C::Tunnel, "TUN")
             .Ref(C::Bridge, "B1").Ref(C::Bridge, "B2").Ref(C::TrainStation, "STA"),
         {false, false, false, true, true, true, false}},
        {"road stations: roads and cargo",
         ObjectBuilder(C::RoadStation, "STOP").Byte(32, 1).Byte(11, 0x02).Ref(C::Road, "R1").Ref(C::Cargo, "PASS"),
         {false, false}},
        {"roads: tunnel, bridges and stations",
         ObjectBuilder(C::Road, "ROAD").Byte(40, 1).Byte(37, 1).Byte(20, 1).Byte(28, 1)
             .Ref(C::Road, "TRAM").Ref(C::RoadMod, "MOD").Ref(C::Tunnel, "TUN").Ref(C::Bridge, "BR")
             .Ref(C::RoadStation, "STOP"),
         {false, false, true, true, true}},
        {"vehicles: all but compatible vehicles and an exhaust of another class",
         ObjectBuilder(C::Vehicle, "LOCO").Byte(2, 0).Byte(6, 1).Byte(271, 1).Byte(274, 1).Byte(15, 1).Word(224, 0x40)
             .Byte(281, 1).Byte(346, 0x82)
             .Ref(C::Track, "TRACK").Ref(C::TrackMod, "EXTRA").Variable(cargoLists).Ref(C::ExhaustFx, "SMOKE")
             .Ref(C::Sound, "NOTFX").Ref(C::Vehicle, "MATE").Ref(C::TrackMod, "RACK").Ref(C::Sound, "START")
             .Ref(C::Sound, "SND1").Ref(C::Sound, "SND2"),
         {true, true, true, false, false, true, true, true, true}},
        {"buildings: filled cargo slots",
         ObjectBuilder(C::Building, "HOUSE").Uses({{C::Cargo, "GOODS"}, {C::Cargo, "MAIL"}}), {true, true}},
        {"industries: filled slots",
         ObjectBuilder(C::Industry, "MINE").Uses({{C::Cargo, "COAL"}, {C::Fence, "WALL"}}), {true, true}},
        {"regions: cargo, not the list after it",
         ObjectBuilder(C::Region, "REGION").Byte(8, 1).Ref(C::Cargo, "COAL").Ref(C::Building, "HOUSE").Variable({0xFF}),
         {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The class has to go to the parser with the data, because the size of the fixed part and
        // the number of string tables depend on it.
        const int objectClass = c.object.GetObjectClass();
        const ObjDataBlock block(c.object.Data(), objectClass, ObjectClassFixedSize(objectClass),
                                 ObjectClassStringTables(objectClass));
        // A block that was read only in part could lack references, and the flags compared below
        // would then mislead.
        ASSERT_TRUE(block.IsComplete());
        std::vector<bool> required;
        for (const ObjectReference& reference : block.GetReferences())
            required.push_back(reference.required);
        EXPECT_EQ(required, c.required);
        // Both lists are indexed together below, so their lengths must agree first.
        ASSERT_EQ(block.GetReferences().size(), block.GetDepends().size());
        for (size_t i = 0; i < block.GetDepends().size(); ++i) {
            EXPECT_EQ(block.GetReferences()[i].name, block.GetDepends()[i]);
            // Packs the trimmed name into a reference again and compares the name fields, which
            // shows that nameBytes kept the padding that trimming takes away from the name.
            const Bytes ref = ObjectRef(block.GetReferences()[i].objectClass, std::string(block.GetDepends()[i]));
            EXPECT_TRUE(std::equal(block.GetReferences()[i].nameBytes.begin(), block.GetReferences()[i].nameBytes.end(),
                                   ref.begin() + HeaderNameOffset));
        }
    }
}

TEST(RequiredObjects, EachOnceAndNeverAnEmptyName)
{
    // Six references leave two names. TRACK appears twice and counts once although it resolves to
    // nothing; SND1 and snd1 find the same entry and count once; the empty name is skipped; MATE
    // is not required.
    const ObjectCatalogue catalogue = MakeCatalogue({
        Entry("SND1", C::Sound, "SND1"),
        Entry("LOCO", C::Vehicle, "LOCO",
              {Ref(C::Track, "TRACK", true), Ref(C::Sound, "SND1", true), Ref(C::Sound, "snd1", true),
               Ref(C::Track, "TRACK", true), Ref(C::Track, "", true), Ref(C::Vehicle, "MATE")}),
    });
    EXPECT_EQ(RequiredNames(*catalogue.FindObject("LOCO")), Names({"TRACK=-", "SND1=SND1"}));
}

TEST(RequiredObjects, ASavedGameListsWhatItsObjectsLack)
{
    // TRACK1 needs TUNNEL1 (in the directory, not carried), BRIDGE1 (carried)
    // and BRIDGE9 (nowhere); BUS needs ROAD (carried though the directory
    // lacks it); OG_VOID's cliff is carried under its header name.
    TempDir game, saves;
    // The save below picks these by position: 0 is TRACK1, 2 BRIDGE1, 3 BUS, 4 the ground and 5
    // its cliff. A new object belongs at the end, or those indexes shift.
    const std::vector<ObjectBuilder> objects = {
        ObjectBuilder(C::Track, "TRACK1").Uses({{C::Tunnel, "TUNNEL1"}}).Byte(36, 2).Ref(C::Bridge, "BRIDGE1")
            .Ref(C::Bridge, "BRIDGE9"),
        ObjectBuilder(C::Tunnel, "TUNNEL1"),
        ObjectBuilder(C::Bridge, "BRIDGE1"),
        ObjectBuilder(C::Vehicle, "BUS").Uses({{C::Road, "ROAD"}}),
        ObjectBuilder(C::Ground, "VOID").Origin(ObjectOrigin::Community).FileName("OG_VOID.DAT")
            .Uses({{C::CliffFace, "LSVOID"}}),
        ObjectBuilder(C::CliffFace, "LSVOID").Origin(ObjectOrigin::Community).FileName("OG_LSVOID.DAT"),
    };
    WriteObjDataDir(game.Path(), objects);
    const ObjectCatalogue catalogue = ReadCatalogueOf(game.Path());
    const wxString path = SaveBuilder()
                              .Slot(size_t(ObjectClassFirstSlot(C::Track)), objects[0].Header())
                              .Slot(size_t(ObjectClassFirstSlot(C::Bridge)), objects[2].Header())
                              .Slot(size_t(ObjectClassFirstSlot(C::Vehicle)), objects[3].Header())
                              .SlotObject(size_t(ObjectClassFirstSlot(C::Road)), 0x80 | C::Road, "ROAD")
                              .Slot(size_t(ObjectClassFirstSlot(C::Ground)), objects[4].Header())
                              .Slot(size_t(ObjectClassFirstSlot(C::CliffFace)), objects[5].Header())
                              .Write(saves);
    SaveGameFile file(path, catalogue);
    ASSERT_TRUE(file.IsOk());
    ObjDataListBlock& table = *file.GetObjDataList();

    // Only TRACK1 is reported. What the saved game carries decides, so BUS is content with a ROAD
    // that has no catalogue entry, and the ground with a cliff whose key differs from the name it
    // refers to.
    std::vector<LackingObject> lacking = FindLackingObjects(table);
    ASSERT_EQ(lacking.size(), 1u);
    EXPECT_EQ(lacking[0].object->GetName(), "TRACK1");
    ASSERT_EQ(lacking[0].missing.size(), 2u);
    EXPECT_EQ(lacking[0].missing[0].reference.name, "TUNNEL1");
    // A missing object that the directory has comes with its entry and could be added; BRIDGE9 has
    // null because there is nothing to add.
    EXPECT_EQ(lacking[0].missing[0].entry, catalogue.FindObject("TUNNEL1"));
    EXPECT_EQ(lacking[0].missing[0].reference.objectClass, C::Tunnel);
    EXPECT_EQ(lacking[0].missing[1].reference.name, "BRIDGE9");
    EXPECT_EQ(lacking[0].missing[1].entry, nullptr);

    // Turning the bridge off makes it missing too; a carried object that is
    // turned off lacks nothing.
    // (The locks would refuse these removals: the track requires the bridge.)
    table.RemoveUnjudged(*catalogue.FindObject("BRIDGE1"));
    // BRIDGE1 now joins TUNNEL1 and BRIDGE9, which makes three. The result is computed anew at
    // each call, so it has to be fetched again after the table changes.
    lacking = FindLackingObjects(table);
    ASSERT_EQ(lacking.size(), 1u);
    EXPECT_EQ(lacking[0].missing.size(), 3u);
    table.RemoveUnjudged(*catalogue.FindObject("TRACK1"));
    EXPECT_TRUE(FindLackingObjects(table).empty());
    // TRACK1 is already gone, so the ground left without its cliff is the one object that can be
    // reported.
    table.RemoveUnjudged(*catalogue.FindObject("OG_LSVOID"));
    lacking = FindLackingObjects(table);
    ASSERT_EQ(lacking.size(), 1u);
    EXPECT_EQ(lacking[0].object->GetName(), "OG_VOID");
}

namespace {

// A game directory where a locomotive needs its track, the track its tunnel
// and bridge, and two grounds need each other.
std::vector<ObjectBuilder> SelectionObjects()
{
    // TRACK9, which LOCO2 needs, is left out on purpose: it stands for a required object that
    // cannot be found. GROUNDA and GROUNDB refer to each other, so following requirements without
    // remembering the visited objects would not end.
    return {
        ObjectBuilder(C::Tunnel, "TUNNEL1"),
        ObjectBuilder(C::Bridge, "BRIDGE1"),
        ObjectBuilder(C::Bridge, "BRIDGE2"),
        ObjectBuilder(C::CliffFace, "CLIFF1"),
        ObjectBuilder(C::Track, "TRACK1").Uses({{C::Tunnel, "TUNNEL1"}}).Byte(36, 1).Ref(C::Bridge, "BRIDGE1"),
        ObjectBuilder(C::Track, "TRACK2").Uses({{C::Tunnel, "TUNNEL1"}}),
        ObjectBuilder(C::Track, "TRACK3").Uses({{C::Tunnel, "TUNNEL1"}}).Byte(36, 2).Ref(C::Bridge, "BRIDGE1")
            .Ref(C::Bridge, "BRIDGE2"),
        ObjectBuilder(C::Vehicle, "LOCO").Uses({{C::Track, "TRACK1"}}),
        ObjectBuilder(C::Vehicle, "LOCO2").Uses({{C::Track, "TRACK9"}}),
        ObjectBuilder(C::Ground, "GROUNDA").Uses({{C::CliffFace, "CLIFF1"}, {C::Ground, "GROUNDB"}}),
        ObjectBuilder(C::Ground, "GROUNDB").Uses({{C::CliffFace, "CLIFF1"}, {C::Ground, "GROUNDA"}}),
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
    // A class not seen before starts at 0, so two vehicles land in the first vehicle slot and the
    // one after it.
    std::map<int, size_t> used;
    for (const Carried& c : carried)
        save.SlotObject(size_t(ObjectClassFirstSlot(c.objectClass)) + used[c.objectClass]++,
                        uint8_t(0x80 | c.objectClass), c.name);
    // Filling starts again at the first slot of the class and does not look at used, so a class
    // should be given either here or in carried, not in both. The callers below keep to that.
    for (int full : fullClasses)
        for (int i = 0; i < ObjectClassCapacity(full); ++i)
            save.SlotObject(size_t(ObjectClassFirstSlot(full) + i), uint8_t(0x80 | full),
                            "GONE" + std::to_string(i));
    return save;
}

// Copies the selected names of every class, one list for each, so a copy taken before an edit can
// be compared with the table afterwards.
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
    // What is needed comes before what needs it. LOCO leads to TRACK1, which leads to TUNNEL1 and
    // BRIDGE1, so the track follows those two and LOCO comes last. From GROUNDA the walk takes
    // CLIFF1, then GROUNDB, whose own needs are by then taken or under way. A carried TRACK1 ends
    // the walk, even though its tunnel is missing. Seven bridges leave a single free slot: BRIDGE1
    // gets it and BRIDGE2 is refused. The refusal names the object directly above the failure, so
    // a full tunnel class is reported for TRACK1 and not for LOCO.
    const Case cases[] = {
        {"a vehicle brings its track, the track its tunnel and bridge", {}, {}, "LOCO", "",
         {"TUNNEL1", "BRIDGE1", "TRACK1", "LOCO"}},
        {"a carried track is not looked into", {{C::Track, "TRACK1"}}, {}, "LOCO", "", {"LOCO"}},
        {"an object already selected needs nothing more", {{C::Vehicle, "LOCO"}}, {}, "LOCO", "", {}},
        {"objects that need each other are selected once each", {}, {}, "GROUNDA", "",
         {"CLIFF1", "GROUNDB", "GROUNDA"}},
        {"a required object the game directory lacks", {}, {}, "LOCO2",
         "LOCO2 needs TRACK9, which is not in the game directory", {}},
        {"a full class two steps down", {}, {C::Tunnel}, "LOCO",
         "TRACK1 needs TUNNEL1, but the Tunnels have no free slot left", {}},
        {"the second of two bridges finds no room",
         {{C::Bridge, "GONE0"}, {C::Bridge, "GONE1"}, {C::Bridge, "GONE2"}, {C::Bridge, "GONE3"}, {C::Bridge, "GONE4"},
          {C::Bridge, "GONE5"}, {C::Bridge, "GONE6"}},
         {}, "TRACK3", "TRACK3 needs BRIDGE2, but the Bridges have no free slot left", {}},
        {"its own class full, refused as a tick is", {}, {C::Track}, "TRACK2", "Too many items selected!", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir saves;
        SaveGameFile file(SaveCarrying(c.carried, c.fullClasses).Write(saves), catalogue);
        ASSERT_TRUE(file.IsOk());
        ObjDataListBlock& table = *file.GetObjDataList();
        // Taken before the tick, since Tick changes this same table when it succeeds.
        const std::vector<wxArrayString> before = Selections(table);

        const EditOutcome tick = file.Tick(*catalogue.FindObject(c.tick));
        const wxString& refusal = tick.refusal;
        const std::vector<const ObjDataFile*>& added = tick.added;
        // An empty expected text is contained in any refusal, so the second half is what catches a
        // tick that was refused although it should have gone through.
        EXPECT_TRUE(Contains(refusal, c.refusal) && refusal.empty() == (*c.refusal == 0)) << refusal;
        EXPECT_EQ(EntryNames(added), c.added);
        if (!refusal.empty()) {
            // A refusal is all or nothing: in the case of TRACK3, BRIDGE1 had room and still must
            // not stay selected.
            EXPECT_EQ(Selections(table), before);  // nothing changes
            continue;
        }
        for (const ObjDataFile* entry : added) {
            EXPECT_TRUE(table.IsSelected(*entry)) << entry->GetName();
            // An entry counts as added only if it was not selected before, so objects the saved
            // game already carried must not turn up in the list.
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
        SaveCarrying({{C::Track, "TRACK2"}, {C::Vehicle, "LOCO"}, {C::Vehicle, "LOCO2"}}, {C::Bridge}).Write(saves);
    SaveGameFile file(path, catalogue);
    ASSERT_TRUE(file.IsOk());
    ObjDataListBlock& table = *file.GetObjDataList();

    // Three of the carried objects lack something: TRACK2 its tunnel, LOCO the track TRACK1 and
    // LOCO2 the track TRACK9. The objects that fill the bridge slots have no catalogue entry, so
    // their needs are unknown and they are not reported.
    const std::vector<LackingObject> lacking = FindLackingObjects(table);
    ASSERT_EQ(lacking.size(), 3u);
    EXPECT_EQ(DescribeLacking(lacking[0]), "TRACK2 needs TUNNEL1");
    EXPECT_EQ(DescribeLacking(lacking[2]), "LOCO2 needs TRACK9 (not in the game directory)");

    // Unlike a single tick, this keeps what can be placed and reports the rest. TUNNEL1 goes in
    // for TRACK2. TRACK1 would be needed for LOCO but fails on its own bridge, so the message
    // names TRACK1 and BRIDGE1 and not LOCO.
    const RequiredAddition addition = file.AddRequired();
    EXPECT_EQ(EntryNames(addition.added), Names({"TUNNEL1"}));
    EXPECT_EQ(addition.notAdded, std::vector<wxString>({"TRACK1 needs BRIDGE1, but the Bridges have no free slot left",
                                                        "LOCO2 needs TRACK9, which is not in the game directory"}));
    EXPECT_EQ(table.GetSelected(C::Track), NameList({"TRACK2"}));  // TRACK1 could not come without its bridge

    // The object lands in its class's range when the file is saved.
    ASSERT_TRUE(file.Save(path));
    SaveGameFile saved(path, catalogue);
    ASSERT_TRUE(saved.IsOk());
    EXPECT_EQ(saved.GetObjDataList()->GetSlotName(size_t(ObjectClassFirstSlot(C::Tunnel))), "TUNNEL1");
    // TRACK2 is satisfied by the added tunnel, which leaves LOCO and LOCO2. Reading the file again
    // shows that the addition was written and not just held in memory.
    EXPECT_EQ(FindLackingObjects(*saved.GetObjDataList()).size(), 2u);
}
