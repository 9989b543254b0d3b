/*
 * Runs the tool's listing and edit commands on small generated saves and compares exit codes,
 * printed text and the files left behind. EditFixture supplies a game directory and a save for the
 * tests of objects, companies and edit, while the ToolListings tests build saves of their own with
 * names that need special showing. After an edit the save is opened again through SaveGameFile, so
 * slots and company flags are checked as stored. Refused edits must leave the save's bytes alone
 * and make no backup.
 */
#include <gtest/gtest.h>

#include "format/GameDataBlock.h"
#include "format/ObjDataListBlock.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"
#include "support/TestFiles.h"
#include "support/ToolRunner.h"

namespace {

namespace C = ObjectClasses;
// Slot 389 in the listings below; the vehicle flags of a company count from here.
const size_t FirstVehicle = size_t(ObjectClassFirstSlot(C::Vehicle));

// Low byte first, as the save stores its numbers: 0x87F8 becomes F8 87.
Bytes U16(uint16_t v)
{
    return {uint8_t(v), uint8_t(v >> 8)};
}

// A game directory with three locomotives and two water objects, and a save
// that carries LOCOA and LOCOB, with company 2 named and flagging LOCOB.
struct EditFixture : ToolGame {
    // The tests and the constructor pick these by index, so the order matters: 0 is LOCOA, 1 is
    // LOCOB and 3 is WATER1.
    std::vector<ObjectBuilder> objects = {
        ObjectBuilder(C::Vehicle, "LOCOA").Description("Loco A"), ObjectBuilder(C::Vehicle, "LOCOB"),
        ObjectBuilder(C::Vehicle, "LOCOC"), ObjectBuilder(C::Water, "WATER1"), ObjectBuilder(C::Water, "WATER2")};

    EditFixture()
    {
        WriteObjDataDir(game.Path(), objects);
        const GameStateLayout& layout = GameState::Newer;
        // Company records lie one stride apart, counted from company 0.
        const size_t company2 = GameState::CompaniesOffset + 2 * layout.companyStride;
        // Ends in a zero byte, which closes the name within its 32-byte entry.
        Bytes name = {'B', 'l', 'u', 'e', ' ', 'L', 'i', 'n', 'e', 0};
        // Three pieces have to agree. The name goes into user string 2040, at 32 * 2040 bytes into
        // the table, and the company's first two bytes refer to it as 0x8000 + 2040. The flag byte
        // 0x02 sets bit 1, the second vehicle slot, which is where LOCOB stands. Moving LOCOB to
        // another slot would need another bit.
        save = SaveBuilder()
                   .Slot(FirstVehicle, objects[0].Header())
                   .Slot(FirstVehicle + 1, objects[1].Header())
                   .Slot(size_t(ObjectClassFirstSlot(C::Water)), objects[3].Header())
                   .GameStateBytes(layout.userStringsOffset + 32 * 2040, name)
                   .GameStateBytes(company2, U16(0x8000 + 2040))
                   .GameStateBytes(company2 + GameState::VehicleFlagsOffset, {0x02})
                   .Write(saves);
    }
};

}  // namespace

