// The rules of an edit, as the editor's pages and kestrin-tool edit apply
// them: selecting and deselecting objects in their class under its cap, and
// allowing and denying vehicles for a company.
#include <cctype>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "format/GameDataBlock.h"
#include "format/ObjDataListBlock.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"
#include "support/TestFiles.h"

namespace {

// A test name from a case's description: its words run together.
std::string CaseName(const char* why)
{
    // Letters and digits are kept, and the first one after any other character is put in upper
    // case. "below the cap, at it, above it" becomes BelowTheCapAtItAboveIt. GoogleTest accepts no
    // spaces or punctuation in the name of a parameterised test.
    std::string name;
    bool upper = true;
    for (const char* p = why; *p; ++p) {
        // The cast is needed because isalnum and toupper are undefined for negative values, which
        // a plain char may hold.
        if (std::isalnum(static_cast<unsigned char>(*p))) {
            name += upper ? char(std::toupper(static_cast<unsigned char>(*p))) : *p;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}

namespace C = ObjectClasses;
const size_t FirstCrossing = size_t(ObjectClassFirstSlot(C::Crossing));
const size_t FirstVehicle = size_t(ObjectClassFirstSlot(VehicleClass));
const size_t FirstCargo = size_t(ObjectClassFirstSlot(ObjectClasses::Cargo));
// The refused marks in the case table are worked out for this cap, so a change to it means going
// through the cases again.
constexpr int CrossingsCapacity = 4;

// One edit step: "+NAME" selects, "-NAME" deselects a catalogue object.
struct Step {
    // The sign is split off when the step runs, and the rest is looked up as the object's name.
    const char* change;
    // Applies to selecting: a refused step must report a reason and leave the class as it was.
    bool refused = false;
};

struct SelectionCase {
    const char* why;
    // What the saved game carries: object names for the class's slots in slot
    // order; GONE... are objects the game directory lacks. Names after the
    // first four stand in slots of the next class's range with a Crossings
    // class byte, as a file the game wrote otherwise might hold them.
    std::vector<const char*> slots;
    int missing;  // objects the directory lacks, as counted before the steps
    std::vector<Step> steps;
    // Compared in full with the selection in its order, so moved objects and second copies show
    // up.
    std::vector<const char*> selectedAfter;
};

// Steps build on each other. In the last case five crossings are one above the cap: X6 is refused,
// removing X1 leaves four and X6 is refused again, and removing X2 leaves three, so X6 fits.
const SelectionCase SelectionCases[] = {
    {"checking appends at the end", {"X2"}, 0, {{"+X1"}, {"+X3"}}, {"X2", "X1", "X3"}},
    {"checking a selected object adds no second copy", {"X1"}, 0, {{"+X1"}}, {"X1"}},
    {"unchecking removes the first occurrence only", {"X1", "X2", "X1"}, 0, {{"-X1"}}, {"X2", "X1"}},
    {"unchecking an object not selected changes nothing", {"X1"}, 0, {{"-X2"}}, {"X1"}},
    {"unchecked and checked again, an object moves to the end", {"X1", "X2"}, 0, {{"-X1"}, {"+X1"}}, {"X2", "X1"}},
    {"below the cap, at it, above it", {"X1", "X2"}, 0, {{"+X3"}, {"+X4"}, {"+X5", true}}, {"X1", "X2", "X3", "X4"}},
    {"a full class swaps: uncheck first, then check", {"X1", "X2", "X3", "X4"}, 0,
     {{"+X5", true}, {"-X1"}, {"+X5"}}, {"X2", "X3", "X4", "X5"}},
    {"missing objects hold their slots and count like others", {"X1", "GONE1", "GONE2"}, 2,
     {{"+X2"}, {"+X3", true}}, {"X1", "GONE1", "GONE2", "X2"}},
    {"a class full of missing objects makes room when one goes", {"GONE1", "GONE2", "GONE3", "GONE4"}, 4,
     {{"+X1", true}, {"-GONE1"}, {"+X1"}, {"+GONE1", true}}, {"GONE2", "GONE3", "GONE4", "X1"}},
    {"a missing object taken away comes back", {"X1", "GONE1"}, 1, {{"-GONE1"}, {"+GONE1"}}, {"X1", "GONE1"}},
    {"above the capacity only unchecking goes through", {"X1", "X2", "X3", "X4", "X5"}, 0,
     {{"+X6", true}, {"-X1"}, {"+X6", true}, {"-X2"}, {"+X6"}}, {"X3", "X4", "X5", "X6"}},
};

// The fixture holds nothing; each case writes its own directory and save, so no case depends on
// another.
class SelectionRules : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(SelectionRules, FollowTheClassCap)
{
    const SelectionCase& c = GetParam();
    SCOPED_TRACE(c.why);
    TempDir game, saves;
    std::vector<ObjectBuilder> objects;
    // The GONE names are deliberately not among these, which is what makes them missing.
    for (const char* name : {"X1", "X2", "X3", "X4", "X5", "X6"})
        objects.push_back(ObjectBuilder(C::Crossing, name));
    WriteObjDataDir(game.Path(), objects);
    const ObjectCatalogue entries = ReadCatalogueOf(game.Path());

    SaveBuilder save;
    for (size_t i = 0; i < c.slots.size(); ++i)
        save.SlotObject(FirstCrossing + i, uint8_t(0x80 | C::Crossing), c.slots[i]);
    SaveGameFile file(save.Write(saves), entries);
    ASSERT_TRUE(file.IsOk()) << file.GetProblem();
    ObjDataListBlock& table = *file.GetObjDataList();

    // The health count and the cap are checked before any step, so a wrong starting state isn't
    // mistaken for a wrong edit.
    EXPECT_EQ(table.GetHealth(C::Crossing).lacked, c.missing);
    EXPECT_EQ(table.GetSelectionCap(C::Crossing), CrossingsCapacity);
    for (const Step& step : c.steps) {
        SCOPED_TRACE(step.change);
        const wxString change(step.change);
        // The catalogue is asked first; a GONE name isn't in it and is then looked up among the
        // save's own entries. That lookup must also succeed after the object was deselected, since
        // one case removes GONE1 and selects it again.
        const ObjDataFile* entry = entries.FindObject(change.Mid(1));
        if (!entry)
            entry = table.EntryOf(C::Crossing, change.Mid(1));  // a missing object: an entry of the save's own
        ASSERT_TRUE(entry != nullptr);
        const int before = table.GetSelectedCount(C::Crossing);
        // Both calls return a result whose refusal text is empty on success. Deselecting something
        // that isn't selected, or selecting something that already is, changes nothing and still
        // counts as success.
        const wxString refusal = (change[0] == '+' ? file.Tick(*entry) : file.Untick(*entry)).refusal;
        EXPECT_EQ(!refusal.empty(), step.refused) << refusal;
        if (step.refused) {
            EXPECT_TRUE(refusal.StartsWith("Too many items selected! The Crossings hold at most 4 objects"))
                << refusal;
            EXPECT_EQ(table.GetSelectedCount(C::Crossing), before);
        }
        // Only selecting is checked here. After a deselect the object may rightly still be
        // selected: X1, X2, X1 without its first X1 leaves X2, X1.
        if (change[0] == '+') {
            EXPECT_EQ(table.IsSelected(*entry), !step.refused);
        }
    }
    wxArrayString expected;
    for (const char* name : c.selectedAfter)
        expected.Add(name);
    EXPECT_EQ(table.GetSelected(C::Crossing), expected);
    // Missing objects are recounted from the expected names, so the health count has to follow the
    // edits and not keep its opening value.
    int missingAfter = 0;
    for (const char* name : c.selectedAfter)
        missingAfter += wxString(name).StartsWith("GONE");
    EXPECT_EQ(table.GetHealth(C::Crossing).lacked, missingAfter);
}

// GoogleTest finds this overload through the namespace of the case type, so it has to stay beside
// it. Without it a failure would show the case as raw bytes.
void PrintTo(const SelectionCase& c, std::ostream* out)
{
    *out << c.why;
}

// The generated names must be unique within the suite, so two descriptions may not differ in
// punctuation or spacing alone.
INSTANTIATE_TEST_SUITE_P(Edit, SelectionRules, ::testing::ValuesIn(SelectionCases),
                         [](const auto& test) { return CaseName(test.param.why); });

// A plain test, although it shares its suite name with the parameterised one. Those cases run
// under Edit/SelectionRules, so the two don't mix.
TEST(SelectionRules, CountsOnlyTheClassOwnObjects)
{
    TempDir game, saves;
    WriteObjDataDir(game.Path(), {ObjectBuilder(C::Crossing, "X1"), ObjectBuilder(C::Water, "WATERX")});
    const ObjectCatalogue catalogue = ReadCatalogueOf(game.Path());
    // WATERX is a catalogue object, but of another class: under Crossings it
    // is an object the game directory lacks, an entry of the save's own.
    const wxString path = SaveBuilder()
                              .SlotObject(FirstCrossing, 0x80 | C::Crossing, "WATERX")
                              .SlotObject(FirstCrossing + 1, 0x80 | C::Crossing, "X1")
                              .Write(saves);
    SaveGameFile file(path, catalogue);
    ObjDataListBlock& table = *file.GetObjDataList();
    EXPECT_EQ(table.GetSelectedCount(C::Crossing), 2);
    EXPECT_EQ(table.GetHealth(C::Crossing).lacked, 1);
    EXPECT_EQ(table.GetSelectionCap(C::Crossing), 4);
    const ObjDataFile* lacked = table.EntryOf(C::Crossing, "WATERX");
    ASSERT_NE(lacked, nullptr);
    EXPECT_TRUE(table.IsLackedEntry(*lacked));
    // Both entries carry the name WATERX, so the pointers are compared: the class is part of what
    // identifies an object, and the name alone must not lead to the catalogue's Water entry.
    EXPECT_NE(lacked, catalogue.FindObject("WATERX"));
    // The slot's class byte decides where an object counts, so WATERX adds nothing to Water.
    EXPECT_EQ(table.GetSelectedCount(C::Water), 0);
    EXPECT_EQ(table.GetSelectionCap(C::Water), 1);
}

struct VehicleCase {
    const char* why;
    // Index of the company whose list is edited; the save is the same in all cases.
    size_t company;
    // "+NAME" allows, "-NAME" denies.
    std::vector<const char*> changes;
    std::vector<const char*> vehiclesAfter;
    // What the refused changes said, in order.
    std::vector<const char*> refusals;
};

// Company 0 flags LOCOA; company 1 flags both slots that carry TWIN; company 2 flags nothing.
const VehicleCase VehicleCases[] = {
    {"allowing appends at the end", 0, {"+LOCOB"}, {"LOCOA", "LOCOB"}, {}},
    {"allowing an allowed vehicle adds no second copy", 0, {"+LOCOA"}, {"LOCOA"}, {}},
    {"denying removes the first occurrence only", 1, {"-TWIN"}, {"TWIN"}, {}},
    {"denying a vehicle not allowed changes nothing", 0, {"-LOCOB"}, {"LOCOA"}, {}},
    {"denied and allowed again, a vehicle moves to the end", 0, {"+LOCOB", "-LOCOA", "+LOCOA"}, {"LOCOB", "LOCOA"}, {}},
    {"a company without vehicles", 2, {"+TWIN", "+LOCOA", "+TWIN"}, {"TWIN", "LOCOA"}, {}},
    {"a name in other letter case stands for the carried vehicle", 0, {"+locob", "-Locoa"}, {"LOCOB"}, {}},
    {"a vehicle the save does not carry is refused", 0, {"+LOCOC", "-LOCOC"}, {"LOCOA"},
     {"LOCOC is not among the vehicles selected in the saved game",
      "LOCOC is not among the vehicles selected in the saved game"}},
    {"only a vehicle: a carried object of another class is refused", 2, {"+COAL"}, {},
     {"COAL is not among the vehicles selected in the saved game"}},
};

class VehicleRules : public ::testing::TestWithParam<VehicleCase> {};

TEST_P(VehicleRules, EditTheCompanyList)
{
    const VehicleCase& c = GetParam();
    SCOPED_TRACE(c.why);
    // Company 0's flags start here, and those of company 1 lie one stride further on.
    const size_t flags0 = GameState::CompaniesOffset + GameState::VehicleFlagsOffset;
    const size_t stride = GameState::Newer.companyStride;
    TempDir saves;
    // Bit n of the flags stands for vehicle slot n. Company 0 gets 0x01, bit 0, which is LOCOA;
    // company 1 gets 0x0C, bits 2 and 3, the two TWIN slots. COAL is carried as well, but as a
    // cargo.
    const wxString path = SaveBuilder()
                              .NoVehicleFlags()
                              .SlotObject(FirstVehicle, 0x80 | VehicleClass, "LOCOA")
                              .SlotObject(FirstVehicle + 1, 0x80 | VehicleClass, "LOCOB")
                              .SlotObject(FirstVehicle + 2, 0x80 | VehicleClass, "TWIN")
                              .SlotObject(FirstVehicle + 3, 0x80 | VehicleClass, "TWIN")
                              .SlotObject(FirstCargo, 0x80 | ObjectClasses::Cargo, "COAL")
                              .GameStateBytes(flags0, {0x01})
                              .GameStateBytes(flags0 + stride, {0x0C})
                              .Write(saves);
    // With an empty catalogue no vehicle has a file, yet they can be allowed: what counts is
    // whether the save carries them.
    SaveGameFile file(path, EmptyCatalogue());
    ASSERT_TRUE(file.IsOk()) << file.GetProblem();
    const ObjDataListBlock& table = *file.GetObjDataList();
    // Taken by reference, so the edits go into the file's own record.
    CompanyRecord& company = file.GetGameData()->GetCompany(c.company);
    std::vector<wxString> refusals;
    for (const char* change : c.changes) {
        const wxString name = wxString(change).Mid(1);
        // The sign becomes the allow argument. An empty answer means the change was accepted, even
        // when there was nothing to change.
        const wxString refusal = company.SetVehicleAllowed(table, name, change[0] == '+');
        if (!refusal.empty()) {
            refusals.push_back(refusal);
        } else if (change[0] == '+') {
            // The list holds names as the save carries them, so "+locob" is looked for as LOCOB. A
            // deny isn't checked here, since denying one TWIN leaves the other.
            EXPECT_TRUE(company.HasVehicle(UpperCase(name)));
        }
    }
    wxArrayString expected;
    for (const char* name : c.vehiclesAfter)
        expected.Add(name);
    // The order is that of allowing, not of the slots: LOCOA denied and allowed again comes after
    // LOCOB, although its slot is the lower one.
    EXPECT_EQ(company.GetVehicles(), expected);
    EXPECT_EQ(refusals, std::vector<wxString>(c.refusals.begin(), c.refusals.end()));
}

void PrintTo(const VehicleCase& c, std::ostream* out)
{
    *out << c.why;
}

INSTANTIATE_TEST_SUITE_P(Edit, VehicleRules, ::testing::ValuesIn(VehicleCases),
                         [](const auto& test) { return CaseName(test.param.why); });

}  // namespace
