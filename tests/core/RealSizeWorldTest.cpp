// A generated saved game grown to the size of a real one, for the fuzzers and
// for trying the editor at full size: the same saved game on a larger map.

#include <gtest/gtest.h>

#include "format/Block.h"
#include "format/SaveGameFile.h"
#include "support/DemoGame.h"
#include "support/ObjectBuilder.h"
#include "support/RealSizeWorld.h"
#include "support/SaveBuilder.h"
#include "support/TestFiles.h"
#include "support/ToolRunner.h"

namespace {

constexpr size_t MapTiles = 384 * 384;

// The grown file holds what the save held, but for the tiles: one element of
// each tile marked its last, as the game marks them.
void ExpectGrownFrom(const SaveGameFile& small, const SaveGameFile& grown)
{
    ASSERT_TRUE(grown.IsOk());
    ASSERT_EQ(grown.GetChunks().size(), small.GetChunks().size());
    size_t decoded = 0;
    for (size_t i = 0; i < small.GetChunks().size(); ++i) {
        const SaveChunk& a = small.GetChunks()[i];
        const SaveChunk& b = grown.GetChunks()[i];
        SCOPED_TRACE(i);
        decoded += b.block->GetSize();
        EXPECT_EQ(a.role, b.role);
        EXPECT_EQ(a.packedHeader, b.packedHeader);
        if (a.role != ChunkRole::Tiles) {
            EXPECT_EQ(a.block->GetData(), b.block->GetData());
            continue;
        }
        const std::vector<uint8_t>& tiles = b.block->GetData();
        size_t lastOnTile = 0;
        for (size_t at = 1; at < tiles.size(); at += 8)
            lastOnTile += (tiles[at] & 0x80) != 0;
        EXPECT_EQ(lastOnTile, MapTiles);
    }
    EXPECT_GT(decoded, size_t(6000000));  // real saves decode to 6.3 MB
}

}  // namespace

TEST(RealSizeWorld, TheDemoSaveGrowsToARealSavesSizeAndTheGameCanStillLoadIt)
{
    TempDir game;
    ASSERT_EQ(WriteDemoGame(game.Path()), wxString());
    const wxString path = game.File("Saves/DEMO.SV5");
    const Bytes grown = WithRealSizeWorld(path);
    EXPECT_GT(grown.size(), size_t(1800000));
    ASSERT_TRUE(WriteAll(game.File("Saves/LARGE.SV5"), grown));
    ExpectGrownFrom(SaveGameFile(path, EmptyCatalogue()), SaveGameFile(game.File("Saves/LARGE.SV5"), EmptyCatalogue()));

    const ToolResult check = RunTool({"check", game.File("Saves/LARGE.SV5"), "--game", game.Path()});
    EXPECT_EQ(check.out, "The game can load this save.\n");
    EXPECT_EQ(check.exitCode, 0) << check.err;
}

TEST(RealSizeWorld, PackedObjectsAndTheOlderLayoutAreKept)
{
    TempDir dir;
    SaveBuilder save;
    save.Layout(GameState::Older).AddPackedObject(ObjectHeaderBytes(0x17, "MYTRAIN"), Bytes(300, 4));
    const wxString path = save.Write(dir);
    ASSERT_TRUE(WriteAll(dir.File("LARGE.SV5"), WithRealSizeWorld(path)));
    ExpectGrownFrom(SaveGameFile(path, EmptyCatalogue()), SaveGameFile(dir.File("LARGE.SV5"), EmptyCatalogue()));
    LogCapture log;
    EXPECT_TRUE(WithRealSizeWorld(dir.File("NONE.SV5")).empty());
}
