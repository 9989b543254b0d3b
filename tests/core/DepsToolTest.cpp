// kestrin-tool deps and edit --add-required, on the community road of the
// OpenGraphics set (MIT, see tests/data/realdata/LICENSE-OpenGraphics.txt).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <wx/filefn.h>

#include "format/ObjDataListBlock.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"
#include "support/TestFiles.h"
#include "support/ToolRunner.h"

namespace {

namespace C = ObjectClasses;

// A game directory with the rough road, the wooden bridge and the bus stop;
// a saved game that carries the rough road alone.
struct RoadGame : ToolGame {
    RoadGame()
    {
        // The wooden bridge and the bus stop are put in the directory but not in the save, so deps
        // has both kinds to report: requirements the directory can supply and requirements it
        // lacks.
        WriteRealObjData(game, {"OG_ROADRGH.dat", "OG_BRDGWOOD.dat", "OG_BUSSTOP.dat"});
        const Bytes road = ReadAll(RealPath("OG_ROADRGH.dat"));
        // The first 16 bytes of an object file are its header, which has the size of one entry in
        // the save's object list. Copying them makes the carried road refer to this very file.
        save = SaveBuilder().Slot(size_t(ObjectClassFirstSlot(C::Road)), Bytes(road.begin(), road.begin() + 16))
                   .Write(saves);
    }
};

}  // namespace

TEST(ToolDeps, ListsWhatTheCarriedObjectsLack)
{
    RoadGame f;
    // With nothing added yet, each requirement of the road is unmet. Status 3 reports that as a
    // finding, distinct from the statuses for wrong usage and for input that can't be read.
    ToolResult r = RunTool({"deps", f.Save(), "--game", f.Game()});
    EXPECT_EQ(r.exitCode, 3) << r.err;
    // The whole text is compared, so wording, indentation and order are all fixed here. A
    // requirement is shown by its eight-character reference; where a file answers to it, the
    // longer catalogue name follows, as with OGBRDGWO and OG_BRDGWOOD.
    EXPECT_EQ(r.out, "OG_ROADRGH (20 Roads) needs:\n"
                     "    OGTUNNE2 (13 Tunnels): not in the game directory\n"
                     "    OGBRDGBR (14 Bridges): not in the game directory\n"
                     "    OGBRDGWO (14 Bridges): in the game directory as OG_BRDGWOOD\n"
                     "    OGRDSTA1 (18 Road stations): not in the game directory\n"
                     "    OGRDSTA2 (18 Road stations): not in the game directory\n"
                     "    OGRDSTA3 (18 Road stations): not in the game directory\n"
                     "    OGBUSSTO (18 Road stations): in the game directory as OG_BUSSTOP\n"
                     "    OGRDSTL1 (18 Road stations): not in the game directory\n"
                     "    OGRDSTL2 (18 Road stations): not in the game directory\n"
                     "    OGRDSTL3 (18 Road stations): not in the game directory\n");

    ToolResult json = RunTool({"deps", f.Save(), "--json", "--game", f.Game()});
    EXPECT_EQ(json.exitCode, 3);
    // The false argument turns parser exceptions off. Malformed output then gives a discarded
    // value, and the test fails with the output printed instead of stopping on a throw.
    EXPECT_FALSE(nlohmann::json::parse(json.out, nullptr, false).is_discarded()) << json.out;
    // A reverse search starting at position 0 can match only at position 0, so this checks how the
    // output begins.
    EXPECT_EQ(json.out.rfind("[\n  {\"name\": \"OG_ROADRGH\", \"class\": 20, \"className\": \"Roads\", \"missing\": [", 0),
              0u)
        << json.out;
    // A requirement without a file has a JSON null as its name, not an empty string; one with a
    // file has the catalogue name.
    EXPECT_NE(json.out.find("{\"reference\": \"OGTUNNE2\", \"class\": 13, \"className\": \"Tunnels\", "
                            "\"inGameDirectory\": false, \"name\": null}"),
              std::string::npos);
    EXPECT_NE(json.out.find("{\"reference\": \"OGBRDGWO\", \"class\": 14, \"className\": \"Bridges\", "
                            "\"inGameDirectory\": true, \"name\": \"OG_BRDGWOOD\"}"),
              std::string::npos);
}

