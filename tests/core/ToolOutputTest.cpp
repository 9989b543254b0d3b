// The files kestrin-tool writes besides saved games (pictures, previews,
// chunks) are written as a save is: a failed write, or an output that is the
// input, never costs the user a file.
#include <gtest/gtest.h>

#ifndef _WIN32  // links and limits on the size of files: POSIX only

#include <unistd.h>

#include "support/ChunkEncoders.h"
#include "support/FileSizeLimit.h"
#include "support/SaveBuilder.h"
#include "support/TestFiles.h"
#include "support/ToolRunner.h"

namespace {

std::string Str(const wxString& s)
{
    return std::string(s.utf8_str());
}

// A file of one chunk of n bytes, and the command that writes them out.
struct ChunkFile {
    TempDir dir;
    wxString path;
    explicit ChunkFile(size_t n) : path(dir.Write("BIG.SV5", MakeChunk(CompressionType::Uncompressed, Bytes(n, 7)))) {}
};

}  // namespace

// The same file under another spelling, through a link, or a second hard
// link is still the input: each command refuses it, and the input stays.
TEST(ToolOutput, AnOutputThatIsTheInputIsRefused)
{
    TempDir dir;
    const wxString save = SaveBuilder().FillPreview(3).Write(dir, "GAME.SV5");
    const wxString object = dir.Write("OG_TRAM2.dat", ReadAll(RealPath("OG_TRAM2.dat")));
    ASSERT_EQ(symlink(Str(save).c_str(), Str(dir.File("link.png")).c_str()), 0);
    ASSERT_EQ(link(Str(object).c_str(), Str(dir.File("hard.png")).c_str()), 0);
    const Bytes saveBytes = ReadAll(save), objectBytes = ReadAll(object);
    const std::vector<std::string> names = ListNames(dir.Path());
    const struct {
        const char* why;
        std::vector<wxString> args;
    } cases[] = {
        {"preview to its own name", {"preview", save, save}},
        {"preview through another spelling", {"preview", save, dir.Path() + "/./GAME.SV5"}},
        {"preview through a link", {"preview", save, dir.File("link.png")}},
        {"chunk to its own file", {"chunk", save, "1", save}},
        {"picture to a hard link of its object", {"picture", object, dir.File("hard.png")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const ToolResult r = RunTool(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find("cannot be written: it is the input file"), std::string::npos) << r.err;
        EXPECT_EQ(ReadAll(save), saveBytes);
        EXPECT_EQ(ReadAll(object), objectBytes);
        EXPECT_EQ(ListNames(dir.Path()), names);
    }
}

// A disk that fills part of the way through: the file already there under
// the output's name is as it was, and no temporary file is left beside it.
TEST(ToolOutput, AFailedWriteLeavesAnExistingOutputAsItWas)
{
    ChunkFile input(256 * 1024);
    const wxString out = input.dir.Write("out.bin", Bytes{1, 2, 3});
    const std::vector<std::string> names = ListNames(input.dir.Path());
    ToolResult r;
    {
        FileSizeLimit full(64 * 1024);
        ASSERT_TRUE(full.IsSet());
        r = RunTool({"chunk", input.path, "1", out});
    }
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("out.bin: cannot be written: File too large"), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(out), (Bytes{1, 2, 3}));
    EXPECT_EQ(ListNames(input.dir.Path()), names);

    // With room, the same command replaces it whole.
    r = RunTool({"chunk", input.path, "1", out});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadAll(out), Bytes(256 * 1024, 7));
    EXPECT_EQ(ListNames(input.dir.Path()), names);
}

// As a save does: a link as the output name stays a link, and the file it
// points to gets the bytes.
TEST(ToolOutput, WritingThroughALinkReplacesTheFileItPointsTo)
{
    ChunkFile input(100);
    const wxString target = input.dir.Write("target.bin", Bytes{9});
    const wxString linkName = input.dir.File("out.bin");
    ASSERT_EQ(symlink("target.bin", Str(linkName).c_str()), 0);

    const ToolResult r = RunTool({"chunk", input.path, "1", linkName});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadAll(target), Bytes(100, 7));
    char pointsTo[64] = {};
    EXPECT_EQ(readlink(Str(linkName).c_str(), pointsTo, sizeof pointsTo - 1), ssize_t(10));
    EXPECT_STREQ(pointsTo, "target.bin");
}

#endif
