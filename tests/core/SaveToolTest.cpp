#include <gtest/gtest.h>

#include <sys/stat.h>

#include <wx/filefn.h>
#include <wx/mstream.h>
#include <wx/zstream.h>

#include "format/ByteReader.h"
#include "format/Header2Block.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"
#include "support/TestFiles.h"
#include "support/ToolRunner.h"

namespace {

uint32_t GetU32BE(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

uint32_t Crc32(const uint8_t* data, size_t size)
{
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        c ^= data[i];
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

// Reads back an 8-bit RGB PNG as kestrin-tool writes it, checking every
// chunk's CRC; fails the test on anything else.
RgbImage DecodePng(const Bytes& png)
{
    RgbImage image;
    const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(Truncated(png, 8) == signature);
    Bytes compressed;
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = GetU32BE(&png[at]);
        if (at + 12 + length > png.size()) {
            ADD_FAILURE() << "chunk runs past the end";
            return image;
        }
        const std::string type(png.begin() + long(at + 4), png.begin() + long(at + 8));
        EXPECT_EQ(GetU32BE(&png[at + 8 + length]), Crc32(&png[at + 4], length + 4)) << type;
        const uint8_t* data = &png[at + 8];
        if (type == "IHDR") {
            image.width = GetU32BE(data);
            image.height = GetU32BE(data + 4);
            EXPECT_EQ(Bytes(data + 8, data + 13), (Bytes{8, 2, 0, 0, 0}));
        } else if (type == "IDAT") {
            compressed.insert(compressed.end(), data, data + length);
        }
        at += 12 + length;
    }
    wxMemoryInputStream memory(compressed.data(), compressed.size());
    wxZlibInputStream zlib(memory, wxZLIB_ZLIB);
    const size_t rowSize = size_t(image.width) * 3 + 1;
    Bytes rows(rowSize * image.height);
    zlib.Read(rows.data(), rows.size());
    EXPECT_EQ(zlib.LastRead(), rows.size());
    for (size_t y = 0; y < image.height; ++y) {
        EXPECT_EQ(rows[y * rowSize], 0) << "row filter";
        image.rgb.insert(image.rgb.end(), rows.begin() + long(y * rowSize + 1), rows.begin() + long((y + 1) * rowSize));
    }
    return image;
}

}  // namespace

TEST(ToolInfo, ShowsHeaderChunksAndChecksum)
{
    TempDir dir;
    const wxString path = SaveBuilder().AddPackedObject(ObjectHeaderBytes(0x17, "MYTRAIN"), Bytes(40, 1)).Write(dir);
    const ToolResult result = RunTool({"info", path});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    for (const char* line : {"file type       0 (saved game)", "flags           0x08 (save details)",
                             "packed objects  1", "version         0x62262",
                             "  1  header                 3 rotate                     ",
                             "  3  packed object MYTRAIN  1 run-length",
                             "  5  game state             1 run-length", "   4851268",
                             "  6  tiles                  2 run-length+repeat", "(matches)"})
        EXPECT_NE(result.out.find(line), std::string::npos) << line << "\n" << result.out;
}

TEST(ToolInfo, JsonListsTheSameFacts)
{
    TempDir dir;
    const wxString path = SaveBuilder().WrongChecksum().Write(dir);
    const ToolResult result = RunTool({"info", path, "--json"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    for (const char* part : {"\"file\": \"GAME.SV5\"", "\"fileType\": 0", "\"flags\": 8", "\"packedObjects\": 0",
                             "\"version\": 402018",
                             "{\"index\": 4, \"role\": \"game state\", \"encoding\": 1, \"encodingName\": "
                             "\"run-length\", \"storedLength\": ",
                             "\"decodedLength\": 4851268}", "\"matches\": false", "\"trailingBytes\": 0"})
        EXPECT_NE(result.out.find(part), std::string::npos) << part << "\n" << result.out;
}

// Whatever a file is instead of a saved game, every command over saved games
// says so in one line, as the editor would, and writes nothing.
TEST(ToolInfo, ARefusedFileGivesOneLineAndExit2)
{
    TempDir dir, game;
    WriteObjDataDir(game.Path(), {ObjectBuilder(23, "LOCO")});
    const wxString realObject = wxString(KESTRIN_TEST_DATA_DIR) + "/realdata/OG_HGE44.dat";
    struct Case { const char* why; wxString path; std::string error; };
    const Case cases[] = {
        {"an object data file", dir.Write("OG_HGE44.dat", ReadAll(realObject)),
         "OG_HGE44.dat is an object data file, not a saved game\n"},
        {"an object data file named as a saved game", dir.Write("OBJ.SV5", ObjectBuilder(8, "COAL").Build()),
         "OBJ.SV5 is an object data file, not a saved game\n"},
        {"a custom object of class 0", dir.Write("IFACE.DAT", ObjectBuilder(0, "IFACE").Origin(ObjectOrigin::Custom).Build()),
         "IFACE.DAT is an object data file, not a saved game\n"},
        {"a scenario", dir.Write("SCEN.SC5", SaveBuilder().FileType(1).Build()),
         "SCEN.SC5: This filetype is not yet supported!\n"},
        {"a landscape", dir.Write("LAND.SV5", SaveBuilder().FileType(3).Build()),
         "Cannot open LAND.SV5: it is not a saved game (its header says file type 3, landscape).\n"},
        {"a named pipe", [&] {
             EXPECT_EQ(mkfifo(dir.File("PIPE.SV5").fn_str(), 0600), 0);
             return dir.File("PIPE.SV5");
         }(),
         "Cannot open PIPE.SV5: it is a named pipe, not a file.\n"},
    };
    const std::vector<std::string> before = ListNames(dir.Path());
    for (const Case& c : cases) {
        for (const char* command : {"info", "preview", "objects", "companies", "edit", "deps"}) {
            SCOPED_TRACE(std::string(c.why) + ", " + command);
            std::vector<wxString> args = {command, c.path};
            if (std::string(command) == "preview")
                args.push_back(dir.File("out.png"));
            if (std::string(command) == "edit")
                args.insert(args.end(), {"--game", game.Path(), "--select", "LOCO"});
            if (std::string(command) == "deps")
                args.insert(args.end(), {"--game", game.Path()});
            const ToolResult result = RunTool(args);
            EXPECT_EQ(result.exitCode, 2);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, c.error);
        }
    }
    EXPECT_EQ(ListNames(dir.Path()), before);
    wxRemoveFile(dir.File("PIPE.SV5"));
}

TEST(ToolPreview, WritesThePreviewInThePaletteColours)
{
    TempDir dir;
    const wxString path = SaveBuilder().FillPreview(84).PreviewPixel(0, 0, 10).PreviewPixel(249, 199, 255).Write(dir);
    const ToolResult result = RunTool({"preview", path, dir.File("out.png")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const RgbImage image = DecodePng(ReadAll(dir.File("out.png")));
    ASSERT_EQ(image.width, 250u);
    ASSERT_EQ(image.height, 200u);
    ASSERT_EQ(image.rgb.size(), 250u * 200u * 3u);
    EXPECT_EQ(Bytes(image.rgb.begin(), image.rgb.begin() + 6), (Bytes{0x17, 0x23, 0x23, 0x3B, 0x53, 0x2B}));
    EXPECT_EQ(Bytes(image.rgb.end() - 3, image.rgb.end()), (Bytes{0x00, 0x00, 0xFF}));
}

TEST(ToolProgress, ABarOnlyWhenStderrIsATerminal)
{
    TempDir dir;
    const wxString path = SaveBuilder().Write(dir);
    const ToolResult terminal = RunToolOnTerminal({"info", path});
    EXPECT_EQ(terminal.exitCode, 0);
    EXPECT_NE(terminal.out.find("\rReading savegame... [###"), std::string::npos) << terminal.out;
    EXPECT_NE(terminal.out.find("]  99%"), std::string::npos) << terminal.out;
    EXPECT_EQ(terminal.out.find("100%"), std::string::npos) << terminal.out;
    EXPECT_NE(terminal.out.find("file type       0 (saved game)"), std::string::npos) << terminal.out;

    const ToolResult redirected = RunTool({"info", path});
    EXPECT_EQ(redirected.err, "");
}
