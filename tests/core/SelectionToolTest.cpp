// kestrin-tool over selections: objects --list, edit --select-from and
// --select-list, and diff.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "format/ObjDataListBlock.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"
#include "support/TestFiles.h"
#include "support/ToolRunner.h"

namespace {

namespace C = ObjectClasses;
// Slots are numbered in one row across the classes, each class having its own range, so a class's
// slots are reached by adding to its first.
const size_t FirstVehicle = size_t(ObjectClassFirstSlot(C::Vehicle));
const size_t FirstWater = size_t(ObjectClassFirstSlot(C::Water));

// A game directory; GAME.SV5 carries LOCOA, LOCOB and WATER1, OTHER.SV5
// carries LOCOB, LOCOT (which requires TRACK1), WATER2 and GONE, a vehicle
// the directory lacks, and is of another version and date.
struct SelectionGame : ToolGame {
    // The constructor picks objects by their index here, so a new one belongs at the end. TRACK1,
    // at index 2, goes into neither save: it can only arrive because LOCOT requires it.
    std::vector<ObjectBuilder> objects = {ObjectBuilder(C::Vehicle, "LOCOA").Description("Loco A"),
                                          ObjectBuilder(C::Vehicle, "LOCOB"),
                                          ObjectBuilder(C::Track, "TRACK1"),
                                          ObjectBuilder(C::Vehicle, "LOCOT").Uses({{C::Track, "TRACK1"}}),
                                          ObjectBuilder(C::Water, "WATER1"),
                                          ObjectBuilder(C::Water, "WATER2")};
    wxString other;

    SelectionGame()
    {
        // The directory is written from the same builders as the slots, so the headers in the
        // saves match the files. GONE has no builder and its slot is filled by class and name
        // alone.
        WriteObjDataDir(game.Path(), objects);
        save = SaveBuilder()
                   .Slot(FirstVehicle, objects[0].Header())
                   .Slot(FirstVehicle + 1, objects[1].Header())
                   .Slot(FirstWater, objects[4].Header())
                   .Write(saves);
        other = SaveBuilder()
                    .Slot(FirstVehicle, objects[1].Header())
                    .Slot(FirstVehicle + 1, objects[3].Header())
                    .SlotObject(FirstVehicle + 2, 0x80 | C::Vehicle, "GONE")
                    .Slot(FirstWater, objects[5].Header())
                    .Version(SaveBuilder::GameVersion + 1)
                    .DetailsDate(48000)
                    .Write(saves, "OTHER.SV5");
    }
    std::string Other() const { return std::string(other.utf8_str()); }
    // Reads the directory and the save afresh from disk, so that it shows what the tool really
    // wrote.
    Names Carried(const wxString& path, int objectClass) const
    {
        const ObjectCatalogue catalogue = ReadCatalogueOf(game.Path());
        const SaveGameFile file(path, catalogue);
        return ToNames(file.GetObjDataList()->GetSelected(objectClass));
    }
};

}  // namespace

