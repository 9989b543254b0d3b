/*
 * Runs the tool's picture command as a user would and checks its exit code, both output streams
 * and the PNG it writes. Success gives exit code 0 and, for whole pictures, no output at all. An
 * object that cannot be drawn, or a file that cannot be read or written, gives 2 with a message,
 * and a malformed command line gives 1 with the usage text. Refusals and usage errors must also
 * leave no output file behind.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "objects/ObjectPicture.h"
#include "support/ImageTableBuilder.h"
#include "support/ObjectBuilder.h"
#include "support/PngReader.h"
#include "support/TestFiles.h"
#include "support/ToolRunner.h"

namespace {

namespace C = ObjectClasses;

// A PNG that does not decode is reported here without stopping the test, so the caller still goes
// on to check whatever was read.
PngPicture ReadPngFile(const wxString& path)
{
    std::string problem;
    const PngPicture picture = ReadPng(ReadAll(path), problem);
    EXPECT_EQ(problem, "");
    return picture;
}

}  // namespace

TEST(ToolPicture, WritesEveryRealObjectsPicture)
{
    TempDir dir;
    for (const char* file : {"OG_BRDGWOOD.dat", "OG_BUSSTOP.dat", "OG_FENCE1.dat", "OG_HGE44.dat", "OG_LSVOID.dat",
                             "OG_PCAR1.dat", "OG_ROADRGH.dat", "OG_SLIGHT1.dat", "OG_TRACKST.dat", "OG_TRAM2.dat",
                             "OG_TUNNEL1.dat", "OG_VOID.dat", "OG_WATER1.dat"}) {
        SCOPED_TRACE(file);
        // The same out.png is written for each object in turn, so the command must replace an
        // existing file.
        const ToolResult result = RunTool({"picture", RealPath(file), dir.File("out.png")});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out, "");
        const PngPicture png = ReadPngFile(dir.File("out.png"));
        EXPECT_EQ(png.width, 112u);
        EXPECT_EQ(png.height, 112u);
        // PNG colour type 6 is RGB with alpha, which makes four bytes a pixel, the same layout as
        // the rgba buffer compared below.
        EXPECT_EQ(png.colourType, 6);
        // The expected pixels come from the drawing code itself, so this proves that the command
        // passes them on unchanged, not that the drawing is right. A plain comparison keeps a
        // failure from printing 112 x 112 x 4 = 50176 bytes.
        EXPECT_TRUE(png.pixels == DrawObjectPicture(ObjectImages(RealPath(file))).image.rgba);
    }
}

TEST(ToolPicture, WritesOneEntryAtItsOwnSize)
{
    TempDir dir;
    // The tram's body image 6, plain with flag 0: index 0 in the palette's colour 0.
    ASSERT_EQ(RunTool({"picture", RealPath("OG_TRAM2.dat"), dir.File("tram.png"), "--image", "6"}).exitCode, 0);
    const PngPicture tram = ReadPngFile(dir.File("tram.png"));
    ASSERT_EQ(tram.width, 33u);
    ASSERT_EQ(tram.height, 25u);
    // The first pixel must be opaque. The parentheses around Bytes keep the macro from splitting
    // its braces at the commas.
    EXPECT_EQ(Bytes(tram.pixels.begin(), tram.pixels.begin() + 4), (Bytes{0xFF, 0x00, 0xFF, 0xFF}));

    // The bus stop's run-length entry 0: what no run covers is transparent;
    // company colour 246 shows as the palette's placeholder.
    ASSERT_EQ(RunTool({"picture", RealPath("OG_BUSSTOP.dat"), dir.File("stop.png"), "--image", "0"}).exitCode, 0);
    const PngPicture stop = ReadPngFile(dir.File("stop.png"));
    ASSERT_EQ(stop.width, 29u);
    ASSERT_EQ(stop.height, 28u);
    // Rows follow each other without padding, four bytes a pixel: in this picture, 29 wide, pixel
    // (1, 1) starts at (1 * 29 + 1) * 4 = 120.
    auto pixel = [&](int x, int y) {
        const size_t at = (size_t(y) * stop.width + size_t(x)) * 4;
        return Bytes(stop.pixels.begin() + long(at), stop.pixels.begin() + long(at + 4));
    };
    EXPECT_EQ(pixel(5, 5), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(pixel(1, 1), (Bytes{0x00, 0xFF, 0x00, 0xFF}));
    EXPECT_EQ(pixel(0, 0), (Bytes{0x3F, 0x53, 0x53, 0xFF}));
}

TEST(ToolPicture, RefusalsGiveOneLineExit2AndNoFile)
{
    TempDir dir;
    const wxString colours = WriteObjectFile(
        dir.Path(), ObjectBuilder(C::Tunnel, "COLOURS").Tail(ImageTableBuilder().Colours(10, {{1, 2, 3}}).Build()));
    // The count claims two entries while the data holds one and its single pixel, so the end
    // worked out from the table lies beyond the 32 bytes there are.
    const wxString damaged = WriteObjectFile(
        dir.Path(), ObjectBuilder(C::Tunnel, "DAMAGED").Tail(ImageTableBuilder().Plain(1, 1, {5}).SetCount(2).Build()));
    // 0x9000 lands in the entry's height, which is read as a signed 16-bit number: 36864 - 65536 =
    // -28672, the value in the message.
    const wxString badEntry = WriteObjectFile(
        dir.Path(),
        ObjectBuilder(C::Bridge, "BADENTRY").Tail(ImageTableBuilder().Plain(1, 1, {5}).SetField(0, 6, 0x9000).Build()));
    const wxString sound = WriteObjectFile(dir.Path(), ObjectBuilder(C::Sound, "SOUND"));
    const wxString checksum =
        WriteObjectFile(dir.Path(), ObjectBuilder(C::Bridge, "SUMS").Checksum(1).FileName("SUMS.DAT"));
    struct Case {
        std::vector<wxString> args;
        // Only the start of the expected message. The last two cases stop early, before the part
        // that depends on the computed checksum or the system's error text.
        std::string err;
    };
    // Entry 124 is the first one past the end, as a table of 124 runs from 0 to 123. COLOURS and
    // DAMAGED are tried with and without --image because both ways must refuse them.
    const Case cases[] = {
        {{RealPath("OG_COAL.dat")}, "Cannot draw OG_COAL.dat: its class, Cargo types, has no picture.\n"},
        {{RealPath("OG_BRDGWOOD.dat"), "--image", "124"},
         "Cannot draw OG_BRDGWOOD.dat: entry 124 is no entry of its image table, which has 124.\n"},
        {{colours, "--image", "0"}, "Cannot draw COLOURS.DAT: entry 0 is not a picture: it holds palette colours.\n"},
        {{colours}, "Cannot draw COLOURS.DAT: entry 0, which the picture needs, holds palette colours.\n"},
        {{damaged}, "Cannot draw DAMAGED.DAT: its image table at byte 7 (2 entries, pixel data size 1) does not end "
                    "at the end of its data (32 bytes).\n"},
        {{damaged, "--image", "0"}, "Cannot draw DAMAGED.DAT: its image table at byte 7 (2 entries, pixel data "
                                    "size 1) does not end at the end of its data (32 bytes).\n"},
        {{badEntry}, "Cannot draw BADENTRY.DAT: entry 0 is 1 x -28672 pixels, outside 0 to 4096.\n"},
        {{sound, "--image", "0"}, "Cannot draw SOUND.DAT: its class, Sounds, keeps no images.\n"},
        {{checksum}, "Cannot draw SUMS.DAT: its checksum 0x00000001 does not match its data"},
        {{dir.File("NONE.DAT")}, "Cannot open NONE.DAT: it cannot be read ("},
    };
    for (const Case& c : cases) {
        // The first of the case's arguments is the object file and the others are options, so the
        // output path goes between them: picture COLOURS.DAT out.png --image 0.
        std::vector<wxString> args = {"picture", c.args[0], dir.File("out.png")};
        args.insert(args.end(), c.args.begin() + 1, c.args.end());
        SCOPED_TRACE(std::string(c.args[0].utf8_str()));
        const ToolResult result = RunTool(args);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix. The newline count below holds the shortened cases to one line too.
        EXPECT_EQ(result.err.rfind(c.err, 0), 0u) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_FALSE(FileExists(dir.File("out.png")));
    }
}

TEST(ToolPicture, UsageErrorsExit1)
{
    TempDir dir;
    const wxString out = dir.File("out.png");
    // The object file is a good one, so only the arguments are at fault. An index that is no plain
    // number, such as -1 or six, is a usage error, while a well-formed one outside the table, such
    // as 124 above, exits with 2.
    const std::vector<std::vector<wxString>> cases = {
        {"picture"},
        {"picture", RealPath("OG_TRAM2.dat")},
        {"picture", RealPath("OG_TRAM2.dat"), out, "--image"},
        {"picture", RealPath("OG_TRAM2.dat"), out, "--image", "-1"},
        {"picture", RealPath("OG_TRAM2.dat"), out, "--image", "six"},
        {"picture", RealPath("OG_TRAM2.dat"), out, "--entry", "6"},
    };
    for (const auto& args : cases) {
        const ToolResult result = RunTool(args);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "usage: kestrin-tool picture OBJ.DAT OUT.png [--image K]\n");
        EXPECT_FALSE(FileExists(out));
    }
}

// The folders in the output path do not exist, so the drawing succeeds and only the writing fails.
// That shares exit code 2 with the refusals, and the message tells them apart.
TEST(ToolPicture, AnOutputThatCannotBeWrittenExits2)
{
    TempDir dir;
    const ToolResult result = RunTool({"picture", RealPath("OG_TRAM2.dat"), dir.File("no/such/dir/out.png")});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("cannot be written"), std::string::npos) << result.err;
}
