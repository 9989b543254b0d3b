/*
 * Runs the tool's edit command with --output and checks which files it writes. OutputFixture sets
 * up a game directory and a save, and keeps the save's bytes from before, so a test can show that
 * the original is untouched. Results are read back from disk with SaveGameFile. A file already
 * standing under the new name must survive as .BAK, and a refused command must leave the folder as
 * it was.
 */
#include <gtest/gtest.h>

#include "format/ObjDataListBlock.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"
#include "support/TestFiles.h"
#include "support/ToolRunner.h"

namespace {

namespace C = ObjectClasses;
const size_t FirstVehicle = size_t(ObjectClassFirstSlot(C::Vehicle));

std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

// A game directory with two locomotives and a save that carries the first.
struct OutputFixture : ToolGame {
    Bytes before;
    std::vector<ObjectBuilder> objects = {ObjectBuilder(C::Vehicle, "LOCOA"), ObjectBuilder(C::Vehicle, "LOCOB")};

    // Only LOCOA goes into the save. LOCOB is in the game directory alone, so selecting it is a
    // real change.
    OutputFixture()
    {
        WriteObjDataDir(game.Path(), objects);
        save = SaveBuilder().Slot(FirstVehicle, objects[0].Header()).Write(saves, "GAME.SV5");
        before = ReadAll(save);
    }
    // The same edit each time, so the tests differ only in what stands at the output path.
    ToolResult Edit(const wxString& output) const
    {
        return RunTool({"edit", Save(), "--game", Game(), "--select", "LOCOB", "--output", Utf8(output)});
    }
    // The saved game at path carries both locomotives.
    void ExpectEdited(const wxString& path) const
    {
        // Reads the written file afresh, so the checks rest on what reached the disk.
        const ObjectCatalogue catalogue = ReadCatalogueOf(game.Path());
        SaveGameFile saved(path, catalogue);
        ASSERT_TRUE(saved.IsOk());
        EXPECT_EQ(saved.GetObjDataList()->GetSlotName(FirstVehicle), "LOCOA");
        // The new object takes the next slot; LOCOA keeps its own.
        EXPECT_EQ(saved.GetObjDataList()->GetSlotName(FirstVehicle + 1), "LOCOB");
    }
};

TEST(ToolEditOutput, SavesTheEditUnderTheNewNameAndLeavesTheOriginal)
{
    OutputFixture f;
    const wxString output = f.saves.File("EDITED.SV5");
    ToolResult r = f.Edit(output);

    ASSERT_EQ(r.exitCode, 0) << r.err;
    f.ExpectEdited(output);
    EXPECT_FALSE(FileExists(output + ".BAK"));  // nothing stood there to keep
    EXPECT_EQ(ReadAll(f.save), f.before);
    EXPECT_FALSE(FileExists(f.save + ".BAK"));
}

TEST(ToolEditOutput, AFileOfThatNameIsKeptAsBak)
{
    OutputFixture f;
    // A different save from the fixture's, so the backup check can tell which file was kept.
    const wxString output = SaveBuilder().FillPreview(9).Write(f.saves, "OTHER.SV5");
    const Bytes other = ReadAll(output);
    ToolResult r = f.Edit(output);

    ASSERT_EQ(r.exitCode, 0) << r.err;
    f.ExpectEdited(output);
    EXPECT_EQ(ReadAll(output + ".BAK"), other);
    EXPECT_EQ(ReadAll(f.save), f.before);
}

TEST(ToolEditOutput, RefusalsWriteNothing)
{
    OutputFixture f;
    // Exit code 1 goes with a command line that cannot be used and prints the usage; 2 goes with a
    // command that was understood but could not be carried out.
    const struct {
        const char* why;
        std::vector<wxString> args;
        int exitCode;
        const char* inError;
    } cases[] = {
        {"a folder that does not exist",
         {"edit", f.Save(), "--game", f.Game(), "--output", Utf8(f.saves.File("no/NEW.SV5"))}, 2,
         "Cannot save NEW.SV5"},
        {"no name after --output", {"edit", f.Save(), "--game", f.Game(), "--output"}, 1, "usage"},
        {"an empty name after --output: not a save in place",
         {"edit", f.Save(), "--game", f.Game(), "--select", "LOCOB", "--output", ""}, 1, "usage"},
        {"a refused change",
         {"edit", f.Save(), "--game", f.Game(), "--select", "NOPE", "--output",
          Utf8(f.saves.File("NEW.SV5"))},
         2, "no object NOPE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ToolResult r = RunTool(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_NE(r.err.find(c.inError), std::string::npos) << r.err;
        // The whole folder is compared, so a stray backup or a half-written file fails too. The
        // cases share one fixture, and each relies on the one before having left nothing behind.
        EXPECT_EQ(ListNames(f.saves.Path()), std::vector<std::string>{"GAME.SV5"});
        EXPECT_EQ(ReadAll(f.save), f.before);
    }
}

}  // namespace
