// The demo game is the first saved game a newcomer opens: kestrin-tool check
// (and with it the General page) must find nothing in it that would break
// the game.

#include <gtest/gtest.h>

#include "support/DemoGame.h"
#include "support/TestFiles.h"
#include "support/ToolRunner.h"

TEST(DemoGame, TheGameCanLoadItsSave)
{
    TempDir game;
    ASSERT_EQ(WriteDemoGame(game.Path()), wxString());
    const ToolResult check = RunTool({"check", game.File("Saves/DEMO.SV5"), "--game", game.Path()});
    EXPECT_EQ(check.out, "The game can load this save.\n");
    EXPECT_EQ(check.exitCode, 0) << check.err;
    // It brings one object packed that ObjData lacks, so a newcomer sees it.
    const ToolResult objects = RunTool({"objects", game.File("Saves/DEMO.SV5"), "--game", game.Path()});
    EXPECT_TRUE(Contains(objects.out, "OGFENCE1  (in the saved game)")) << objects.out;
}
