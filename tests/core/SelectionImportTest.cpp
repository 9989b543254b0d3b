// Taking a selection into a saved game: what the import works out before
// anything changes, and that applying it does exactly that, as one edit.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "format/ObjDataListBlock.h"
#include "format/SaveGameFile.h"
#include "format/SelectionImport.h"
#include "format/SelectionList.h"
#include "objects/ObjectCatalogue.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"
#include "support/TestFiles.h"

namespace {

namespace C = ObjectClasses;

// One object of the pretend game directory. The builder gives its file name and header, while the
// description and the required objects are passed on to its catalogue entry by the fixture's
// constructor.
struct Object {
    ObjectBuilder builder;
    const char* description;
    // Nothing here checks these against the list, which is how LOCOX can require NOTRACK, a track
    // that no entry provides.
    std::vector<ObjectReference> required;
};

// LOCO1 requires TRACK1, which requires TUNNEL1; LOCOX requires a track the
// directory lacks; the Crossings hold four objects, the Currencies one.
std::vector<Object> Objects()
{
    std::vector<Object> objects = {
        {ObjectBuilder(C::Tunnel, "TUNNEL1"), "Tunnel one", {}},
        {ObjectBuilder(C::Track, "TRACK1"), "Track one", {Requires(C::Tunnel, "TUNNEL1")}},
        {ObjectBuilder(C::Vehicle, "LOCO1"), "Loco one", {Requires(C::Track, "TRACK1")}},
        {ObjectBuilder(C::Vehicle, "LOCO2"), "Loco two", {}},
        {ObjectBuilder(C::Vehicle, "BUSY"), "Busy loco", {}},
        {ObjectBuilder(C::Vehicle, "LOCOX"), "Loco X", {Requires(C::Track, "NOTRACK")}},
        {ObjectBuilder(C::Currency, "CURRDOLL"), "Dollars", {}},
        {ObjectBuilder(C::Currency, "CURREURO"), "Euro", {}},
        {ObjectBuilder(C::Water, "WATER1"), "Water", {}},
        {ObjectBuilder(C::Bridge, "MYBRIDGE").Origin(ObjectOrigin::Custom).Checksum(1), "My bridge", {}},
    };
    // Five crossings for a class that holds four, so that with CROSS1 to CROSS4 carried there is
    // still CROSS5 to ask for. Their empty description makes the report show the bare name,
    // without brackets.
    for (int n = 1; n <= 5; ++n) {
        const std::string name = "CROSS" + std::to_string(n);
        objects.push_back({ObjectBuilder(C::Crossing, name), "", {}});
    }
    return objects;
}

// A saved game carrying some of the objects, each in the next slot of its
// class, read against the catalogue of all of them.
class Import_ : public ::testing::Test {
protected:
    Import_()
    {
        std::vector<ObjDataFile> entries;
        for (const Object& object : Objects()) {
            // The file name up to its first dot is both the name in the catalogue and the key in
            // m_headers, so it has to be unique among the objects and is what the tests pass to
            // Open.
            const std::string name(object.builder.GetFileName().BeforeFirst('.').utf8_str());
            entries.push_back(CatalogueEntry(name, object.builder, object.description, object.required));
            m_headers[name] = object.builder.Header();
        }
        m_catalogue = MakeCatalogue(std::move(entries));
    }

    // Adds the carried objects to whatever the caller has already set in the builder, writes the
    // save and opens it. The reference returned is to *m_file, so the next call to Open destroys
    // the save it refers to. A name that is not in m_headers makes at() throw.
    SaveGameFile& Open(const std::vector<std::string>& carried, SaveBuilder save = SaveBuilder())
    {
        // How many objects of each class have been placed so far; a class not met yet starts at 0.
        // BUSY, LOCO2, WATER1, TRACK1 thus gives BUSY the first vehicle slot, LOCO2 the second,
        // and the other two the first slot of their own class. Callers must not list more objects
        // than a class has slots.
        std::map<int, size_t> next;
        for (const std::string& name : carried) {
            const int c = HeaderClass(m_headers.at(name).data());
            save.Slot(size_t(ObjectClassFirstSlot(c)) + next[c]++, m_headers.at(name));
        }
        // The counter gives each save a name of its own (GAME1.SV5, GAME2.SV5). The previous
        // SaveGameFile still exists while the new one is written and read, and its file is left
        // alone.
        m_file =
            std::make_unique<SaveGameFile>(save.Write(m_dir, "GAME" + std::to_string(++m_saves) + ".SV5"), m_catalogue);
        // ASSERT_TRUE would not compile here, since it returns without a value; a save that does
        // not open is reported but still returned.
        EXPECT_TRUE(m_file->IsOk());
        return *m_file;
    }

