/*
 * Tests the chunk command, which decodes one numbered chunk of a file and writes its bytes to an
 * output file. Inputs are built from patterned data in known encodings, so the written file can be
 * compared with what went in or with what SaveGameFile decoded. A file in which the tool meets a
 * broken chunk, a missing chunk number or an unreadable path gives status 2 and one line on
 * stderr; wrong usage gives status 1. Refused runs must leave no output file.
 */
#include <gtest/gtest.h>

#include "format/Block.h"
#include "format/SaveGameFile.h"
#include "support/ChunkEncoders.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"
#include "support/TestFiles.h"
#include "support/ToolRunner.h"

namespace {

// Fills runs of five equal bytes, each run seed higher than the last, modulo 256: seed 3 gives
// five 0s, five 3s, five 6s. The runs give the encodings that pack repeats something to work on,
// and different seeds keep the samples apart.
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

// A saved game carrying three packed objects, in three encodings.
SaveBuilder WithPackedObjects()
{
    SaveBuilder save;
    save.AddPackedObject(ObjectHeaderBytes(0x17, "MYTRAIN"), Sample(3000, 3))
        .AddPackedObject(ObjectHeaderBytes(0x08, "MYCARGO"), Sample(40, 5), CompressionType::Uncompressed)
        .AddPackedObject(ObjectHeaderBytes(0x0C, "MYTOWNS"), Sample(500, 7), CompressionType::Rotate);
    return save;
}

}  // namespace

// Numbered as info lists them, through the same reader: each packed object's
// raw 16-byte header is skipped, and every chunk is what the reader decoded.
TEST(ChunkCommand, TakesEveryChunkOfASaveWithPackedObjectsAsTheReaderDecodedIt)
{
    TempDir dir;
    const SaveBuilder builder = WithPackedObjects();
    const wxString path = builder.Write(dir);
    const SaveGameFile file(path, EmptyCatalogue());
    ASSERT_TRUE(file.IsOk());
    const BlockList& chunks = file.GetChunks();
    // Three of the eight chunks are the packed objects. The count is asserted first because the
    // loop and the request for chunk 9 below rely on it.
    ASSERT_EQ(chunks.size(), 8u);
    const wxString out = dir.File("chunk.bin");
    for (size_t n = 1; n <= chunks.size(); ++n) {
        SCOPED_TRACE(n);
        const ToolResult r = RunTool({"chunk", path, std::to_string(n), out});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // The command counts from 1 and the list from 0, hence n - 1.
        EXPECT_EQ(ReadAll(out), chunks[n - 1].block->GetData());
        if (chunks[n - 1].role == ChunkRole::PackedObject) {
            // The packed objects are chunks 3 to 5, so n - 3 turns the chunk number into the index
            // 0 to 2 in the order they were added.
            EXPECT_EQ(ReadAll(out), builder.PackedData(n - 3));
        }
    }
    // 9 is one past the last chunk, the nearest number that has to be refused.
    const ToolResult past = RunTool({"chunk", path, "9", out});
    EXPECT_EQ(past.exitCode, 2);
    EXPECT_EQ(past.err, "GAME.SV5: chunk 9: the saved game has 8 chunks\n");
}

// A saved game the reader refuses gets the reader's one line, as info does,
// whichever chunk is asked for.
TEST(ChunkCommand, ASaveTheReaderRefusesGetsItsLine)
{
    SaveLayout layout;
    // Build also fills in where the chunks lie, which lets the second case cut the file 8 bytes
    // into a packed object's 16-byte header.
    const Bytes whole = WithPackedObjects().Build(&layout);
    const struct {
        const char* why;
        Bytes file;
    } cases[] = {
        {"a broken last chunk", WithPackedObjects().RawEncodingByte(SaveChunkId::Tiles, 7).Build()},
        {"cut inside a packed object's header", Truncated(whole, layout.Of(ChunkRole::PackedObject, 1).start + 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        const wxString path = dir.Write("GAME.SV5", c.file);
        const ToolResult info = RunTool({"info", path});
        ASSERT_EQ(info.exitCode, 2);
        // One newline means one line. The info run supplies the expected text, so the wording is
        // not repeated in this test.
        ASSERT_EQ(std::count(info.err.begin(), info.err.end(), '\n'), 1) << info.err;
        // Chunk 1 lies before the damage in both files and is refused as well: a saved game has to
        // be readable as a whole before a chunk is taken from it.
        for (const char* n : {"1", "3", "8"}) {
            const ToolResult r = RunTool({"chunk", path, n, dir.File("out")});
            EXPECT_EQ(r.exitCode, 2);
            EXPECT_EQ(r.err, info.err);
            EXPECT_FALSE(FileExists(dir.File("out")));
        }
    }
}

// The casts from 0 to 3 go through four encodings, one for each sample, so chunk n must come back
// as data[n - 1]. Chunks 2 to 4 are found only if the lengths of those before them are followed
// correctly.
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
    // Sixteen filler bytes take the place of the object header. Were they not skipped, the first
    // 0x41 would be read as the encoding byte of a chunk.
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
    // Chunk 1 is sound and chunk 2 has the encoding byte 7. Asking for chunk 5 therefore reports
    // chunk 2, where the walk through the file has to stop.
    Bytes file = MakeChunk(CompressionType::Uncompressed, {1, 2, 3});
    Append(file, MakeRawChunk(7, {1}));
    const wxString path = dir.Write("BAD.SV5", file);
    const std::string out = Str(dir.File("out"));
    struct Case { const char* why; std::vector<wxString> args; int exitCode; const char* inError; };
    const Case cases[] = {
        {"invalid chunk", {"chunk", Str(path), "2", out}, 2, "BAD.SV5: chunk 2: Invalid compression-type 7 found!"},
        {"chunk past the end", {"chunk", Str(path), "5", out}, 2, "BAD.SV5: chunk 2:"},
        {"missing file", {"chunk", Str(dir.File("none.SV5")), "1", out}, 2, "Cannot open none.SV5: it cannot be read ("},
        {"chunk 0", {"chunk", Str(path), "0", out}, 1, "usage"},
        {"too few arguments", {"chunk", Str(path)}, 1, "usage"},
        {"unknown command", {"frobnicate"}, 1, "unknown command"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ToolResult r = RunTool(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_NE(r.err.find(c.inError), std::string::npos) << r.err;
        // Usage errors are held to one line as well, like the errors about the file.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(FileExists(out));
    }
    EXPECT_EQ(RunTool({"--help"}).exitCode, 0);
}
