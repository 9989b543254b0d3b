/*
 * Exercises a file window's life inside a main frame: its title, its unsaved-changes mark, saving,
 * and what closing asks. The fixture shows a fresh frame for each test and OpenWindow puts an
 * activated window into it, whose saves counter tells how often saving was attempted. Dialogs are
 * answered by wxTEST_DIALOG hooks. A closed window is deleted only at the next idle moment, so its
 * members can still be read right after Close.
 */
#include <wx/notebook.h>

#include "GuiTestSupport.h"
#include "app/FileWindow.h"
#include "app/MainFrame.h"

namespace {

class FileWindowTest : public AppTest {
protected:
    FileWindowTest() : frame(new MainFrame) { frame->Show(); }

    // With saveWorks false, Save reports failure and the changes stay. Activation is sent by hand
    // because the tests give SaveCommand to the main frame and expect it to reach this window.
    CountingWindow* OpenWindow(bool saveWorks = true)
    {
        auto* window = new CountingWindow(frame, "/games/Saves/GAME.SV5", saveWorks);
        window->Show();
        Activate(window);
        return window;
    }
    bool Listed(FileWindow* window) const { return frame->GetFileWindows().Find(window) != nullptr; }

    // Not deleted here: the AppTest destructor destroys the windows still alive.
    MainFrame* frame;
};

TEST_F(FileWindowTest, IsAFrameFilledByItsNotebook)
{
    CountingWindow* window = OpenWindow();
    EXPECT_EQ(window->GetParent(), frame);
    EXPECT_EQ(window->GetTitle(), "/games/Saves/GAME.SV5");
    ASSERT_NE(window->GetNotebook(), nullptr);
    EXPECT_EQ(window->GetNotebook()->GetParent(), window);
    EXPECT_EQ(window->GetMenuBar(), nullptr);
    EXPECT_FALSE(window->IsChanged());
}

// As desktop editors do: a "*" before the file's name while it has unsaved
// changes, gone once they are saved; a failed save keeps it.
TEST_F(FileWindowTest, TheTitleMarksUnsavedChanges)
{
    CountingWindow* window = OpenWindow(false);
    window->SetChanged();
    EXPECT_EQ(window->GetTitle(), "*/games/Saves/GAME.SV5");
    EXPECT_EQ(window->GetFileTitle(), "/games/Saves/GAME.SV5");
    EXPECT_FALSE(window->Save());
    EXPECT_EQ(window->GetTitle(), "*/games/Saves/GAME.SV5");

    CountingWindow* saving = OpenWindow();
    saving->SetChanged();
    // A second change to an already changed window must not put a second "*" before the name.
    saving->SetChanged();
    EXPECT_EQ(saving->GetTitle(), "*/games/Saves/GAME.SV5");
    EXPECT_TRUE(saving->Save());
    EXPECT_EQ(saving->GetTitle(), "/games/Saves/GAME.SV5");
    EXPECT_FALSE(saving->IsChanged());
}

TEST_F(FileWindowTest, ClosingWithoutChangesAsksNothing)
{
    CountingWindow* window = OpenWindow();
    EXPECT_TRUE(window->Close());  // a question here would fail the test
    EXPECT_EQ(window->saves, 0);
    EXPECT_FALSE(Listed(window));
}

TEST_F(FileWindowTest, TheCloseQuestionAndItsThreeAnswers)
{
    const struct {
        const char* why;
        int answer;
        bool closes;
        int saves;
    } cases[] = {
        {"Yes saves and closes", wxID_YES, true, 1},
        {"No closes without saving", wxID_NO, true, 0},
        {"Cancel keeps the window and its changes", wxID_CANCEL, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CountingWindow* window = OpenWindow();
        window->SetChanged();
        ExpectQuestion::Seen seen;
        bool closed = false;
        wxTEST_DIALOG(closed = window->Close(), ExpectQuestion(c.answer, &seen));

        EXPECT_EQ(seen.message, "The file /games/Saves/GAME.SV5 has changed, save changes?");
        EXPECT_EQ(seen.caption, "Kestrin");
        // The mask leaves out other style bits, such as an icon, so only the choice of buttons is
        // compared.
        EXPECT_EQ(seen.style & (wxYES_NO | wxCANCEL), wxYES_NO | wxCANCEL);
        EXPECT_EQ(seen.parent, window);
        EXPECT_EQ(closed, c.closes);
        EXPECT_EQ(window->saves, c.saves);
        EXPECT_EQ(Listed(window), !c.closes);
        if (!c.closes) {
            EXPECT_TRUE(window->IsChanged());
            // After Cancel the window still has changes, so Close would ask again. Destroy skips
            // the question, and the frame is then told by hand to drop the window from its list.
            window->Destroy();
            frame->FileWindowClosed(window);
        }
        DeletePendingWindows();
    }
}

TEST_F(FileWindowTest, AfterSavingClosingAsksNothingUntilTheNextChange)
{
    CountingWindow* window = OpenWindow();
    window->SetChanged();
    ChooseCommand(frame, SaveCommand);
    EXPECT_EQ(window->saves, 1);
    EXPECT_FALSE(window->IsChanged());
    EXPECT_TRUE(window->Close());
}

TEST_F(FileWindowTest, AFailedSaveKeepsTheChangesAndTheWindow)
{
    CountingWindow* window = OpenWindow(false);
    window->SetChanged();

    ChooseCommand(frame, SaveCommand);
    EXPECT_TRUE(window->IsChanged());

    // Starts as true so that the check for false proves Close really returned a refusal.
    bool closed = true;
    wxTEST_DIALOG(closed = window->Close(), ExpectQuestion(wxID_YES));
    EXPECT_FALSE(closed);
    EXPECT_TRUE(window->IsChanged());
    EXPECT_TRUE(Listed(window));
    // One attempt came from the command and one from answering Yes; failed attempts count too.
    EXPECT_EQ(window->saves, 2);
}

TEST_F(FileWindowTest, ACloseThatCannotBeRefusedGoesOnAfterAFailedSave)
{
    CountingWindow* window = OpenWindow(false);
    window->SetChanged();
    ExpectQuestion::Seen seen;
    bool closed = false;
    // Close(true) forces the close, which takes away the right to veto; the question therefore
    // offers Yes and No but no Cancel.
    wxTEST_DIALOG(closed = window->Close(true), ExpectQuestion(wxID_YES, &seen));

    EXPECT_EQ(seen.style & (wxYES_NO | wxCANCEL), wxYES_NO);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(Listed(window));
}

}  // namespace
