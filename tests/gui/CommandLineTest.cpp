#include <algorithm>

#include <wx/filename.h>

#include "GuiTestSupport.h"
#include "app/KestrinApp.h"
#include "app/MainFrame.h"
#include "app/SaveGameWindow.h"
#include "format/ObjDataListBlock.h"
#include "objects/ObjectCatalogue.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"

namespace {

using CommandLineTest = AppTest;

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
    LogCapture log;

    // Relative names count from the directory the program was started in.
    MainFrame* frame = StartKestrin(NameList({"FIRST.SV5", "Saves/../MISSING.SV5", "MAP.SC5", "./Saves/SECOND.SV5"}));

    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(Titles(frame), (std::vector<wxString>{first, second}));
    for (SaveGameWindow* window : LiveWindows<SaveGameWindow>())
        EXPECT_TRUE(window->IsShown());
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
    const ObjectBuilder bus = ObjectBuilder(23, "QXBUS").FileName("KSBUS.DAT");
    WriteObjDataDir(game, {bus});
    const size_t slot = size_t(ObjectClassFirstSlot(23));
    SaveBuilder().Slot(slot, bus.Header()).Write(Work(), "GAME.SV5");

    MainFrame* frame = nullptr;
    wxTEST_DIALOG(frame = StartKestrin(NameList({"GAME.SV5"})), ExpectDirDialog(game));

    ASSERT_NE(frame, nullptr);
    const std::vector<SaveGameWindow*> windows = LiveWindows<SaveGameWindow>();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->GetPath(), Work().File("GAME.SV5"));
    EXPECT_EQ(windows[0]->GetFile().GetObjDataList()->m_slotNames[slot], "KSBUS");
}

TEST_F(CommandLineTest, NothingOpensWhenStartUpEnds)
{
    SaveBuilder().Write(Work(), "GAME.SV5");
    MainFrame* frame = nullptr;
    wxTEST_DIALOG(frame = StartKestrin(NameList({"GAME.SV5"})), ExpectDirDialog(wxString(), wxID_CANCEL));

    EXPECT_EQ(frame, nullptr);
    EXPECT_TRUE(LiveWindows<wxFrame>().empty());
}

}  // namespace
