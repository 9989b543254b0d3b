#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/progdlg.h>
#include <wx/statbmp.h>

#include "GuiTestSupport.h"
#include "app/FileType.h"
#include "app/MainFrame.h"
#include "app/ProgressDialog.h"
#include "app/SaveGameWindow.h"
#include "format/Header2Block.h"
#include "support/FaultyFileOps.h"
#include "support/SaveBuilder.h"

namespace {

class SaveGameWindowTest : public AppTest {
protected:
    SaveGameWindowTest() : frame(new MainFrame)
    {
        frame->Show();
        InstallProgressDialogs();  // reading shows its progress as in the program
    }

    SaveGameWindow* Open(const wxString& path)
    {
        auto* window = dynamic_cast<SaveGameWindow*>(frame->OpenFile(path, SaveGamesFilter));
        if (window)
            Activate(window);
        return window;
    }
    static wxImage Preview(SaveGameWindow* window)
    {
        wxWindow* general = window->GetNotebook()->GetPage(0);
        for (wxWindow* child : general->GetChildren())
            if (auto* picture = dynamic_cast<wxStaticBitmap*>(child))
                return picture->GetBitmap().ConvertToImage();
        return wxImage();
    }
    static bool HasColour(const wxImage& image, int x, int y, unsigned long rgb)
    {
        return image.GetRed(x, y) == ((rgb >> 16) & 0xFF) && image.GetGreen(x, y) == ((rgb >> 8) & 0xFF)
            && image.GetBlue(x, y) == (rgb & 0xFF);
    }

