#include <gtest/gtest.h>

#include <string>
#include <utility>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <nlohmann/json.hpp>
#include <wx/filefn.h>

#include "format/ByteReader.h"
#include "format/Header2Block.h"
#include "support/ObjectBuilder.h"
#include "support/PngReader.h"
#include "support/SaveBuilder.h"
#include "support/TestFiles.h"
#include "support/ToolRunner.h"

namespace {

namespace C = ObjectClasses;

// Reads back a PNG as kestrin-tool writes it, every chunk's CRC checked;
// fails the test unless it is 8-bit RGB.
RgbImage DecodePng(const Bytes& png)
{
    std::string problem;
    PngPicture picture = ReadPng(png, problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(picture.colourType, 2) << "not RGB";
    RgbImage image;
    image.width = picture.width;
    image.height = picture.height;
    image.rgb = std::move(picture.pixels);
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

// A name beyond U+FFFF (a file name can hold one) takes two escapes in JSON,
// a surrogate pair; what every command over a saved game prints parses.
TEST(ToolJson, ParsesWithANameBeyondTheBasicPlane)
{
    TempDir dir;
    const char* const name = "GAME \xF0\x9F\x9A\x82.SV5";  // U+1F682, a steam locomotive
    const wxString path = SaveBuilder().Write(dir, wxString::FromUTF8(name));
    for (const char* command : {"info", "objects", "companies", "check"}) {
        SCOPED_TRACE(command);
        const ToolResult result = RunTool({command, path, "--json"});
        EXPECT_NE(result.exitCode, 1);
        EXPECT_NE(result.exitCode, 2) << result.err;
        const nlohmann::json json = nlohmann::json::parse(result.out, nullptr, false);
        ASSERT_FALSE(json.is_discarded()) << result.out;
        if (std::string(command) == "info") {
            EXPECT_EQ(json["file"], name);
            EXPECT_NE(result.out.find("\"file\": \"GAME \\ud83d\\ude82.SV5\""), std::string::npos) << result.out;
        }
    }
}

// Each command's usage line is the same in the tool's --help, in the
// command's own --help and in the one line a usage error prints.
TEST(ToolUsage, OneLineForEachCommandEverywhere)
{
    const std::string help = RunTool({"--help"}).out;
    const std::string prefix = "Usage: kestrin-tool ";
    for (const char* command :
         {"chunk", "catalogue", "info", "preview", "picture", "objects", "companies", "edit", "deps", "check"}) {
        SCOPED_TRACE(command);
        const ToolResult own = RunTool({command, "--help"});
        EXPECT_EQ(own.exitCode, 0);
        ASSERT_EQ(own.out.rfind(prefix + command + " ", 0), 0u) << own.out;
        const std::string line = own.out.substr(prefix.size(), own.out.find('\n') - prefix.size());
        EXPECT_NE(help.find("\n  " + line), std::string::npos) << line << "\n" << help;
        const ToolResult wrong = RunTool({command, "--no-such-option"});
        EXPECT_EQ(wrong.exitCode, 1);
        EXPECT_EQ(wrong.err, "usage: kestrin-tool " + line + "\n");
    }
}

TEST(ToolInfo, ShowsTheSaveDetailsAsTheGeneralPageDoes)
{
    TempDir dir;
    const SaveBuilder save = SaveBuilder()
                                 .DetailsText(Header2Block::CompanyOffset, "C\xF4te & Fils")
                                 .DetailsText(Header2Block::OwnerOffset, "Ada")
                                 .DetailsDate(48286)
                                 .DetailsText(Header2Block::ScenarioOffset, "Great \"Britain\"")
                                 .Challenge(42);
    const ToolResult text = RunTool({"info", save.Write(dir)});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    for (const char* line : {"version         0x62262\ncompany         C\u00F4te & Fils\n",
                             "owner           Ada\n", "date            14 March 1932\n",
                             "scenario        Great \"Britain\"\n",
                             "challenge       Challenge progress: 42%\nchunks:\n"})
        EXPECT_NE(text.out.find(line), std::string::npos) << line << "\n" << text.out;

    const ToolResult json = RunTool({"info", save.Write(dir), "--json"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    for (const char* part : {"\"company\": \"C\\u00f4te & Fils\",", "\"owner\": \"Ada\",", "\"date\": \"1932-03-14\",",
                             "\"scenario\": \"Great \\\"Britain\\\"\",",
                             "\"challenge\": {\"progress\": 42, \"completed\": false, \"failed\": false, "
                             "\"beatenByOpponent\": false},"})
        EXPECT_NE(json.out.find(part), std::string::npos) << part << "\n" << json.out;
}

TEST(ToolInfo, SaysOfEachChallengeFlagWhatThePageSays)
{
    TempDir dir;
    struct Case { uint32_t flags; const char* line; const char* json; };
    const Case cases[] = {
        {SaveDetails::ChallengeCompleted, "challenge       Challenge completed\n", "\"completed\": true, \"failed\": false"},
        {SaveDetails::ChallengeFailed, "challenge       Challenge failed\n", "\"completed\": false, \"failed\": true"},
        {SaveDetails::ChallengeBeatenByOpponent, "challenge       beaten by an opponent\n", "\"beatenByOpponent\": true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const wxString path = SaveBuilder().Challenge(42, c.flags).Write(dir);
        EXPECT_NE(RunTool({"info", path}).out.find(c.line), std::string::npos);
        EXPECT_NE(RunTool({"info", path, "--json"}).out.find(c.json), std::string::npos);
    }
}

// Whatever a file is instead of a saved game, every command over saved games
// says so in one line, as the editor would, and writes nothing.
TEST(ToolInfo, ARefusedFileGivesOneLineAndExit2)
{
    TempDir dir, game;
    WriteObjDataDir(game.Path(), {ObjectBuilder(C::Vehicle, "LOCO")});
    const wxString realObject = RealPath("OG_HGE44.dat");
    struct Case { const char* why; wxString path; std::string error; };
    const Case cases[] = {
        {"an object data file", dir.Write("OG_HGE44.dat", ReadAll(realObject)),
         "OG_HGE44.dat is an object data file, not a saved game\n"},
        {"an object data file named as a saved game", dir.Write("OBJ.SV5", ObjectBuilder(C::Cargo, "COAL").Build()),
         "OBJ.SV5 is an object data file, not a saved game\n"},
        {"a custom object of class 0",
         dir.Write("IFACE.DAT", ObjectBuilder(C::Interface, "IFACE").Origin(ObjectOrigin::Custom).Build()),
         "IFACE.DAT is an object data file, not a saved game\n"},
        {"a scenario", dir.Write("SCEN.SC5", SaveBuilder().FileType(1).Build()),
         "SCEN.SC5: This filetype is not yet supported!\n"},
        {"a landscape", dir.Write("LAND.SV5", SaveBuilder().FileType(3).Build()),
         "Cannot open LAND.SV5: it is not a saved game (its header says file type 3, landscape).\n"},
#ifndef _WIN32  // pipes live in no folder there
        {"a named pipe", [&] {
             EXPECT_EQ(mkfifo(dir.File("PIPE.SV5").fn_str(), 0600), 0);
             return dir.File("PIPE.SV5");
         }(),
         "Cannot open PIPE.SV5: it is a named pipe, not a file.\n"},
#endif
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

TEST(ToolPreview, AnEmptyPreviewIsATransparentPictureAndSaysSo)
{
    TempDir dir;
    const wxString path = SaveBuilder().FillPreview(Header2Block::TransparentIndex).Write(dir, "EMPTY.SV5");
    const ToolResult result = RunTool({"preview", path, dir.File("out.png")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "EMPTY.SV5 holds no preview picture (every pixel is the transparent colour); out.png is "
                          "transparent throughout.\n");
    std::string problem;
    const PngPicture png = ReadPng(ReadAll(dir.File("out.png")), problem);
    ASSERT_EQ(problem, "");
    EXPECT_EQ(png.width, 250u);
    EXPECT_EQ(png.height, 200u);
    EXPECT_EQ(png.colourType, 6);  // RGBA
    EXPECT_EQ(png.pixels, Bytes(250u * 200u * 4u, 0));
}

#ifndef _WIN32  // no pseudo-terminal to run it on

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

#endif
