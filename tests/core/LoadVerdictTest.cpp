// What the game comes to when it loads a save: how it matches a slot to an
// installed object, the objects a save brings packed, and the three outcomes
// (refused, crashes later, loads with gaps), as the editor and the tool tell them.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/filename.h>

#include "format/FileOps.h"
#include "format/ObjDataListBlock.h"
#include "format/PackedObjects.h"
#include "format/SaveCheck.h"
#include "format/SaveGameFile.h"
#include "objects/ObjDataFile.h"
#include "objects/ObjectCatalogue.h"
#include "support/FaultyFileOps.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"
#include "support/TestFiles.h"
#include "support/ToolRunner.h"

namespace {

namespace C = ObjectClasses;
const size_t FirstBridge = size_t(ObjectClassFirstSlot(C::Bridge));
const size_t FirstCurrency = size_t(ObjectClassFirstSlot(C::Currency));

struct MatchCase {
    const char* why;
    Bytes slot;
    Bytes installed;
    bool match;
};

TEST(HeaderMatch, FollowsTheGamesRule)
{
    const Bytes custom = ObjectHeaderBytes(0x0E, "MYBRIDGE", 0x1234);
    const MatchCase cases[] = {
        {"custom and custom, all 16 bytes alike", custom, custom, true},
        {"custom and custom with another checksum", custom, ObjectHeaderBytes(0x0E, "MYBRIDGE", 0x9999), false},
        {"custom slot, base-game file of that class and name", custom, ObjectHeaderBytes(0x8E, "MYBRIDGE", 7), true},
        {"base-game slot, custom file of that class and name", ObjectHeaderBytes(0x8E, "MYBRIDGE"), custom, true},
        {"names differ in letter case", ObjectHeaderBytes(0x8E, "MYBRIDGE"), ObjectHeaderBytes(0x8E, "mybridge"),
         false},
        {"classes differ", ObjectHeaderBytes(0x8E, "MYBRIDGE"), ObjectHeaderBytes(0x98, "MYBRIDGE"), false},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(HeadersMatch(c.slot.data(), c.installed.data()), c.match) << c.why;
}

// A custom bridge, as a community object is, and the currency every save needs.
ObjectBuilder Bridge(const char* name = "MYBRIDGE")
{
    return ObjectBuilder(C::Bridge, name).Origin(ObjectOrigin::Custom).Description("My bridge");
}
ObjectBuilder Currency()
{
    return ObjectBuilder(C::Currency, "CURRDOLL").Description("Dollars");
}

// One object of each class the game needs, a generic two-way road among them:
// a save without them crashes the game.
std::vector<ObjectBuilder> Basics()
{
    std::vector<ObjectBuilder> basics{Currency(), ObjectBuilder(C::Road, "ROADANY").Word(0x12, 0x0008)};
    for (int c : {C::Region, C::Scaffolding, C::Industry, C::Building, C::Interface, C::Vehicle, C::Ground, C::Water,
                  C::TownNames, C::Crossing, C::StreetLight, C::Snow, C::Climate, C::HillShapes})
        basics.push_back(ObjectBuilder(c, wxString::Format("BASIC%d", c).ToStdString()));
    return basics;
}

// A save that carries the basics, each in the first slot of its class.
SaveBuilder BasicSave()
{
    SaveBuilder save;
    for (const ObjectBuilder& object : Basics())
        save.Slot(size_t(ObjectClassFirstSlot(object.GetObjectClass())), object.Header());
    return save;
}

std::vector<ObjectBuilder> With(std::vector<ObjectBuilder> objects)
{
    std::vector<ObjectBuilder> all = Basics();
    all.insert(all.end(), objects.begin(), objects.end());
    return all;
}

// A game directory, and a save whose object table carries the given objects
// (one slot each, from the first of their class) and brings the packed ones.
class LoadVerdict_ : public ::testing::Test {
protected:
    void MakeGame(const std::vector<ObjectBuilder>& installed) { WriteObjDataDir(m_game.Path(), installed); }

    wxString WriteSave(const std::vector<ObjectBuilder>& carried, const std::vector<ObjectBuilder>& packed = {},
                       SaveBuilder save = SaveBuilder())
    {
        std::vector<size_t> next(ObjectClassCount, 0);
        for (const ObjectBuilder& object : carried) {
            const int c = object.GetObjectClass();
            save.Slot(size_t(ObjectClassFirstSlot(c)) + next[size_t(c)]++, object.Header());
        }
        for (const ObjectBuilder& object : packed)
            save.AddPackedObject(object.Header(), object.Data());
        return m_path = save.Write(m_saves);
    }

    std::unique_ptr<SaveGameFile> Open()
    {
        m_catalogue = ReadCatalogueOf(m_game.Path());
        return std::make_unique<SaveGameFile>(m_path, m_catalogue);
    }

    TempDir m_game, m_saves;
    wxString m_path;
    ObjectCatalogue m_catalogue;
};

TEST_F(LoadVerdict_, AnObjectNeitherInstalledNorBroughtIsRefusedWithWhatUsesIt)
{
    MakeGame(Basics());
    WriteSave(With({Bridge()}));
    const auto file = Open();
    ASSERT_TRUE(file->IsOk());
    const SaveCheck check = CheckSave(*file);
    EXPECT_EQ(check.Verdict(), LoadVerdict::Refused);
    EXPECT_EQ(check.Heading(), "The game will not load this save:");
    ASSERT_EQ(check.RefusalLines().size(), 1u);
    EXPECT_EQ(check.RefusalLines()[0],
              "MYBRIDGE (Bridges) is missing with this game directory, and the save does not bring it; not in use");
    EXPECT_TRUE(file->GetObjDataList()->IsSlotLacked(FirstBridge));
}

// The file name plays no part: a file named as the slot but of another
// class, or another custom version of the object, is not what the game finds.
TEST_F(LoadVerdict_, AFileOfTheSlotsNameButAnotherIdentityIsNoMatch)
{
    MakeGame(With({ObjectBuilder(C::Sound, "MYBRIDGE").Description("A sound"),
              Bridge().FileName("OTHER.DAT").Checksum(0x5555)}));
    WriteSave(With({Bridge()}));
    const auto file = Open();
    EXPECT_EQ(CheckSave(*file).Verdict(), LoadVerdict::Refused);
    EXPECT_TRUE(file->GetObjDataList()->IsSlotLacked(FirstBridge));
}

TEST_F(LoadVerdict_, AnObjectTheSaveBringsLoadsAndIsAnObjectOfItsOwn)
{
    MakeGame(Basics());
    WriteSave(With({Bridge()}), {Bridge()});
    const auto file = Open();
    const SaveCheck check = CheckSave(*file);
    EXPECT_EQ(check.Verdict(), LoadVerdict::Loads) << check.RefusalLines().front();
    EXPECT_EQ(check.Heading(), "The game can load this save.");
    const ObjDataListBlock& table = *file->GetObjDataList();
    const ObjDataFile* bridge = table.EntryOf(C::Bridge, table.GetSlotName(FirstBridge));
    ASSERT_NE(bridge, nullptr);
    EXPECT_TRUE(table.IsPackedEntry(*bridge));
    EXPECT_FALSE(table.IsSlotLacked(FirstBridge));
    EXPECT_EQ(bridge->GetDescription(), "My bridge");
    EXPECT_EQ(table.GetLackedEntries(C::Bridge), std::vector<const ObjDataFile*>{bridge});
    EXPECT_EQ(FindInstallable(table), std::vector<const ObjDataFile*>{bridge});
}

TEST_F(LoadVerdict_, APackedCopyTheGameWouldSkipLeavesTheObjectLackedAndSaysWhy)
{
    MakeGame(Basics());
    WriteSave(With({Bridge()}), {Bridge().Checksum(0x5555)});
    const auto file = Open();
    const SaveCheck check = CheckSave(*file);
    EXPECT_EQ(check.Verdict(), LoadVerdict::Refused);
    ASSERT_EQ(check.lacked.size(), 1u);
    EXPECT_TRUE(Contains(check.RefusalLines()[0], "the game skips the copy the saved game brings: its checksum"))
        << check.RefusalLines()[0];
    EXPECT_TRUE(FindInstallable(*file->GetObjDataList()).empty());
}

TEST_F(LoadVerdict_, AWrongChecksumIsRefusedUntilSavingMendsIt)
{
    MakeGame(Basics());
    WriteSave(Basics(), {}, SaveBuilder().WrongChecksum());
    const auto file = Open();
    EXPECT_EQ(CheckSave(*file).Verdict(), LoadVerdict::Refused);
    ASSERT_TRUE(file->Save(m_path));
    EXPECT_EQ(CheckSave(*file).Verdict(), LoadVerdict::Loads);
}

TEST_F(LoadVerdict_, RequiredObjectsTheSaveLacksAreGapsTheGameLoadsPast)
{
    MakeGame(With({Bridge(), ObjectBuilder(C::Vehicle, "MYTRAIN").Uses({{C::Bridge, "MYBRIDGE"}})}));
    WriteSave(With({ObjectBuilder(C::Vehicle, "MYTRAIN").Uses({{C::Bridge, "MYBRIDGE"}})}));
    const auto file = Open();
    const SaveCheck check = CheckSave(*file);
    EXPECT_EQ(check.Verdict(), LoadVerdict::Loads);
    EXPECT_EQ(check.GapHeading(), "1 object lacks objects they require; the game leaves those references empty:");
    EXPECT_EQ(check.GapLines(), std::vector<wxString>{"MYTRAIN needs MYBRIDGE"});
}

// Unticked, a packed object leaves the save with its copy; untouched, a
// packed copy is written back exactly as the save held it.
TEST_F(LoadVerdict_, APackedCopyGoesWithItsObjectAndStaysByteForByteOtherwise)
{
    MakeGame(Basics());
    const ObjectBuilder other = ObjectBuilder(C::Tree, "MYTREE").Origin(ObjectOrigin::Custom).Description("Tree");
    WriteSave(With({Bridge(), other}), {Bridge(), other});
    auto file = Open();
    const Bytes before = ReadAll(m_path);
    ObjDataListBlock& table = *file->GetObjDataList();
    const ObjDataFile* bridge = table.EntryOf(C::Bridge, table.GetSlotName(FirstBridge));
    ASSERT_EQ(file->Untick(*bridge).refusal, "");
    ASSERT_TRUE(file->Save(m_path));

    const auto written = Open();
    EXPECT_EQ(written->GetPackedCount(), 1u);
    EXPECT_EQ(CheckSave(*written).Verdict(), LoadVerdict::Loads);
    // The tree's header and chunk stand in the new file as in the old, encoding and all.
    SaveLayout layout;
    SaveBuilder()
        .Slot(FirstCurrency, Currency().Header())
        .Slot(FirstBridge, Bridge().Header())
        .Slot(size_t(ObjectClassFirstSlot(C::Tree)), other.Header())
        .AddPackedObject(Bridge().Header(), Bridge().Data())
        .AddPackedObject(other.Header(), other.Data())
        .Build(&layout);
    const SaveLayout::Chunk& tree = layout.Of(ChunkRole::PackedObject, 1);
    const Bytes after = ReadAll(m_path);
    const Bytes treeBytes(before.begin() + long(tree.start), before.begin() + long(tree.End()));
    EXPECT_NE(std::search(after.begin(), after.end(), treeBytes.begin(), treeBytes.end()), after.end());
}

// Installing writes what the game would, never over a file already there.
TEST_F(LoadVerdict_, InstallingWritesTheObjectsUnderAFreeName)
{
    MakeGame(Basics());
    m_game.Write("ObjData/MYBRIDGE.DAT", Bytes{1, 2, 3});  // no object, but the name is taken
    WriteSave(With({Bridge()}), {Bridge()});
    const auto file = Open();
    const InstallOutcome outcome = InstallPackedObjects(*file->GetObjDataList(), m_game.File("ObjData"));
    EXPECT_EQ(outcome.problem, "");
    ASSERT_EQ(outcome.written.size(), 1u);
    EXPECT_EQ(wxFileName(outcome.written[0]).GetFullName(), "MYBRIDG1.DAT");
    EXPECT_EQ(ReadAll(m_game.File("ObjData/MYBRIDGE.DAT")), (Bytes{1, 2, 3}));

    // Read into the catalogue, it is the directory's object from then on.
    wxString problem;
    ASSERT_TRUE(m_catalogue.AddInstalled(outcome.written[0], problem)) << problem;
    file->GetObjDataList()->MatchInstalled();
    EXPECT_FALSE(file->GetObjDataList()->IsPackedEntry(
        *file->GetObjDataList()->EntryOf(C::Bridge, file->GetObjDataList()->GetSlotName(FirstBridge))));
    EXPECT_EQ(file->GetObjDataList()->GetSlotName(FirstBridge), "MYBRIDG1");
    EXPECT_EQ(CheckSave(*file).Verdict(), LoadVerdict::Loads);
    EXPECT_TRUE(FindInstallable(*file->GetObjDataList()).empty());
}

TEST_F(LoadVerdict_, AnInstallThatCannotWriteNamesTheFile)
{
    MakeGame(Basics());
    WriteSave(With({Bridge()}), {Bridge()});
    const auto file = Open();
    FaultyFileOps faulty;
    faulty.Fail(FileStep::Write, 1, "No space left on device");
    ScopedFileOps installed(faulty);
    const InstallOutcome outcome = InstallPackedObjects(*file->GetObjDataList(), m_game.File("ObjData"));
    EXPECT_EQ(outcome.problem, "MYBRIDGE.DAT: No space left on device");
    EXPECT_TRUE(outcome.written.empty());
    EXPECT_FALSE(FileExists(m_game.File("ObjData/MYBRIDGE.DAT")));
}

// Packed, the save loads where only the base game's objects are installed;
// a base game object is never packed.
TEST_F(LoadVerdict_, APackedSaveLoadsWithoutTheCustomFiles)
{
    const ObjectBuilder baseBridge = ObjectBuilder(C::Bridge, "BRDGWOOD").Description("Wooden bridge");
    MakeGame(With({Bridge(), baseBridge}));
    WriteSave(With({Bridge(), baseBridge}));
    auto file = Open();
    file->SetPacking(SaveGameFile::Packing::Pack);
    ASSERT_TRUE(file->Save(m_path));
    // Of the basics only the currency is the base game's own; the rest are
    // made up, so they are packed with the custom bridge.
    const size_t custom = Basics().size();
    EXPECT_EQ(file->GetPackedCount(), custom);

    TempDir baseOnly;
    WriteObjDataDir(baseOnly.Path(), {Currency(), baseBridge});
    const ObjectCatalogue base = ReadCatalogueOf(baseOnly.Path());
    const SaveGameFile there(m_path, base);
    EXPECT_EQ(CheckSave(there).Verdict(), LoadVerdict::Loads);
    EXPECT_EQ(there.GetPackedCount(), custom);

    // Unpacked where the directory has the object, the copy goes again.
    file = Open();
    file->SetPacking(SaveGameFile::Packing::Unpack);
    ASSERT_TRUE(file->Save(m_path));
    EXPECT_EQ(Open()->GetPackedCount(), 0u);
}

TEST(BaseGameObjects, AreKnownByClassAndName)
{
    const Bytes sound = ObjectHeaderBytes(0x81, "SNDA1");
    const Bytes other = ObjectHeaderBytes(0x82, "SNDA1");
    EXPECT_TRUE(IsBaseGameObject(C::Sound, sound.data() + HeaderNameOffset));
    EXPECT_FALSE(IsBaseGameObject(C::Currency, other.data() + HeaderNameOffset));
}

// The tool gives the same verdict, its level and its exit status.
TEST(ToolCheck, GivesTheVerdictsLevelAndExitStatus)
{
    ToolGame game;
    WriteObjDataDir(game.game.Path(), Basics());
    game.save = BasicSave().Slot(FirstBridge, Bridge().Header()).Write(game.saves);
    ToolResult result = RunTool({"check", game.save, "--game", game.game.Path()});
    EXPECT_EQ(result.exitCode, 3) << result.err;
    EXPECT_TRUE(Contains(result.out, "The game will not load this save:\n    MYBRIDGE (Bridges) is missing"))
        << result.out;

    result = RunTool({"check", game.save, "--game", game.game.Path(), "--json"});
    const nlohmann::json json = nlohmann::json::parse(result.out);
    EXPECT_EQ(json["verdict"], "refused");
    EXPECT_EQ(json["findings"][0]["level"], "refused");
    EXPECT_EQ(json["findings"][0]["name"], "MYBRIDGE");

    // Without a game directory, what the game has is not judged.
    result = RunTool({"check", game.save});
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_TRUE(Contains(result.out, "The game directory was not consulted")) << result.out;

    // The save brings it: the object is packed, and install writes it.
    game.save = BasicSave()
                    .Slot(FirstBridge, Bridge().Header())
                    .AddPackedObject(Bridge().Header(), Bridge().Data())
                    .Write(game.saves, "PACKED.SV5");
    result = RunTool({"objects", game.save, "--game", game.game.Path(), "--json"});
    bool packed = false;
    for (const auto& object : nlohmann::json::parse(result.out))
        packed |= object["name"] == "MYBRIDGE" && object["packed"] == true;
    EXPECT_TRUE(packed) << result.out;
    result = RunTool({"check", game.save, "--game", game.game.Path()});
    EXPECT_EQ(result.exitCode, 0) << result.out;
    result = RunTool({"install", game.save, "--game", game.game.Path()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(Contains(result.out, "installed ")) << result.out;
    EXPECT_TRUE(FileExists(game.game.File("ObjData/MYBRIDGE.DAT")));
}

TEST(ToolCheck, AScenarioIsRefusedByTheGameToo)
{
    TempDir dir;
    const wxString path = SaveBuilder().FileType(1).Write(dir, "SCEN.SV5");
    const ToolResult result = RunTool({"check", path, "--json"});
    EXPECT_EQ(result.exitCode, 3) << result.err;
    EXPECT_EQ(nlohmann::json::parse(result.out)["verdict"], "refused");
}

}  // namespace