    ObjectCatalogue m_catalogue;
    std::map<std::string, Bytes> m_headers;
    TempDir m_dir;
    // Declared after the catalogue and the folder, so it is destroyed before either of them.
    std::unique_ptr<SaveGameFile> m_file;
    int m_saves = 0;
};

// Puts the heading line in front, so the tests give only the item lines: class and name parted by
// a tab, with further fields if wanted. A line that does not parse fails the test instead of
// quietly shortening the selection.
Selection FromList(const std::string& lines)
{
    const std::string text = "# kestrin-selection 1\n" + lines;
    const SelectionListRead read = ParseSelectionList(text.data(), text.size());
    EXPECT_TRUE(read.problem.empty() && read.lineProblems.empty()) << read.problem;
    return read.items;
}

// The whole report as one string, so a comparison covers the order of the lines as well as their
// wording.
wxString Report(const ImportOutcome& outcome)
{
    wxString text;
    for (const wxString& line : DescribeImport(outcome))
        text << line << "\n";
    return text;
}

}  // namespace

TEST_F(Import_, WorksItOutFirstThenDoesExactlyThatAsOneEdit)
{
    struct Case {
        const char* why;
        // Order matters: the first vehicle listed lands in the first vehicle slot, which is why
        // BUSY leads where it has to be in use.
        std::vector<std::string> carried;
        std::string wanted;
        ImportMode mode;
        const char* report;
    };
    // Objects that come along name the wanted object, not the one directly requiring them: TUNNEL1
    // is listed under LOCO1 although TRACK1 requires it, making 3 added, 2 of them required.
    // Objects already carried are only counted. In the case with BUSY, TRACK1 gets no line, since
    // LOCO1 requires it, and the two kept are WATER1 and BUSY.
    const Case cases[] = {
        {"the objects a vehicle requires come along, each in its class",
         {},
         "Vehicles\tLOCO1\n",
         ImportMode::Add,
         "Tunnels: add 1 (1 required)\n"
         "  add       TUNNEL1 (Tunnel one), required by LOCO1\n"
         "Tracks: add 1 (1 required)\n"
         "  add       TRACK1 (Track one), required by LOCO1\n"
         "Vehicles: add 1\n"
         "  add       LOCO1 (Loco one)\n"
         "In all: add 3 (2 required)\n"},
        {"an object the game directory lacks, one whose required object it lacks, one carried already",
         {"LOCO2"},
         "Vehicles\tGONE\tGONE\tGone loco\nVehicles\tLOCOX\nVehicles\tLOCO2\n",
         ImportMode::Add,
         "Vehicles: cannot add 2, 1 already carried\n"
         "  cannot    GONE (Gone loco): not in the game directory\n"
         "  cannot    LOCOX (Loco X): Loco X (LOCOX) needs NOTRACK, which is not in the game directory\n"
         "In all: cannot add 2, 1 already carried\n"},
        {"a full class",
         {"CROSS1", "CROSS2", "CROSS3", "CROSS4"},
         "Crossings\tCROSS5\n",
         ImportMode::Add,
         "Crossings: cannot add 1\n"
         "  cannot    CROSS5: Too many items selected! The Crossings hold at most 4 objects\n"
         "In all: cannot add 1\n"},
        {"a full class, where matching makes room first; the last crossing goes once the new one is in",
         {"CROSS1", "CROSS2", "CROSS3", "CROSS4"},
         "Crossings\tCROSS5\n",
         ImportMode::Match,
         "Crossings: add 1, take out 4\n"
         "  add       CROSS5\n"
         "  take out  CROSS1\n"
         "  take out  CROSS2\n"
         "  take out  CROSS3\n"
         "  take out  CROSS4\n"
         "In all: add 1, take out 4\n"},
        {"a class of one slot: the object takes the place of the one there",
         {"CURRDOLL"},
         "Currencies\tCURREURO\n",
         ImportMode::Match,
         "Currencies: add 1, take out 1\n"
         "  add       CURREURO (Euro)\n"
         "  take out  CURRDOLL (Dollars), replaced by CURREURO\n"
         "In all: add 1, take out 1\n"},
        {"a class of one slot wanted twice",
         {},
         "Currencies\tCURRDOLL\nCurrencies\tCURREURO\n",
         ImportMode::Add,
         "Currencies: add 1, cannot add 1\n"
         "  add       CURRDOLL (Dollars)\n"
         "  cannot    CURREURO (Euro): the Currencies hold one object, which CURRDOLL takes\n"
         "In all: add 1, cannot add 1\n"},
        {"matching keeps what is locked (in use, the last of a class the game needs) and what a wanted object "
         "requires",
         {"BUSY", "LOCO2", "WATER1", "TRACK1"},
         "Vehicles\tLOCO1\n",
         ImportMode::Match,
         "Water: keep 1\n"
         "  keep      WATER1 (Water): the game needs one Water\n"
         "Vehicles: add 1, take out 1, keep 1\n"
         "  add       LOCO1 (Loco one)\n"
         "  take out  LOCO2 (Loco two)\n"
         "  keep      BUSY (Busy loco): in use: 1 vehicle body\n"
         "In all: add 1, take out 1, keep 2\n"},
        {"everything carried already",
         {"LOCO2", "WATER1"},
         "Vehicles\tLOCO2\nWater\tWATER1\n",
         ImportMode::Match,
         "In all: nothing to change, 2 already carried\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // BUSY, in the first vehicle slot where it stands, is a vehicle on the map.
        SaveGameFile& file = Open(c.carried, SaveBuilder().Entity(0, 0, 4, 0));
        ObjDataListBlock& table = *file.GetObjDataList();
        // A copy, so that the comparison after planning is with the earlier state and not with the
        // table itself.
        const auto before = table.GetSelectionState().selected;

        SelectionImport import(file, FromList(c.wanted), c.mode);
        EXPECT_EQ(Report(import.GetOutcome()), c.report);
        EXPECT_EQ(table.GetSelectionState().selected, before);
        EXPECT_EQ(file.GetChangeCount(), 0u);

        // Turned into text before Apply runs, so that the outcome Apply returns is held against
        // the plan as it stood.
        const wxString planned = Report(import.GetOutcome());
        EXPECT_EQ(Report(import.Apply()), planned);
        // One change however many objects move: the first case adds three and still counts 1. A
        // plan that changes nothing must leave the count at 0.
        EXPECT_EQ(file.GetChangeCount(), import.GetOutcome().ChangesAnything() ? 1u : 0u);
        // Done once, it is done: a second import finds everything in place.
        EXPECT_FALSE(SelectionImport(file, FromList(c.wanted), c.mode).GetOutcome().ChangesAnything());
    }
}

// Objects of another saved game stand for what the game would take for them:
// a custom object only in its own version; one the other save brings packed
// is no object of this game directory; one this save brings packed is.
TEST_F(Import_, FromAnotherSavedGame)
{
    // Same class and name as the catalogue's MYBRIDGE but checksum 2 instead of 1, hence another
    // version, which the report calls MYBRIDGE~2.
    const ObjectBuilder otherBridge = ObjectBuilder(C::Bridge, "MYBRIDGE").Origin(ObjectOrigin::Custom).Checksum(2);
    // Neither PACKED nor BROUGHT is in the catalogue, so only a save that packs them can supply
    // their data.
    const ObjectBuilder packed = ObjectBuilder(C::Vehicle, "PACKED").Description("Packed loco");
    const ObjectBuilder brought = ObjectBuilder(C::Vehicle, "BROUGHT").Description("Brought loco");
    // LOCO2 takes the first vehicle slot through Open, so the two set by hand go 1 and 2 after it.
    // With the bridge that makes the four objects expected below.
    SaveGameFile& other = Open({"LOCO2"}, SaveBuilder()
                                              .Slot(size_t(ObjectClassFirstSlot(C::Bridge)), otherBridge.Header())
                                              .Slot(size_t(ObjectClassFirstSlot(C::Vehicle)) + 1, packed.Header())
                                              .Slot(size_t(ObjectClassFirstSlot(C::Vehicle)) + 2, brought.Header())
                                              .AddPackedObject(packed.Header(), packed.Data()));
    // Has to be taken before the next Open, which destroys the save behind other.
    const Selection wanted = SelectionOf(*other.GetObjDataList());
    ASSERT_EQ(wanted.size(), 4u);

    // BROUGHT is packed in this save but stands in no slot, so it is available without being
    // carried.
    SaveGameFile& file = Open({}, SaveBuilder().AddPackedObject(brought.Header(), brought.Data()));
    SelectionImport import(file, wanted, ImportMode::Add);
    // Within a class the additions come before the refusals, so BROUGHT precedes PACKED although
    // its slot in the other save comes later.
    EXPECT_EQ(Report(import.GetOutcome()),
              "Bridges: cannot add 1\n"
              "  cannot    MYBRIDGE~2: not in the game directory (it has another version of it: MYBRIDGE)\n"
              "Vehicles: add 2, cannot add 1\n"
              "  add       LOCO2 (Loco two)\n"
              "  add       BROUGHT (Brought loco)\n"
              "  cannot    PACKED (Packed loco): not in the game directory (the saved game it comes from brings it "
              "packed)\n"
              "In all: add 2, cannot add 2\n");
    import.Apply();
    // The refused PACKED has taken no slot, and the two added follow the order of the report.
    EXPECT_EQ(ToNames(file.GetObjDataList()->GetSelected(C::Vehicle)), Names({"LOCO2", "BROUGHT"}));
}
