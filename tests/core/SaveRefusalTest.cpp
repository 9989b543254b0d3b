#include <functional>

#include <gtest/gtest.h>

#include "format/GameDataBlock.h"
#include "format/SaveGameFile.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"
#include "support/TestFiles.h"

namespace {

namespace C = ObjectClasses;

// The bytes are made only when the case runs: gtest makes every case's
// parameter at start-up, also in runs of other tests.
struct BadSave {
    const char* name;
    std::function<Bytes()> bytes;
    const char* inMessage;
};

// One full-size save, built once: cutting and patching it is cheap.
const Bytes& GoodSave(SaveLayout* layout = nullptr)
{
    static SaveLayout where;
    static const Bytes bytes = SaveBuilder().Build(&where);
    if (layout)
        *layout = where;
    return bytes;
}

SaveLayout::Chunk ChunkOfGoodSave(ChunkRole role)
{
    SaveLayout layout;
    GoodSave(&layout);
    return layout.Of(role);
}

Bytes CutGoodSave(size_t size)
{
    return Truncated(GoodSave(), size);
}

Bytes PackedSaveCutInsideItsHeader()
{
    SaveLayout layout;
    const Bytes bytes = SaveBuilder().AddPackedObject(ObjectHeaderBytes(0x17, "MYTRAIN"), Bytes(100, 1)).Build(&layout);
    return Truncated(bytes, layout.Of(ChunkRole::PackedObject).start + 10);
}

Bytes PackedSaveCutInsideItsChunk()
{
    SaveLayout layout;
    const Bytes bytes = SaveBuilder().AddPackedObject(ObjectHeaderBytes(0x17, "MYTRAIN"), Bytes(100, 1)).Build(&layout);
    return Truncated(bytes, layout.Of(ChunkRole::PackedObject).payloadOffset + 1);
}

void PrintTo(const BadSave& bad, std::ostream* out)
{
    *out << bad.name;
}

class RefusedSave : public ::testing::TestWithParam<BadSave> {};

}  // namespace

TEST_P(RefusedSave, OpensNothingWritesNothingAndSaysWhy)
{
    TempDir dir;
    const Bytes bytes = GetParam().bytes();
    const wxString path = dir.Write("GAME.SV5", bytes);
    LogCapture log;
    SaveGameFile file(path, EmptyCatalogue());

    EXPECT_FALSE(file.IsOk());
    EXPECT_TRUE(file.GetChunks().empty());
    EXPECT_EQ(file.GetHeader2(), nullptr);
    EXPECT_EQ(file.GetObjDataList(), nullptr);
    EXPECT_EQ(file.GetGameData(), nullptr);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(Contains(log.Errors()[0], "GAME.SV5")) << log.Errors()[0];
    EXPECT_TRUE(Contains(log.Errors()[0], GetParam().inMessage)) << log.Errors()[0];
    EXPECT_TRUE(ReadAll(path) == bytes);
    EXPECT_EQ(ListNames(dir.Path()), std::vector<std::string>{"GAME.SV5"});

    // A refused file cannot be saved over the one on disk.
    EXPECT_FALSE(file.Save(path));
    EXPECT_TRUE(ReadAll(path) == bytes);
}

