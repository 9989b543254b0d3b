/*
 * Tests what happens to file names and options given at program start. The AppTest-based tests
 * write saved games into a scratch directory, start the whole program with their names, and then
 * look at the frame returned, the live windows and the captured log. Start-up needs a game
 * directory first, so each of these tests either stores one beforehand or answers the directory
 * dialog. The last test needs no window: it feeds argument lists straight to the parser and
 * compares the result with a table.
 */
#include <algorithm>

#include <wx/filename.h>

#include "GuiTestSupport.h"
#include "app/CommandLine.h"
#include "app/KestrinApp.h"
#include "app/MainFrame.h"
#include "app/SaveGameWindow.h"
#include "format/ObjDataListBlock.h"
#include "objects/ObjectCatalogue.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"

namespace {

namespace C = ObjectClasses;
using CommandLineTest = AppTest;

// Sorted, so that a comparison does not depend on the order in which the frame lists its windows.
// The cast is unchecked and relies on each listed window being a FileWindow.
std::vector<wxString> Titles(MainFrame* frame)
{
    std::vector<wxString> titles;
    for (wxWindow* window : frame->GetFileWindows())
        titles.push_back(static_cast<FileWindow*>(window)->GetTitle());
    std::sort(titles.begin(), titles.end());
    return titles;
}

TEST_F(CommandLineTest, OpensEachNamedFileInAWindowOfItsOwnAndSaysWhyOneIsRefused)
{
    StoreGameDirectory(MakeGameDirectory("Locomotion"));
    const wxString first = SaveBuilder().Write(Work(), "FIRST.SV5");
    wxFileName::Mkdir(Work().File("Saves"));
    const wxString second = SaveBuilder().FillPreview(3).Write(Work(), "Saves/SECOND.SV5");
    SaveBuilder().FileType(1).Write(Work(), "MAP.SC5");
    // Must exist before start-up, because the refusals are logged while the files are being
    // opened.
    LogCapture log;

    // Relative names count from the directory the program was started in.
    MainFrame* frame = StartKestrin(NameList({"FIRST.SV5", "Saves/../MISSING.SV5", "MAP.SC5", "./Saves/SECOND.SV5"}));

    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());
    // Both sides are in sorted order: the paths share a directory, and "FIRST.SV5" sorts before
    // "Saves/SECOND.SV5". The "./" of the argument must be gone from the title.
    EXPECT_EQ(Titles(frame), (std::vector<wxString>{first, second}));
    for (SaveGameWindow* window : LiveWindows<SaveGameWindow>())
        EXPECT_TRUE(window->IsShown());
    // Stops the test here if the count is off, since the lines below index both entries. Errors
    // come in argument order: the missing file, then the map.
    ASSERT_EQ(log.Errors().size(), 2u);
    EXPECT_TRUE(Contains(log.Errors()[0], "MISSING.SV5")) << log.Errors()[0];
    EXPECT_EQ(log.Errors()[1], "MAP.SC5: This filetype is not yet supported!");
    EXPECT_EQ(wxGetCwd(), Work().Path());
}

TEST_F(CommandLineTest, FilesOpenOnlyOnceTheGameDirectoryIsKnownAndItsObjectsRead)
{
    // The slot's header names the object QXBUS; only the catalogue knows its
    // file is KSBUS.DAT, so the window shows KSBUS only if it was read first.
    const wxString game = Work().File("Locomotion");
    const ObjectBuilder bus = ObjectBuilder(C::Vehicle, "QXBUS").FileName("KSBUS.DAT");
    WriteObjDataDir(game, {bus});
    const size_t slot = size_t(ObjectClassFirstSlot(C::Vehicle));
    SaveBuilder().Slot(slot, bus.Header()).Write(Work(), "GAME.SV5");

    MainFrame* frame = nullptr;
    // No directory was stored, so start-up asks for one. The assignment sits inside the macro
    // because the dialog is answered while that call runs.
    wxTEST_DIALOG(frame = StartKestrin(NameList({"GAME.SV5"})), ExpectDirDialog(game));

    ASSERT_NE(frame, nullptr);
    const std::vector<SaveGameWindow*> windows = LiveWindows<SaveGameWindow>();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->GetPath(), Work().File("GAME.SV5"));
    EXPECT_EQ(windows[0]->GetFile().GetObjDataList()->GetSlotName(slot), "KSBUS");
}

TEST_F(CommandLineTest, NothingOpensWhenStartUpEnds)
{
    SaveBuilder().Write(Work(), "GAME.SV5");
    MainFrame* frame = nullptr;
    // The saved game itself is good, so only the cancelled dialog can keep it from opening.
    wxTEST_DIALOG(frame = StartKestrin(NameList({"GAME.SV5"})), ExpectDirDialog(wxString(), wxID_CANCEL));

    EXPECT_EQ(frame, nullptr);
    EXPECT_TRUE(LiveWindows<wxFrame>().empty());
}

// Options are answered, never opened as saved games; anything else that
// starts with "-" is a mistake, unless "--" came first.
TEST(CommandLineParseTest, OptionsAreAnsweredAndOnlyFilesOpen)
{
    using Action = CommandLine::Action;
    // The files column counts only for Start. Help wins even after a file name, "--verbos" is not
    // taken as short for "--verbose", and a lone "-" is a file name.
    const struct {
        std::vector<const char*> args;
        Action action;
        std::vector<const char*> files;
        bool verbose;
    } cases[] = {
        {{}, Action::Start, {}, false},
        {{"GAME.SV5", "Saves/OTHER.SV5"}, Action::Start, {"GAME.SV5", "Saves/OTHER.SV5"}, false},
        {{"--help"}, Action::Help, {}, false},
        {{"GAME.SV5", "-h"}, Action::Help, {}, false},
        {{"--version"}, Action::Version, {}, false},
        {{"--verbose", "GAME.SV5"}, Action::Start, {"GAME.SV5"}, true},
        {{"GAME.SV5", "--verbose"}, Action::Start, {"GAME.SV5"}, true},
        {{"--verbos"}, Action::Usage, {}, false},
        {{"-x", "GAME.SV5"}, Action::Usage, {}, false},
        {{"--", "-x.SV5", "--help"}, Action::Start, {"-x.SV5", "--help"}, false},
        {{"-"}, Action::Start, {"-"}, false},
    };
    for (const auto& c : cases) {
        wxArrayString args;
        wxString shown;
        for (const char* arg : c.args) {
            args.Add(arg);
            shown << " " << arg;
        }
        SCOPED_TRACE("kestrin" + shown);
        const CommandLine line = ParseCommandLine(args);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.verbose, c.verbose);
        wxArrayString files;
        for (const char* file : c.files)
            files.Add(file);
        if (c.action == Action::Start) {
            EXPECT_EQ(line.files, files);
        }
        // A problem text is present exactly when the action is Usage: for "--verbos" both sides
        // are false, for "--help" both are true.
        EXPECT_EQ(line.problem.empty(), c.action != Action::Usage);
    }
    EXPECT_EQ(ParseCommandLine(NameList({"--bogus"})).problem, "unknown option '--bogus' (see kestrin --help)");
    EXPECT_TRUE(CommandLineHelp().StartsWith("Usage: kestrin "));
    EXPECT_TRUE(VersionText().StartsWith("kestrin "));
}

}  // namespace