TEST(ToolObjects, ListsNonEmptySlotsWithClass)
{
    EditFixture f;
    ToolResult r = RunTool({"objects", f.Save()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Slot, class number, class name and object name, in slot order. Empty slots leave no line.
    EXPECT_EQ(r.out, " 170   5 Water            WATER1\n"
                     " 389  23 Vehicles         LOCOA\n"
                     " 390  23 Vehicles         LOCOB\n");
    ToolResult json = RunTool({"objects", f.Save(), "--json"});
    // Nothing in this world uses LOCOA, and LOCOB shares its class, so it is neither the last of
    // its class nor locked.
    EXPECT_NE(json.out.find("{\"slot\": 389, \"class\": 23, \"className\": \"Vehicles\", \"name\": \"LOCOA\", "
                            "\"use\": {\"tiles\": 0, \"vehicles\": 0, \"industries\": 0, \"companies\": 0, \"map\": 0}, "
                            "\"neededBy\": [], \"lastOfClass\": false, \"locked\": false}"),
              std::string::npos)
        << json.out;
    // The only water is the last of a class the game needs.
    EXPECT_NE(json.out.find("\"name\": \"WATER1\", \"use\": {\"tiles\": 0, \"vehicles\": 0, \"industries\": 0, "
                            "\"companies\": 0, \"map\": 0}, \"neededBy\": [], \"lastOfClass\": true, \"locked\": true}"),
              std::string::npos)
        << json.out;
}

TEST(ToolCompanies, ListsNamesAndFlaggedVehicles)
{
    EditFixture f;
    ToolResult r = RunTool({"companies", f.Save()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The flagged vehicles follow on lines of their own below the company.
    EXPECT_NE(r.out.find(" 2  Blue Line\n      LOCOB\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" 0  (no name)\n"), std::string::npos) << r.out;
    ToolResult json = RunTool({"companies", f.Save(), "--json"});
    EXPECT_NE(json.out.find("{\"index\": 2, \"name\": \"Blue Line\", \"vehicles\": [\"LOCOB\"]}"), std::string::npos)
        << json.out;
    ToolResult info = RunTool({"info", f.Save()});
    // Slots taken out of slots the class has.
    EXPECT_NE(info.out.find("  23 Vehicles           2/224"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("   2 Blue Line"), std::string::npos) << info.out;
}

TEST(ToolEdit, ARealisticEditEndToEnd)
{
    EditFixture f;
    const Bytes before = ReadAll(f.save);
    // Names match whatever their case: locoa means LOCOA. The changes for company 2 would be
    // accepted on their own, but one refused change stops the whole command.
    ToolResult r = RunTool({"edit", f.Save(), "--game", f.Game(), "--deselect", "locoa", "--select", "LOCOC",
                            "--allow", "2:LOCOC", "--allow", "7:locoa", "--deny", "2:LOCOB"});
    // LOCOA is no longer selected when company 7 asks for it: a refused change.
    EXPECT_EQ(r.exitCode, 2);
    // The message repeats the name as it was typed.
    EXPECT_NE(r.err.find("locoa is not among the vehicles selected"), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(f.save), before);
    EXPECT_FALSE(FileExists(f.save + ".BAK"));

    // The same command without company 7's request.
    r = RunTool({"edit", f.Save(), "--game", f.Game(), "--deselect", "locoa", "--select", "LOCOC",
                 "--allow", "2:LOCOC", "--deny", "2:LOCOB"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The world does not use it, so taking it away is no cause for a warning.
    EXPECT_EQ(r.err.find("turned it off"), std::string::npos) << r.err;
    // The backup holds the save as it was before this edit, byte for byte.
    EXPECT_EQ(ReadAll(f.save + ".BAK"), before);

    const ObjectCatalogue catalogue = ReadCatalogueOf(f.game.Path());
    SaveGameFile saved(f.save, catalogue);
    ASSERT_TRUE(saved.IsOk());
    // LOCOC moves into slot 389, which LOCOA gave up, while LOCOB stays in 390.
    EXPECT_EQ(saved.GetObjDataList()->GetSlotName(FirstVehicle), "LOCOC");
    EXPECT_EQ(saved.GetObjDataList()->GetSlotName(FirstVehicle + 1), "LOCOB");
    // LOCOB is still selected in the save and only company 2 has lost it: --deny clears a
    // company's flag and leaves the slot alone.
    EXPECT_EQ(saved.GetGameData()->GetCompany(2).GetVehicles(), NameList({"LOCOC"}));
    EXPECT_EQ(saved.GetGameData()->GetCompany(2).GetName(), "Blue Line");
}

TEST(ToolEdit, RefusalsChangeNothing)
{
    EditFixture f;
    const Bytes before = ReadAll(f.save);
    struct Case { const char* why; std::vector<wxString> args; int exitCode; const char* inError; };
    // Exit code 1 goes with arguments refused as usage errors, 2 with a save, a directory or a
    // change that is refused. The case without ObjData passes the save itself as the game
    // directory, a path that has no such folder below it.
    const Case cases[] = {
        {"the last object of a class the game needs", {"edit", f.Save(), "--game", f.Game(), "--deselect", "WATER1"},
         2, "WATER1: the game needs one Water"},
        {"unknown object", {"edit", f.Save(), "--game", f.Game(), "--select", "NOPE"}, 2, "no object NOPE"},
        {"company out of range", {"edit", f.Save(), "--game", f.Game(), "--allow", "15:LOCOA"}, 1, "usage"},
        {"no game directory", {"edit", f.Save(), "--select", "LOCOC"}, 1, "usage"},
        {"game directory without ObjData", {"edit", f.Save(), "--game", f.Save(), "--select", "LOCOC"}, 2, "ObjData"},
        {"refused save", {"edit", f.Game() + "/ObjData/LOCOA.DAT", "--game", f.Game()}, 2,
         "LOCOA.DAT is an object data file, not a saved game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ToolResult r = RunTool(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_NE(r.err.find(c.inError), std::string::npos) << r.err;
        // Every case runs on the same save, so a change let through by one would also upset those
        // after it.
        EXPECT_EQ(ReadAll(f.save), before);
        EXPECT_FALSE(FileExists(f.save + ".BAK"));
    }
    // Swapping within the full class goes through: deselect first, then select.
    ToolResult swap = RunTool({"edit", f.Save(), "--game", f.Game(), "--deselect", "WATER1", "--select", "WATER2"});
    // WATER1 alone may not be taken away, as the first case shows, so the rule has to be judged on
    // the result of the whole command, not after each step.
    EXPECT_EQ(swap.exitCode, 0) << swap.err;
}

TEST(ToolListings, WithTheGameDirectoryShowNamesAsTheEditorDoes)
{
    // OG_LOCO.DAT holds OGLOCO in its header; the save's water slot holds an
    // object the directory lacks.
    TempDir game, saves;
    // The file name and the header name differ by an underscore, so each listing shows which of
    // the two it used.
    const ObjectBuilder renamed = ObjectBuilder(C::Vehicle, "OGLOCO").FileName("OG_LOCO.DAT");
    WriteObjDataDir(game.Path(), {renamed, ObjectBuilder(C::Water, "WATER1")});
    // The object GONE is written into the slot by name alone, with 0x80 | 5 = 0x85 as its first
    // byte and no file behind it.
    const wxString save = SaveBuilder()
                              .Slot(FirstVehicle, renamed.Header())
                              .SlotObject(size_t(ObjectClassFirstSlot(C::Water)), 0x80 | C::Water, "GONE")
                              .Write(saves);
    const std::string path(save.utf8_str()), gameDir(game.Path().utf8_str());

    ToolResult stored = RunTool({"objects", path});
    ASSERT_EQ(stored.exitCode, 0) << stored.err;
    // Without a game directory there is only the save to go by, so the names come from the headers
    // in it.
    EXPECT_EQ(stored.out, " 170   5 Water            GONE\n"
                          " 389  23 Vehicles         OGLOCO\n");
    ToolResult shown = RunTool({"objects", path, "--game", gameDir});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    // With the directory, a name is that of the object's file, and an object without a file keeps
    // its header name and a note.
    EXPECT_EQ(shown.out, " 170   5 Water            GONE  (not in the game directory)\n"
                         " 389  23 Vehicles         OG_LOCO\n");
    // The option stands before the path here, so the order of the arguments is tried as well.
    ToolResult json = RunTool({"objects", "--json", path, "--game", gameDir});
    EXPECT_NE(json.out.find("\"name\": \"OG_LOCO\", \"missing\": false,"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"name\": \"GONE\", \"missing\": true,"), std::string::npos) << json.out;

    ToolResult info = RunTool({"info", path, "--game", gameDir});
    EXPECT_NE(info.out.find("   5 Water              1/1  1 not in the game directory\n"), std::string::npos)
        << info.out;
    // A listing could do without the directory, but one that was asked for and has no ObjData is
    // an error and not quietly ignored.
    ToolResult noDir = RunTool({"companies", path, "--game", path});
    EXPECT_EQ(noDir.exitCode, 2);
    EXPECT_NE(noDir.err.find("there is no ObjData directory"), std::string::npos) << noDir.err;

    // Water has one slot: the object the directory has takes the missing one's place.
    ToolResult edit = RunTool({"edit", path, "--game", gameDir, "--select", "WATER1"});
    EXPECT_EQ(edit.exitCode, 0) << edit.err;
    // The replaced object was not in use, so the edit gives no warning about it.
    EXPECT_EQ(edit.err.find("turned it off"), std::string::npos) << edit.err;

    ToolResult help = RunTool({"--help"});
    EXPECT_NE(help.out.find("objects SAVE.SV5 [--game GAMEDIR] [--json]"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("With --game GAMEDIR"), std::string::npos) << help.out;
}

// A name from a saved game is shown, never obeyed: text output gives a
// terminal no control character; JSON escapes them its own way.
TEST(ToolListings, ControlCharactersInNamesAreShownEscaped)
{
    TempDir saves;
    const GameStateLayout& layout = GameState::Newer;
    // 0x1B is the escape character; followed by [31m it would turn a terminal's text red if
    // printed raw.
    const Bytes name = {'R', 'e', 'd', 0x1B, '[', '3', '1', 'm', 0};
    // One control character goes into an object name and one into the name of company 0, so both
    // sources of names are covered.
    const std::string save(SaveBuilder()
                               .SlotObject(FirstVehicle, 0x80 | C::Vehicle, "BEL\x07")
                               .GameStateBytes(layout.userStringsOffset + 32 * 2040, name)
                               .GameStateBytes(GameState::CompaniesOffset, U16(0x8000 + 2040))
                               .Write(saves)
                               .utf8_str());
    const struct {
        const char* why;
        std::vector<wxString> args;
        const char* shown;
    } cases[] = {
        {"objects", {"objects", save}, "BEL\\x07\n"},
        {"companies", {"companies", save}, " 0  Red\\x1B[31m\n"},
        {"info", {"info", save}, "   0 Red\\x1B[31m"},
        {"companies as JSON", {"companies", save, "--json"}, "\"name\": \"Red\\u001b[31m\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const ToolResult r = RunTool(c.args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find(c.shown), std::string::npos) << r.out;
        // Finding the escaped form is not enough, as the raw byte could still stand elsewhere in
        // the output.
        EXPECT_EQ(r.out.find('\x1B'), std::string::npos);
        EXPECT_EQ(r.out.find('\x07'), std::string::npos);
    }
}

// A name in two slots loses its first, as a tick taken away on the page
// does, and the user is told which.
TEST(ToolEdit, DeselectingANameInTwoSlotsSaysWhichGoes)
{
    EditFixture f;
    // The same header goes into slots 389 and 391 with 390 left empty, so the two copies are not
    // neighbours and the warning has to name the right slots.
    const std::string save(SaveBuilder()
                               .Slot(FirstVehicle, f.objects[0].Header())
                               .Slot(FirstVehicle + 2, f.objects[0].Header())
                               .Write(f.saves, "TWICE.SV5")
                               .utf8_str());
    const ToolResult r = RunTool({"edit", save, "--game", f.Game(), "--deselect", "LOCOA"});
    // The edit goes through; the second copy is only a cause for a warning.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("warning: LOCOA stands in 2 slots of the Vehicles; --deselect removes the first, slot 389, "
                         "and slot 391 keeps it."),
              std::string::npos)
        << r.err;
}