    MainFrame* frame;
};

TEST_F(SaveGameWindowTest, ShowsTheSavedGameWithItsPreviewInTheGamesColours)
{
    const wxString path = SaveBuilder()
                              .FillPreview(0)             // FF00FF
                              .PreviewPixel(249, 0, 255)  // 0000FF
                              .PreviewPixel(0, 1, 10)     // 172323
                              .PreviewPixel(249, 199, 136)  // 4387E3
                              .Write(Work(), "GAME.SV5");
    SaveGameWindow* window = Open(path);

    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(window->GetTitle(), path);
    EXPECT_EQ(window->GetPath(), path);
    EXPECT_FALSE(window->IsChanged());
    wxNotebook* notebook = window->GetNotebook();
    EXPECT_EQ(notebook->GetId(), 6666);
    ASSERT_EQ(notebook->GetPageCount(), 3u);
    EXPECT_EQ(notebook->GetPageText(0), "General");
    EXPECT_EQ(notebook->GetPageText(1), "ObjData");
    EXPECT_EQ(notebook->GetPageText(2), "Companies");
    EXPECT_EQ(notebook->GetSelection(), 0);

    const wxImage preview = Preview(window);
    ASSERT_TRUE(preview.IsOk());
    EXPECT_EQ(preview.GetSize(), wxSize(250, 200));
    EXPECT_TRUE(HasColour(preview, 0, 0, 0xFF00FF));
    EXPECT_TRUE(HasColour(preview, 249, 0, 0x0000FF));
    EXPECT_TRUE(HasColour(preview, 0, 1, 0x172323));
    EXPECT_TRUE(HasColour(preview, 249, 199, 0x4387E3));
    EXPECT_TRUE(HasColour(preview, 100, 100, 0xFF00FF));
}

TEST_F(SaveGameWindowTest, ARefusedSavedGameOpensNoWindow)
{
    const wxString path = SaveBuilder().RawEncodingByte(SaveChunkId::ObjectTable, 9).Write(Work(), "BROKEN.SV5");
    LogCapture log;

    EXPECT_EQ(Open(path), nullptr);

    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(Contains(log.Errors()[0], "BROKEN.SV5"));
    EXPECT_TRUE(LiveWindows<FileWindow>().empty());
    EXPECT_TRUE(frame->GetFileWindows().IsEmpty());
    EXPECT_TRUE(LiveWindows<wxProgressDialog>().empty());
}

TEST_F(SaveGameWindowTest, SaveKeepsTheOldFileAsBakAndClearsTheChange)
{
    const SaveBuilder builder = SaveBuilder().FillPreview(42);
    const wxString path = builder.Write(Work(), "GAME.SV5");
    const Bytes original = ReadAll(path);
    SaveGameWindow* window = Open(path);
    ASSERT_NE(window, nullptr);

    window->SetChanged();
    ChooseCommand(frame, SaveCommand);

    EXPECT_FALSE(window->IsChanged());
    EXPECT_EQ(ReadAll(path + ".BAK"), original);
    SaveGameFile reread(path);
    ASSERT_TRUE(reread.IsOk());
    EXPECT_EQ(reread.GetHeader2()->GetData(), builder.Decoded(SaveChunkId::Details));
    EXPECT_TRUE(window->Close());  // nothing left to ask about
}

// The game would refuse the file, so the user hears of it once, and can
// still open and mend it.
TEST_F(SaveGameWindowTest, AWrongChecksumOpensTheWindowWithOneWarning)
{
    const wxString path = SaveBuilder().WrongChecksum().Write(Work(), "GAME.SV5");
    LogCapture log;
    SaveGameWindow* window = Open(path);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(log.Errors().empty());
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_EQ(log.Warnings()[0], "GAME.SV5: its checksum does not match its contents (the game would refuse it); "
                                 "saving writes a correct one.");
}

TEST_F(SaveGameWindowTest, AFailedSaveSaysWhyKeepsTheChangeAndVetoesTheClose)
{
    const wxString path = SaveBuilder().Write(Work(), "GAME.SV5");
    const Bytes original = ReadAll(path);
    SaveGameWindow* window = Open(path);
    ASSERT_NE(window, nullptr);
    window->SetChanged();

    FaultyFileOps ops;
    ops.RefuseDirectory(Work().Path());
    ScopedFileOps refusing(ops);
    LogCapture log;

    ChooseCommand(frame, SaveCommand);
    EXPECT_TRUE(window->IsChanged());
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(Contains(log.Errors()[0], "GAME.SV5"));

    bool closed = true;
    wxTEST_DIALOG(closed = window->Close(), ExpectQuestion(wxID_YES));
    EXPECT_FALSE(closed);
    EXPECT_EQ(log.Errors().size(), 2u);
    EXPECT_TRUE(window->IsChanged());
    EXPECT_TRUE(frame->GetFileWindows().Find(window) != nullptr);
    EXPECT_EQ(ReadAll(path), original);
    EXPECT_FALSE(FileExists(path + ".BAK"));

    // The same Exit stops there too: the main frame stays.
    wxTEST_DIALOG(ChooseCommand(frame, ExitCommand), ExpectQuestion(wxID_YES));
    EXPECT_FALSE(frame->IsBeingDeleted() || wxPendingDelete.Member(frame));
}

TEST_F(SaveGameWindowTest, TwoWindowsOnOneFileAreIndependent)
{
    const wxString path = SaveBuilder().Write(Work(), "GAME.SV5");
    SaveGameWindow* first = Open(path);
    SaveGameWindow* second = Open(path);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(&first->GetFile(), &second->GetFile());

    first->SetChanged();
    EXPECT_FALSE(second->IsChanged());
    wxTEST_DIALOG(first->Close(), ExpectQuestion(wxID_YES));
    EXPECT_TRUE(FileExists(path + ".BAK"));
    EXPECT_EQ(frame->GetCurrent(), second);

    second->SetChanged();
    ChooseCommand(frame, SaveCommand);
    EXPECT_FALSE(second->IsChanged());
    EXPECT_TRUE(SaveGameFile(path).IsOk());
}

}  // namespace

namespace {

TEST_F(SaveGameWindowTest, AWindowNotYetActivatedIsAskedAtExitAllTheSame)
{
    const wxString path = SaveBuilder().Write(Work(), "GAME.SV5");
    FileWindow* window = frame->OpenFile(path, SaveGamesFilter);  // shown, never activated
    ASSERT_NE(window, nullptr);
    window->SetChanged();

    ExpectQuestion::Seen seen;
    wxTEST_DIALOG(ChooseCommand(frame, ExitCommand), ExpectQuestion(wxID_CANCEL, &seen));

    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.message, "The file " + path + " has changed, save changes?");
    EXPECT_FALSE(frame->IsBeingDeleted() || wxPendingDelete.Member(frame));
}

}  // namespace