TEST(ToolSelection, TakesInAnotherSavesObjectsAndSaysWhatItCouldNot)
{
    SelectionGame g;
    // Taken before the first run, to compare the files byte for byte afterwards.
    const Bytes save = ReadAll(g.save), other = ReadAll(g.other);
    // There is one water slot, so WATER2 pushes WATER1 out even without --match. LOCOB is in both
    // saves and counts as already carried. LOCOA, which OTHER.SV5 lacks, stays and is not
    // mentioned. The three additions in the total are WATER2, TRACK1 and LOCOT, and the required
    // one among them is TRACK1.
    const char* report = "Water: add 1, take out 1\n"
                         "  add       WATER2\n"
                         "  take out  WATER1, replaced by WATER2\n"
                         "Tracks: add 1 (1 required)\n"
                         "  add       TRACK1, required by LOCOT\n"
                         "Vehicles: add 1, cannot add 1, 1 already carried\n"
                         "  add       LOCOT\n"
                         "  cannot    GONE: not in the game directory\n"
                         "In all: add 3 (1 required), cannot add 1, take out 1, 1 already carried\n";
    // The strict run comes first because it must leave the save alone, so the plain run below
    // starts from the same bytes and can be held to the same report.
    ToolResult strict = RunTool({"edit", g.Save(), "--game", g.Game(), "--select-from", g.Other(), "--strict"});
    EXPECT_EQ(strict.exitCode, 2);
    EXPECT_EQ(strict.out, report);
    EXPECT_NE(strict.err.find("GAME.SV5: --strict: 1 object cannot be added; nothing was saved."), std::string::npos)
        << strict.err;
    EXPECT_EQ(ReadAll(g.save), save);
    // The backup is made on saving, so its absence is a second sign that nothing was written.
    EXPECT_FALSE(FileExists(g.save + ".BAK"));

    ToolResult r = RunTool({"edit", g.Save(), "--game", g.Game(), "--select-from", g.Other()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, report);
    EXPECT_NE(r.err.find("warning: not added: GONE (Vehicles): not in the game directory\n"), std::string::npos)
        << r.err;
    // The backup holds the save as it was before the edit.
    EXPECT_EQ(ReadAll(g.save + ".BAK"), save);
    EXPECT_EQ(ReadAll(g.other), other);
    EXPECT_EQ(g.Carried(g.save, C::Vehicle), Names({"LOCOA", "LOCOB", "LOCOT"}));
    EXPECT_EQ(g.Carried(g.save, C::Track), Names({"TRACK1"}));
    EXPECT_EQ(g.Carried(g.save, C::Water), Names({"WATER2"}));
}

// A list written by objects --list and taken in with --match makes another
// save carry the same objects, and diff finds none that differ.
TEST(ToolSelection, AListMovesASelectionAndDiffComparesTheSaves)
{
    SelectionGame g;
    ToolResult before = RunTool({"diff", g.Save(), g.Other(), "--game", g.Game()});
    // Exit code 3 says that the saves were read and differ; 2 is kept for files that are refused.
    EXPECT_EQ(before.exitCode, 3) << before.err;
    // LOCOB is in both saves and so is not listed, while GONE is, though the directory lacks it.
    // The date is 48000 days after 1800-01-01 when each fourth year is a leap year, 1800 and 1900
    // included: 131 years make 131 * 365 + 33 = 47848 days, and the 152 left over lead from 1
    // January to 2 June 1931.
    EXPECT_EQ(before.out, "A: GAME.SV5\n"
                          "B: OTHER.SV5\n"
                          "Water\n"
                          "  only in A  WATER1\n"
                          "  only in B  WATER2\n"
                          "Vehicles\n"
                          "  only in A  LOCOA\n"
                          "  only in B  LOCOT\n"
                          "  only in B  GONE\n"
                          "Header\n"
                          "  version        A 0x62262, B 0x62263\n"
                          "  date           A 1800-01-01, B 1931-06-02\n"
                          "They differ in the objects they carry or the vehicles companies may build.\n");

    ToolResult list = RunTool({"objects", g.Save(), "--game", g.Game(), "--list"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    EXPECT_EQ(list.out, "# kestrin-selection 1\n"
                        "# class\theader name\tfile name\tdescription\n"
                        "Water\tWATER1\tWATER1\t\n"
                        "Vehicles\tLOCOA\tLOCOA\tLoco A\n"
                        "Vehicles\tLOCOB\tLOCOB\t\n");
    // The tool's output is stored unchanged, which shows that what objects --list prints can be
    // taken in as it is.
    const wxString path = g.saves.Write("LIST.TXT", Bytes(list.out.begin(), list.out.end()));
    // With --match, objects the list does not name are taken out. --strict does not stop this run:
    // GONE is only removed, and that needs no file in the directory.
    ToolResult import = RunTool(
        {"edit", g.Other(), "--game", g.Game(), "--select-list", std::string(path.utf8_str()), "--match", "--strict"});
    ASSERT_EQ(import.exitCode, 0) << import.err;
    EXPECT_EQ(import.out, "Water: add 1, take out 1\n"
                          "  add       WATER1\n"
                          "  take out  WATER2, replaced by WATER1\n"
                          "Vehicles: add 1, take out 2, 1 already carried\n"
                          "  add       LOCOA (Loco A)\n"
                          "  take out  LOCOT\n"
                          "  take out  GONE\n"
                          "In all: add 2, take out 3, 1 already carried\n");

    // Again, with a line that names no object: it is said, the rest is done.
    const std::string withBadLine = list.out + "Trams\tLOCOA\n";
    g.saves.Write("LIST.TXT", Bytes(withBadLine.begin(), withBadLine.end()));
    ToolResult again = RunTool({"edit", g.Other(), "--game", g.Game(), "--select-list", std::string(path.utf8_str())});
    // Without --strict a bad line is only a warning, and the exit code stays 0.
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out, "In all: nothing to change, 3 already carried\n");
    EXPECT_EQ(again.err, "warning: LIST.TXT, line 6: unknown class \"Trams\"\n");

    ToolResult same = RunTool({"diff", g.Save(), g.Other(), "--game", g.Game(), "--json"});
    // The version and date still differ and are still reported, but they do not make the saves
    // count as different: that depends on the objects and on what companies may build.
    EXPECT_EQ(same.exitCode, 0) << same.out << same.err;
    const nlohmann::json json = nlohmann::json::parse(same.out);
    EXPECT_EQ(json["same"], true);
    EXPECT_EQ(json["classes"].size(), 0u);
    EXPECT_EQ(json["header"][0], nlohmann::json({{"field", "version"}, {"a", 0x62262}, {"b", 0x62263}}));

    // A company allowed a vehicle in one save only: they differ.
    ASSERT_EQ(RunTool({"edit", g.Other(), "--game", g.Game(), "--allow", "3:LOCOA"}).exitCode, 0);
    // No --game this time: the comparison does not need the game directory.
    ToolResult flags = RunTool({"diff", g.Save(), g.Other(), "--json"});
    EXPECT_EQ(flags.exitCode, 3);
    const nlohmann::json company = nlohmann::json::parse(flags.out)["companies"];
    // Only companies that differ are listed. An ASSERT, because the lines below use the first
    // entry.
    ASSERT_EQ(company.size(), 1u);
    EXPECT_EQ(company[0]["index"], 3);
    EXPECT_EQ(company[0]["onlyInB"], nlohmann::json::array({"LOCOA"}));
}

TEST(ToolSelection, RefusalsChangeNothing)
{
    SelectionGame g;
    const Bytes save = ReadAll(g.save);
    // The first line starts with # like a proper list's, but does not name the format.
    const std::string list(g.saves.Write("BAD.TXT", {'#', ' ', 'x', '\n'}).utf8_str());
    struct Case {
        const char* why;
        std::vector<wxString> args;
        // 1 for a command line that does not fit the usage, 2 for a file that is refused.
        int exitCode;
        const char* inError;
    };
    const Case cases[] = {
        {"--match without a selection", {"edit", g.Save(), "--game", g.Game(), "--match"}, 1, "usage"},
        {"two selections",
         {"edit", g.Save(), "--game", g.Game(), "--select-from", g.Other(), "--select-list", list},
         1,
         "usage"},
        {"--list with --json", {"objects", g.Save(), "--list", "--json"}, 1, "usage"},
        {"no list",
         {"edit", g.Save(), "--game", g.Game(), "--select-list", list},
         2,
         "Cannot read BAD.TXT: it is not a selection list: its first line is not \"# kestrin-selection 1\"."},
        {"the other save is the one written",
         {"edit", g.Save(), "--game", g.Game(), "--select-from", g.Save()},
         2,
         "GAME.SV5 is only read, never written"},
        {"a file refused", {"diff", g.Save(), list}, 2, "BAD.TXT"},
    };
    // The cases share one game, which works only as long as each leaves the save untouched; that
    // is checked after every run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ToolResult r = RunTool(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_NE(r.err.find(c.inError), std::string::npos) << r.err;
        EXPECT_EQ(ReadAll(g.save), save);
        EXPECT_FALSE(FileExists(g.save + ".BAK"));
    }
}
