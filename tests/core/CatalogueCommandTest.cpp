/*
 * Runs the catalogue command in a temporary work directory against a directory prepared for the
 * test, then compares exit status, printed text and the files left behind. The work directory
 * matters because the cache lands there as objcache.xml unless --xml names another file. Status 1
 * stands for wrong arguments, status 2 for a directory that cannot be read or a cache that cannot
 * be written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ObjectBuilder.h"
#include "support/TestFiles.h"
#include "support/ToolRunner.h"

namespace {

namespace C = ObjectClasses;

struct ToolRun {
    int status;
    std::string out;
};

// Runs kestrin-tool in workDir with stderr kept apart from the report on
// stdout, or with both in out.
ToolRun RunTool(const std::vector<wxString>& args, const wxString& workDir, bool withErrors = false)
{
    const ToolResult result = RunToolIn(workDir, args);
    return ToolRun{result.exitCode, withErrors ? result.out + result.err : result.out};
}

// Matches a whole line: the newline put before text lets its first line match too, and a last line
// without a closing newline does not count.
bool HasLine(const std::string& text, const std::string& line)
{
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

}  // namespace

TEST(CatalogueCommand, ReportsClassesAndFilesLeftOutAndWritesTheCache)
{
    TempDir game, work;
    // Two vehicles and a road make the 3 objects of the report. ODD is a cargo object whose class
    // byte is overwritten with 0x3F, which is 63, so it is the one left out.
    WriteObjDataDir(game.Path(), {ObjectBuilder(C::Vehicle, "BUS1").Description("Bus"),
                                  ObjectBuilder(C::Vehicle, "BUS2"), ObjectBuilder(C::Road, "ROAD1"),
                                  ObjectBuilder(C::Cargo, "ODD").ClassByte(0x3F)});
    const ToolRun run = RunTool({"catalogue", game.Path()}, work.Path());
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(Contains(run.out, ": 3 objects, 1 left out")) << run.out;
    EXPECT_TRUE(HasLine(run.out, "  23  Vehicles             2")) << run.out;
    EXPECT_TRUE(HasLine(run.out, "  20  Roads                1")) << run.out;
    EXPECT_TRUE(HasLine(run.out, "   0  Interfaces           0")) << run.out;
    EXPECT_TRUE(HasLine(run.out, "  ODD.DAT: its header gives class 63, which is no object class")) << run.out;
    const Bytes cache = ReadAll(work.File("objcache.xml"));
    EXPECT_NE(std::string(cache.begin(), cache.end()).find("<file name=\"BUS1\" class=\"23\" description=\"Bus\" />"),
              std::string::npos);
}

TEST(CatalogueCommand, XmlOptionAndFailures)
{
    TempDir game, work;
    WriteObjDataDir(game.Path(), {ObjectBuilder(C::Cargo, "COAL")});
    const wxString dir = game.Path();

    EXPECT_EQ(RunTool({"catalogue", dir, "--xml", "other.xml"}, work.Path()).status, 0);
    EXPECT_TRUE(FileExists(work.File("other.xml")));
    // With --xml the named file replaces the default cache rather than being written beside it.
    EXPECT_FALSE(FileExists(work.File("objcache.xml")));

    struct Case { const char* why; std::vector<wxString> arguments; int status; };
    // The last two rows have well-formed arguments and fail on the disk, hence 2 instead of 1. The
    // directory in the ObjData row exists, but holds no ObjData of its own.
    const Case cases[] = {
        {"no game directory", {"catalogue"}, 1},
        {"two game directories", {"catalogue", dir, dir}, 1},
        {"--xml without a file", {"catalogue", dir, "--xml"}, 1},
        {"unknown option", {"catalogue", dir, "--fast"}, 1},
        {"no ObjData directory", {"catalogue", dir + "/ObjData"}, 2},
        {"cache cannot be written", {"catalogue", dir, "--xml", "no/such/dir.xml"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(RunTool(c.arguments, work.Path()).status, c.status);
    }
}

// A folder without ObjData is most likely not the game's: one line says so,
// and no cache file pretends that the game has no objects.
TEST(CatalogueCommand, AFolderWithoutObjDataGetsOneLineAndNoCache)
{
    TempDir notGame, work;
    const std::string dir(notGame.Path().utf8_str());
    // Both streams are joined here, so the exact comparison below also shows that no report was
    // printed besides the error line.
    const ToolRun run = RunTool({"catalogue", notGame.Path()}, work.Path(), true);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, dir + ": there is no ObjData directory to read\n");
    EXPECT_TRUE(ListNames(work.Path()).empty());
}
