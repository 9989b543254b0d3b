#include <gtest/gtest.h>

#include "support/ChunkEncoders.h"
#include "support/TestFiles.h"
#include "support/ToolRunner.h"

namespace {

Bytes Sample(size_t n, uint8_t seed)
{
    Bytes out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = uint8_t((i / 5) * seed);
    return out;
}

std::string Str(const wxString& s)
{
    return std::string(s.utf8_str());
}

}  // namespace

TEST(ChunkCommand, DecodesEachChunkOfAFileInAnyEncoding)
{
    TempDir dir;
    const Bytes data[] = {Sample(100, 3), Sample(5000, 7), Sample(3000, 11), Sample(77, 13)};
    Bytes file;
    for (int type = 0; type < 4; ++type)
        Append(file, MakeChunk(CompressionType(type), data[type]));
    const wxString path = dir.Write("GAME.SV5", file);
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const wxString out = dir.File(wxString::Format("chunk%d.bin", n));
        ToolResult r = RunTool({"chunk", Str(path), std::to_string(n), Str(out)});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(ReadAll(out), data[n - 1]);
    }
}

TEST(ChunkCommand, SkipsTheObjectHeaderOfDatFiles)
{
    TempDir dir;
    Bytes file(16, 0x41);
    Append(file, MakeChunk(CompressionType::RunLength, Sample(900, 5)));
    const wxString path = dir.Write("thing.dat", file);
    ToolResult r = RunTool({"chunk", Str(path), "1", Str(dir.File("out"))});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadAll(dir.File("out")), Sample(900, 5));
}

TEST(ChunkCommand, RefusalsAndUsage)
{
    TempDir dir;
    Bytes file = MakeChunk(CompressionType::Uncompressed, {1, 2, 3});
    Append(file, MakeRawChunk(7, {1}));
    const wxString path = dir.Write("BAD.SV5", file);
    const std::string out = Str(dir.File("out"));
    struct Case { const char* why; std::vector<std::string> args; int exitCode; const char* inError; };
    const Case cases[] = {
        {"invalid chunk", {"chunk", Str(path), "2", out}, 2, "BAD.SV5: chunk 2: Invalid compression-type 7 found!"},
        {"chunk past the end", {"chunk", Str(path), "5", out}, 2, "BAD.SV5: chunk 2:"},
        {"missing file", {"chunk", Str(dir.File("none.SV5")), "1", out}, 2, "none.SV5: cannot be opened"},
        {"chunk 0", {"chunk", Str(path), "0", out}, 1, "usage"},
        {"too few arguments", {"chunk", Str(path)}, 1, "usage"},
        {"unknown command", {"frobnicate"}, 1, "unknown command"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ToolResult r = RunTool(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_NE(r.err.find(c.inError), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(FileExists(out));
    }
    EXPECT_EQ(RunTool({"--help"}).exitCode, 0);
}