INSTANTIATE_TEST_SUITE_P(Malformed, RefusedSave, ::testing::Values(
    BadSave{"EmptyFile", [] { return Bytes(); },
            "chunk 1 (header): the file ends before this chunk"},
    BadSave{"CutInTheFirstChunkHeader", [] { return CutGoodSave(3); },
            "chunk 1 (header): the file ends inside its chunk header"},
    BadSave{"CutInTheDetails",
            [] { return CutGoodSave(ChunkOfGoodSave(ChunkRole::SaveDetails).payloadOffset + 100); },
            "chunk 2 (save details): its payload of"},
    BadSave{"CutBeforeTheObjectTable", [] { return CutGoodSave(ChunkOfGoodSave(ChunkRole::ObjectTable).start); },
            "chunk 3 (object table): the file ends before this chunk"},
    BadSave{"CutInTheGameState", [] { return CutGoodSave(ChunkOfGoodSave(ChunkRole::GameState).End() - 1); },
            "chunk 4 (game state): its payload"},
    BadSave{"CutInTheTileHeader", [] { return CutGoodSave(ChunkOfGoodSave(ChunkRole::Tiles).start + 4); },
            "chunk 5 (tiles): the file ends inside its chunk header"},
    BadSave{"CutInTheTiles", [] { return CutGoodSave(ChunkOfGoodSave(ChunkRole::Tiles).End() - 1); },
            "chunk 5 (tiles)"},
    BadSave{"CutInAPackedHeader", [] { return PackedSaveCutInsideItsHeader(); },
            "packed object 1 of 1: the file ends inside its 16-byte header"},
    BadSave{"CutInAPackedChunk", [] { return PackedSaveCutInsideItsChunk(); },
            "chunk 3 (packed object 1 of 1)"},
    BadSave{"InvalidEncoding", [] { return SaveBuilder().RawEncodingByte(SaveChunkId::Details, 4).Build(); },
            "chunk 2 (save details): Invalid compression-type 4 found!"},
    BadSave{"InvalidTileEncoding", [] { return SaveBuilder().RawEncodingByte(SaveChunkId::Tiles, 255).Build(); },
            "Invalid compression-type 255 found!"},
    BadSave{"LengthPastTheEnd",
            [] { return SaveBuilder().OverstateLength(SaveChunkId::ObjectTable, 1u << 30).Build(); },
            "chunk 3 (object table): its payload of"},
    BadSave{"MalformedPayload",
            [] {
                return SaveBuilder()
                    .Encoding(SaveChunkId::ObjectTable, CompressionType::RunLength)
                    .Payload(SaveChunkId::ObjectTable, {0x05, 1, 2})  // a literal run of 6 with 2 bytes left
                    .Build();
            },
            "chunk 3 (object table): a literal run at payload byte 0 runs past the end of the payload"},
    BadSave{"Scenario", [] { return SaveBuilder().FileType(1).Build(); },
            "GAME.SV5: This filetype is not yet supported!"},
    BadSave{"ObjectDataFile", [] { return ObjectBuilder(C::Vehicle, "LOCO").Build(); },
            "GAME.SV5 is an object data file, not a saved game"},
    BadSave{"Landscape", [] { return SaveBuilder().FileType(3).Build(); },
            "not a saved game"},
    BadSave{"NoSaveDetails", [] { return SaveBuilder().Flags(0x00).Build(); },
            "not a saved game (its header flags 0x00"},
    BadSave{"ShortHeader", [] { return SaveBuilder().DecodedSize(SaveChunkId::Header, 6).Build(); },
            "chunk 1 (header): it holds 6 bytes"},
    BadSave{"ShortDetails", [] { return SaveBuilder().DecodedSize(SaveChunkId::Details, 50583).Build(); },
            "chunk 2 (save details): it holds 50583 bytes, fewer than the 50584"},
    BadSave{"ShortObjectTable", [] { return SaveBuilder().DecodedSize(SaveChunkId::ObjectTable, 612 * 16).Build(); },
            "chunk 3 (object table): it holds 9792 bytes, fewer than the 9808"},
    BadSave{"GameStateTooShortToTell",
            [] { return SaveBuilder().DecodedSize(SaveChunkId::GameState, 0x435).Build(); },
            "chunk 4 (game state): it holds 1077 bytes, too few to tell its layout"},
    BadSave{"ShortNewerGameState", [] { return SaveBuilder().DecodedSize(SaveChunkId::GameState, 0x4A0643).Build(); },
            "fewer than the 4851268 of its newer layout"},
    BadSave{"ShortOlderGameState",
            [] { return SaveBuilder().Layout(GameState::Older).DecodedSize(SaveChunkId::GameState, 0x49EA23).Build(); },
            "fewer than the 4844068 of its older layout"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(RefusedSave, FilesThatCannotBeOpened)
{
    TempDir dir;
    struct Case { const char* why; wxString path; const char* inMessage; };
    const Case cases[] = {
        {"missing", dir.File("NONE.SV5"), "Cannot open NONE.SV5: it cannot be read (No such file or directory)."},
        {"a folder", dir.Path(), "it is a folder, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        LogCapture log;
        SaveGameFile file(c.path, EmptyCatalogue());
        EXPECT_FALSE(file.IsOk());
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_TRUE(Contains(log.Errors()[0], c.inMessage)) << log.Errors()[0];
    }
    EXPECT_TRUE(ListNames(dir.Path()).empty());
}

TEST(RefusedSave, TheWholeMessageEndsInOneMark)
{
    TempDir dir;
    struct Case { const char* why; Bytes bytes; const char* message; };
    const Case cases[] = {
        {"a reason of its own words", SaveBuilder().FileType(3).Build(),
         "Cannot open GAME.SV5: it is not a saved game (its header says file type 3, landscape)."},
        {"the codec's message, which brings its own mark", SaveBuilder().RawEncodingByte(SaveChunkId::Details, 4).Build(),
         "Cannot open GAME.SV5: chunk 2 (save details): Invalid compression-type 4 found!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const wxString path = dir.Write("GAME.SV5", c.bytes);
        LogCapture log;
        SaveGameFile file(path, EmptyCatalogue());
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_EQ(log.Errors()[0], c.message);
    }
}

TEST(RefusedSave, AnOlderLayoutChunkOfTheNewerLengthIsFine)
{
    // Only the fix flags choose the layout; a longer chunk than needed is kept as read.
    TempDir dir;
    SaveBuilder save;
    save.GameStateBytes(GameState::FixFlagsOffset, {0, 0});
    SaveGameFile file(save.Write(dir), EmptyCatalogue());
    ASSERT_TRUE(file.IsOk()) << file.GetProblem();
    EXPECT_STREQ(file.GetGameData()->GetLayout().name, "older");
}
