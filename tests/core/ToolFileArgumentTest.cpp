// Whatever stands under a file argument's name instead of a file (a folder,
// a named pipe, a device), every command says so in the one line the commands
// over saved games give, and leaves it as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <wx/filefn.h>
#include <wx/filename.h>

#include "format/FileOps.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"
#include "support/TestFiles.h"
#include "support/ToolRunner.h"

namespace {

namespace C = ObjectClasses;

// One kind of thing that can stand under a file's name. The tests run the commands against each
// kind, so a new kind needs only an entry in the lists below.
struct NotAFile {
    const char* why;
    // Puts the thing into the given directory, if it has to be made, and returns its path.
    std::function<wxString(const TempDir&)> make;  // what stands there
    std::function<bool(const wxString&)> isStill;  // whether it is still there as it was
    // Without the closing full stop, which the test of inputs adds itself.
    const char* reason;
};

bool IsFolder(const wxString& path)
{
    return wxDirExists(path);
}

wxString MakeFolder(const TempDir& dir)
{
    wxMkdir(dir.File("THING.SV5"));
    return dir.File("THING.SV5");
}

#ifndef _WIN32

// Asks with stat and does not open the pipe, since opening one for reading waits until somebody
// opens it for writing.
bool IsFifo(const wxString& path)
{
    struct stat info;
    return stat(path.fn_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

wxString MakeFifo(const TempDir& dir)
{
    // EXPECT and not ASSERT: a failed ASSERT returns without a value, which a function returning
    // wxString does not allow.
    EXPECT_EQ(mkfifo(dir.File("THING.SV5").fn_str(), 0600), 0);
    return dir.File("THING.SV5");
}

#endif

// Names that a file written there would take from something else. Devices
// only as inputs: a test must not risk replacing one.
const std::vector<NotAFile> Outputs = {
    {"a folder", MakeFolder, IsFolder, "it is a folder, not a file"},
#ifndef _WIN32
    {"a named pipe", MakeFifo, IsFifo, "it is a named pipe, not a file"},
#endif
};

// Whatever is tried as an output is tried as an input too, with the device added.
std::vector<NotAFile> Inputs()
{
    std::vector<NotAFile> inputs = Outputs;
#ifndef _WIN32
    // /dev/zero never ends, so a command that tried to read it whole would not come back. The test
    // did not make it, hence the unused directory and a check that is always true.
    inputs.push_back({"a device", [](const TempDir&) { return wxString("/dev/zero"); },
                      [](const wxString&) { return true; }, "it is a device, not a file"});
#endif
    return inputs;
}

// Every command with a file argument, THING standing for that argument.
struct Commands {
    TempDir game, files;
    wxString save, object, out;

    Commands()
    {
        WriteObjDataDir(game.Path(), {ObjectBuilder(C::Vehicle, "LOCO")});
        save = SaveBuilder().Write(files);
        object = files.Write("OG_TRAM2.dat", ReadAll(RealPath("OG_TRAM2.dat")));
        // Only a name: no file is made, so the test can tell from its absence that a refused
        // command wrote nothing.
        out = files.File("out.bin");
    }

    // The other arguments are valid, so the thing is the only reason to refuse. Commands that
    // write a file of their own are pointed at out.
    std::vector<std::vector<wxString>> WithInput(const wxString& thing) const
    {
        return {{"chunk", thing, "1", out},
                {"picture", thing, out},
                {"info", thing},
                {"preview", thing, out},
                {"objects", thing},
                {"companies", thing},
                {"edit", thing, "--game", game.Path(), "--select", "LOCO"},
                {"deps", thing, "--game", game.Path()},
                {"check", thing}};
    }

    // Here the inputs are good files, so a refusal can only come from the output name.
    std::vector<std::vector<wxString>> WithOutput(const wxString& thing) const
    {
        return {{"chunk", save, "1", thing},
                {"picture", object, thing},
                {"preview", save, thing},
                {"edit", save, "--game", game.Path(), "--output", thing},
                {"catalogue", game.Path(), "--xml", thing}};
    }
};

std::string Str(const wxString& s)
{
    return std::string(s.utf8_str());
}

}  // namespace

TEST(ToolFileArgument, AnInputThatIsNoFileGetsTheOneReason)
{
    const Commands commands;
    for (const NotAFile& kind : Inputs()) {
        TempDir dir;
        const wxString thing = kind.make(dir);
        // The whole of the error output, so a second message or another wording for one command
        // fails the test.
        const std::string line = "Cannot open " + Str(wxFileName(thing).GetFullName()) + ": " + kind.reason + ".\n";
        for (const std::vector<wxString>& args : commands.WithInput(thing)) {
            SCOPED_TRACE(std::string(kind.why) + ", " + Str(args[0]));
            const ToolResult r = RunTool(args);
            EXPECT_EQ(r.exitCode, 2);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, line);
            EXPECT_FALSE(FileExists(commands.out));
            EXPECT_TRUE(kind.isStill(thing));
        }
    }
}

TEST(ToolFileArgument, AnOutputThatIsNoFileIsLeftAsItIs)
{
    const Commands commands;
    // Listed before any command runs; a temporary file left beside the inputs would show up as an
    // extra name.
    const std::vector<std::string> files = ListNames(commands.files.Path());
    for (const NotAFile& kind : Outputs) {
        TempDir dir;
        const wxString thing = kind.make(dir);
        // The same for the directory the thing stands in, where a command might write first and
        // rename afterwards.
        const std::vector<std::string> beside = ListNames(dir.Path());
        for (const std::vector<wxString>& args : commands.WithOutput(thing)) {
            SCOPED_TRACE(std::string(kind.why) + ", " + Str(args[0]));
            const ToolResult r = RunTool(args);
            EXPECT_EQ(r.exitCode, 2);
            EXPECT_NE(r.err.find(std::string(": ") + kind.reason), std::string::npos) << r.err;
            // One line break means one message, whatever the command puts before the reason.
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_TRUE(kind.isStill(thing));
            EXPECT_EQ(ListNames(dir.Path()), beside);
            EXPECT_EQ(ListNames(commands.files.Path()), files);
        }
    }
}

TEST(ToolFileArgument, WhatStandsInsteadOfAFileIsNamed)
{
    TempDir dir;
    EXPECT_EQ(WhyNotAFile(dir.Write("A.SV5", {1})), "");
    // A name with nothing under it gets no reason either, just like a regular file, so a new
    // output can be created there.
    EXPECT_EQ(WhyNotAFile(dir.File("NONE.SV5")), "");
    EXPECT_EQ(WhyNotAFile(dir.Path()), "it is a folder, not a file");
#ifndef _WIN32
    EXPECT_EQ(WhyNotAFile("/dev/null"), "it is a device, not a file");
#endif
}