TEST(ToolDeps, ExitStatuses)
{
    RoadGame f;
    // The table needs a save that lacks nothing beside the one that does, so this one is written
    // into the same directory under a name of its own.
    const std::string empty = std::string(SaveBuilder().Write(f.saves, "EMPTY.SV5").utf8_str());
    struct Case { const char* why; std::vector<wxString> args; int exitCode; const char* inOutput; };
    // Status 0 means nothing is missing, 3 that something is, 1 that the command line is
    // incomplete and 2 that the input can't be used. JSON output keeps the same status: an empty
    // array goes with 0.
    const Case cases[] = {
        {"nothing missing", {"deps", empty, "--game", f.Game()}, 0, "has the objects it requires"},
        {"nothing missing, as JSON", {"deps", empty, "--game", f.Game(), "--json"}, 0, "[]\n"},
        {"something missing", {"deps", f.Save(), "--game", f.Game()}, 3, "OG_ROADRGH"},
        {"no game directory", {"deps", f.Save()}, 1, "usage: kestrin-tool deps"},
        {"no ObjData in it", {"deps", f.Save(), "--game", f.Save()}, 2, "no ObjData directory"},
        {"a file that is no saved game", {"deps", f.Game() + "/ObjData/OG_ROADRGH.dat", "--game", f.Game()}, 2,
         "OG_ROADRGH.dat is an object data file, not a saved game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ToolResult r = RunTool(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        // The table doesn't say which stream a message goes to, so both are joined before the
        // search.
        EXPECT_NE((r.out + r.err).find(c.inOutput), std::string::npos) << r.out << r.err;
    }
}

TEST(ToolEdit, AddRequiredAddsWhatTheGameDirectoryHas)
{
    RoadGame f;
    ToolResult r = RunTool({"edit", f.Save(), "--game", f.Game(), "--add-required"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Of the road's ten requirements only these two have a file, and a line is printed for each
    // object added. The other eight produce warnings on the error stream and leave the exit status
    // at 0.
    EXPECT_EQ(r.out, "added OG_BRDGWOOD (Bridges)\nadded OG_BUSSTOP (Road stations)\n");
    EXPECT_NE(r.err.find("warning: Rough Road (OG_ROADRGH) needs OGTUNNE2, which is not in the game directory; "
                         "it was not added."),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("warning: Rough Road (OG_ROADRGH) needs OGRDSTL3"), std::string::npos) << r.err;

    const ObjectCatalogue catalogue = ReadCatalogueOf(f.game.Path());
    // The save is opened again from disk, so the checks below see what the tool wrote and not
    // merely what it printed.
    SaveGameFile saved(f.save, catalogue);
    ASSERT_TRUE(saved.IsOk());
    // Written with their own file headers, so the game finds them by OGBRDGWO and OGBUSSTO.
    EXPECT_EQ(saved.GetObjDataList()->GetSlotName(size_t(ObjectClassFirstSlot(C::Bridge))), "OG_BRDGWOOD");
    EXPECT_EQ(saved.GetObjDataList()->GetSlotName(size_t(ObjectClassFirstSlot(C::RoadStation))), "OG_BUSSTOP");
    const Bytes table = saved.GetObjDataList()->GetData();
    const Bytes bridge = ReadAll(RealPath("OG_BRDGWOOD.dat"));
    // Slot n takes bytes 16n to 16n + 15 of the table. Comparing all 16 with the start of the
    // bridge's file shows that the header was copied whole, not just the name.
    EXPECT_TRUE(std::equal(bridge.begin(), bridge.begin() + 16, table.begin() + 16 * ObjectClassFirstSlot(C::Bridge)));

    // What is left stays missing, and deps says so.
    ToolResult after = RunTool({"deps", f.Save(), "--game", f.Game()});
    EXPECT_EQ(after.exitCode, 3);
    // A requirement that is now carried must drop out of the report, although the status is still
    // 3 for those the directory can't supply.
    EXPECT_EQ(after.out.find("OG_BRDGWOOD"), std::string::npos) << after.out;
}

TEST(ToolEdit, ASelectBringsItsRequirementsRecursively)
{
    TempDir game, saves;
    // LOCO needs TRACK1, which in turn needs TUNNEL1 and BRIDGE1, so the select has to follow two
    // levels. The track names its tunnel through Uses and its bridge through Ref, which covers
    // both ways of stating a requirement.
    WriteObjDataDir(game.Path(), {ObjectBuilder(C::Tunnel, "TUNNEL1"), ObjectBuilder(C::Bridge, "BRIDGE1"),
                                  ObjectBuilder(C::Track, "TRACK1").Uses({{C::Tunnel, "TUNNEL1"}}).Byte(36, 1)
                                      .Ref(C::Bridge, "BRIDGE1"),
                                  ObjectBuilder(C::Vehicle, "LOCO").Uses({{C::Track, "TRACK1"}})});
    const wxString save = SaveBuilder().Write(saves);
    // As a tick does: the select brings them, so --add-required finds nothing to add.
    ToolResult r = RunTool({"edit", save, "--game", game.Path(), "--select", "LOCO", "--add-required"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Objects that come with a select print no "added" line; those lines belong to what
    // --add-required itself finds.
    EXPECT_EQ(r.out, "");
    ToolResult objects = RunTool({"objects", save});
    EXPECT_EQ(objects.out, " 289  13 Tunnels          TUNNEL1\n"
                           " 305  14 Bridges          BRIDGE1\n"
                           " 337  17 Tracks           TRACK1\n"
                           " 389  23 Vehicles         LOCO\n");
    EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
    // A deps run on the edited save confirms that the chain is complete.
    EXPECT_EQ(RunTool({"deps", save, "--game", game.Path()}).exitCode, 0);
}
