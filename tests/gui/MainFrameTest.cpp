/*
 * Drives the main frame's menu, open dialog, list of file windows and shutdown with real wxWidgets
 * objects, and also checks the file type decision and the message log. The fixture shows a frame;
 * tests open save-counting windows on it, activate them and send menu commands, which act on the
 * file window activated last. Modal dialogs are answered by expectation objects that write what
 * they saw into a Seen struct owned by the test. Closing a window defers its deletion, so tests
 * flush pending deletions before checking that no live windows remain.
 */
#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/uiaction.h>

#include "GuiTestSupport.h"
#include "app/FileType.h"
#include "app/FileWindow.h"
#include "app/MainFrame.h"
#include "app/MessageLog.h"

namespace {

class MainFrameTest : public AppTest {
protected:
    // The fixture never deletes the frame itself. Tests that exit the program must not touch this
    // pointer after DeletePendingWindows.
    MainFrameTest() : frame(new MainFrame) { frame->Show(); }

    // Activates each window as it opens, so the window opened last is the current one. Opening A
    // then B leaves B current and the list as A, B.
    CountingWindow* OpenWindow(const wxString& title, bool changed = false)
    {
        auto* window = new CountingWindow(frame, title);
        window->Show();
        Activate(window);
        if (changed)
            window->SetChanged();
        return window;
    }
    // Copies the frame's list into a vector so that order and content compare in one EXPECT_EQ.
    // The order is that of activation, with the current window last. The downcast is unchecked, so
    // it relies on the list holding nothing but file windows.
    std::vector<FileWindow*> Listed() const
    {
        std::vector<FileWindow*> windows;
        for (wxWindow* window : frame->GetFileWindows())
            windows.push_back(static_cast<FileWindow*>(window));
        return windows;
    }
    bool Enabled(int command) const { return frame->GetMenuBar()->IsEnabled(command); }
    // Compares addresses and never dereferences the argument, so a pointer to a window that has
    // already been destroyed may be passed.
    bool Alive(wxWindow* window) const
    {
        for (wxWindow* live : LiveWindows<wxWindow>())
            if (live == window)
                return true;
        return false;
    }

    MainFrame* frame;
};

TEST_F(MainFrameTest, IsAStripWithTheFileMenu)
{
    EXPECT_EQ(frame->GetTitle(), "Kestrin");
    EXPECT_TRUE(frame->GetIcon().IsOk());
    EXPECT_EQ(frame->GetSize().GetWidth(), wxSystemSettings::GetMetric(wxSYS_SCREEN_X));
    EXPECT_LE(frame->GetClientSize().GetHeight(), 1);  // GTK keeps one pixel
    EXPECT_EQ(frame->GetStatusBar(), nullptr);

    wxMenuBar* bar = frame->GetMenuBar();
    // An ASSERT, because the lines below fetch menu 0 and would have nothing to work on without
    // it.
    ASSERT_EQ(bar->GetMenuCount(), 1u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&File");
    // The enabled column describes a frame with no file window open: what needs a current file is
    // greyed, while opening, choosing the game directory and exiting stay available.
    const struct {
        int id;
        const char* label;
        const char* help;
        bool enabled;
    } items[] = {
        {wxID_OPEN, "&Open...\tCtrl+O", "Open a locomotion file", true},
        {wxID_SAVE, "&Save\tCtrl+S", "Save a locomotion file", false},
        {wxID_SAVEAS, "Save &as...\tCtrl+Shift+S", "Save a locomotion file under a different name", false},
        {wxID_CLOSE, "&Close\tCtrl+W", "Close the current locomotion file", false},
        {TakeObjectsCommand, "&Take objects from another saved game...",
         "Take the objects another saved game carries into this one", false},
        {ExportSelectionCommand, "&Export the selection...",
         "Write the objects this saved game carries into a list file", false},
        {ImportSelectionCommand, "&Import a selection...", "Take the objects a list file names into this saved game",
         false},
        {GameDirectoryCommand, "&Game directory...", "Choose the locomotion directory", true},
        {wxID_EXIT, "E&xit\tCtrl+Q", "Close this program", true},
    };
    wxMenu* menu = bar->GetMenu(0);
    // Nine commands plus three separators. Open to Close take positions 0 to 3, the three object
    // commands 5 to 7, the game directory 9 and Exit 11, which leaves 4, 8 and 10 for the
    // separators.
    ASSERT_EQ(menu->GetMenuItemCount(), 12u);
    EXPECT_TRUE(menu->FindItemByPosition(4)->IsSeparator());
    EXPECT_TRUE(menu->FindItemByPosition(8)->IsSeparator());
    EXPECT_TRUE(menu->FindItemByPosition(10)->IsSeparator());
    for (const auto& item : items) {
        SCOPED_TRACE(item.label);
        // Looks items up by id, so the loop checks labels, help and state but not the order of the
        // commands.
        wxMenuItem* found = menu->FindItem(item.id);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->GetItemLabel(), item.label);
        EXPECT_EQ(found->GetHelp(), item.help);
        EXPECT_EQ(found->IsEnabled(), item.enabled);
    }
}

TEST(FileTypeTest, TheFilterDecidesUnlessItIsAllFiles)
{
    // A specific filter wins over the extension, so objects.dat under the saved games filter
    // counts as a saved game. Under the all files filter the extension decides, without regard to
    // case, and just the last one counts: GAME.SV5.BAK is a BAK file and therefore unknown.
    const struct {
        const char* name;
        int filter;
        FileType expected;
    } cases[] = {
        {"GAME.SV5", SaveGamesFilter, FileType::SaveGame},
        {"objects.dat", SaveGamesFilter, FileType::SaveGame},
        {"GAME.SV5", ScenariosFilter, FileType::Scenario},
        {"GAME.SV5", ObjectsFilter, FileType::ObjectData},
        {"GAME.SV5", AllFilesFilter, FileType::SaveGame},
        {"game.sv5", AllFilesFilter, FileType::SaveGame},
        {"map.sc5", AllFilesFilter, FileType::Scenario},
        {"BUS.DAT", AllFilesFilter, FileType::ObjectData},
        {"notes.txt", AllFilesFilter, FileType::Unknown},
        {"README", AllFilesFilter, FileType::Unknown},
        {"GAME.SV5.BAK", AllFilesFilter, FileType::Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " with filter " << c.filter);
        EXPECT_EQ(DecideFileType(wxFileName("/games/" + wxString(c.name)), c.filter), c.expected);
    }
}

TEST_F(MainFrameTest, RefusesWhatIsNotASavedGame)
{
    // The first row has a saved game's extension but is refused because the chosen filter says
    // scenario. The types recognised but not opened share one message; an unrecognised type gets
    // another.
    const struct {
        const char* name;
        int filter;
        const char* message;
    } cases[] = {
        {"GAME.SV5", ScenariosFilter, "This filetype is not yet supported!"},
        {"map.sc5", AllFilesFilter, "This filetype is not yet supported!"},
        {"BUS.DAT", AllFilesFilter, "This filetype is not yet supported!"},
        {"BUS.DAT", ObjectsFilter, "This filetype is not yet supported!"},
        {"notes.txt", AllFilesFilter, "Unknow file type!"},
        {"README", AllFilesFilter, "Unknow file type!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " with filter " << c.filter);
        const wxString path = Work().Write(c.name, Bytes{0});
        // Created anew for each case, so the count of one below covers this case's errors alone.
        LogCapture log;
        EXPECT_EQ(frame->OpenFile(path, c.filter), nullptr);
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_EQ(log.Errors()[0], c.message);
    }
    // Checks both the frame's list and the live windows, which also catches a window that was
    // created and then dropped without being listed.
    EXPECT_TRUE(frame->GetFileWindows().IsEmpty());
    EXPECT_EQ(LiveWindows<FileWindow>().size(), 0u);
}

// Records what the open dialog offered and cancels it.
class ExpectOpenDialog : public wxExpectModalBase<wxFileDialog, ExpectOpenDialog> {
public:
    // Owned by the test and filled through a pointer, because OnInvoked is const and cannot store
    // results in the expectation itself. It must outlive the wxTEST_DIALOG call.
    struct Seen { wxString message, directory, wildcard; long style = 0; wxWindow* parent = nullptr; };
    explicit ExpectOpenDialog(Seen* seen) : m_seen(seen) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        m_seen->message = dialog->GetMessage();
        // GTK's chooser reports its folder only once shown; the base keeps what it was given.
        m_seen->directory = dialog->wxFileDialogBase::GetDirectory();
        m_seen->wildcard = dialog->GetWildcard();
        m_seen->style = dialog->GetWindowStyleFlag();
        m_seen->parent = dialog->GetParent();
        // This becomes the result of ShowModal, so the caller goes on as if the player had
        // cancelled.
        return wxID_CANCEL;
    }

private:
    Seen* m_seen;
};

TEST_F(MainFrameTest, OpenDialogStartsInTheGameDirectoryAndCancelOpensNothing)
{
    const wxString game = MakeGameDirectory("Locomotion");
    StoreGameDirectory(game);
    // Set returns the config that was active before, and the caller owns it, hence the delete.
    delete wxConfigBase::Set(new wxConfig("Kestrin", wxString(), wxString(), wxString(), wxCONFIG_USE_LOCAL_FILE));

    ExpectOpenDialog::Seen seen;
    wxTEST_DIALOG(ChooseCommand(frame, OpenCommand), ExpectOpenDialog(&seen));

    EXPECT_EQ(seen.message, "Open file");
    EXPECT_EQ(seen.directory, game);  // it has no Saves
    EXPECT_EQ(seen.wildcard, "Save games (*.SV5)|*.sv5;*.SV5|Scenarios (*.SC5)|*.sc5;*.SC5|"
                             "Objects (*.DAT)|*.dat;*.DAT|All files (*.*)|*.*");
    // Tests single bits, because the style may carry other flags as well.
    EXPECT_TRUE(seen.style & wxFD_OPEN);
    EXPECT_TRUE(seen.style & wxFD_FILE_MUST_EXIST);
    EXPECT_EQ(seen.parent, frame);
    EXPECT_TRUE(LiveWindows<FileWindow>().empty());
}

// Where the game keeps its saved games, then wherever the player last opened one.
TEST_F(MainFrameTest, OpenDialogStartsInTheSavesFolderThenInTheFolderLastUsed)
{
    const wxString game = MakeGameDirectory("Locomotion");
    // The one difference from the previous test's setup: with this folder present, the dialog
    // starts here instead of in the game directory itself.
    wxFileName::Mkdir(game + "/Saves");
    StoreGameDirectory(game);
    delete wxConfigBase::Set(new wxConfig("Kestrin", wxString(), wxString(), wxString(), wxCONFIG_USE_LOCAL_FILE));

    ExpectOpenDialog::Seen seen;
    wxTEST_DIALOG(ChooseCommand(frame, OpenCommand), ExpectOpenDialog(&seen));
    EXPECT_EQ(seen.directory, game + "/Saves");

    const wxString elsewhere = Work().File("elsewhere");
    wxFileName::Mkdir(elsewhere);
    {
        LogCapture log;  // the file is no saved game: refused, but its folder is the last used
        Work().Write("elsewhere/NOTES.SV5", Bytes{1});
        // Answers the dialog with a path instead of cancelling, since a cancelled dialog would
        // name no folder to remember.
        wxTEST_DIALOG(ChooseCommand(frame, OpenCommand), ExpectFileDialog(elsewhere + "/NOTES.SV5"));
        EXPECT_EQ(log.Errors().size(), 1u);
    }
    wxTEST_DIALOG(ChooseCommand(frame, OpenCommand), ExpectOpenDialog(&seen));
    EXPECT_EQ(seen.directory, elsewhere);

    // Gone since: the Saves folder again.
    wxFileName::Rmdir(elsewhere, wxPATH_RMDIR_RECURSIVE);
    // The remembered folder no longer exists, so the start falls back to the same choice as before
    // any file was opened.
    wxTEST_DIALOG(ChooseCommand(frame, OpenCommand), ExpectOpenDialog(&seen));
    EXPECT_EQ(seen.directory, game + "/Saves");
}

TEST_F(MainFrameTest, SaveGoesToTheWindowActivatedLast)
{
    ChooseCommand(frame, SaveCommand);  // nothing open: nothing happens

    CountingWindow* a = OpenWindow("A");
    CountingWindow* b = OpenWindow("B");
    EXPECT_EQ(frame->GetCurrent(), b);
    EXPECT_TRUE(Enabled(SaveCommand));
    EXPECT_TRUE(Enabled(SaveAsCommand));

    Activate(a);
    // Activation moves a window to the end of the list: A, B becomes B, A.
    EXPECT_EQ(Listed(), (std::vector<FileWindow*>{b, a}));
    ChooseCommand(frame, SaveCommand);
    EXPECT_EQ(a->saves, 1);
    EXPECT_EQ(b->saves, 0);

    // Deactivation changes nothing: the window activated last stays current.
    wxActivateEvent away(wxEVT_ACTIVATE, false);
    // Delivers a deactivation to this window alone, with no other window being activated, as when
    // the player switches to another program.
    a->HandleWindowEvent(away);
    EXPECT_EQ(frame->GetCurrent(), a);
}

// The menu lives in the main frame; its keys act in whichever file window has
// the keyboard. A new window does not cover the last one exactly.
TEST_F(MainFrameTest, FileWindowsAnswerTheMenusKeysAndCascade)
{
    CountingWindow* a = OpenWindow("A", true);
    CountingWindow* b = OpenWindow("B", true);
    // The offset is 32 device-independent pixels each way, converted for the window's display, so
    // the check holds on scaled screens too.
    EXPECT_EQ(b->GetPosition() - a->GetPosition(), wxPoint(b->FromDIP(32), b->FromDIP(32)));

    wxUIActionSimulator sim;
    b->Raise();
    b->GetNotebook()->SetFocus();
    // Simulated keys go to whatever has the keyboard focus, and focus arrives asynchronously.
    // Without this wait the keystroke could land in another window.
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == static_cast<wxWindow*>(b->GetNotebook()); }));
    sim.Char('s', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor([&] { return b->saves == 1; }));
    EXPECT_EQ(a->saves, 0);
    sim.Char('w', wxMOD_CONTROL);  // saved: it closes without a question
    ASSERT_TRUE(WaitFor([&] { return !frame->GetFileWindows().Find(b); }));

    EXPECT_EQ(frame->GetCurrent(), a);
    EXPECT_TRUE(Enabled(CloseCommand));
    // A still has unsaved changes, so closing it asks; No closes it without saving.
    wxTEST_DIALOG(ChooseCommand(frame, CloseCommand), ExpectQuestion(wxID_NO));
    EXPECT_EQ(a->saves, 0);
    EXPECT_FALSE(Enabled(CloseCommand));
    EXPECT_EQ(frame->GetCurrent(), nullptr);
}

TEST_F(MainFrameTest, ClosingAWindowMakesTheMostRecentRemainingOneCurrent)
{
    CountingWindow* a = OpenWindow("A");
    CountingWindow* b = OpenWindow("B");
    CountingWindow* c = OpenWindow("C");
    Activate(a);  // order now b, c, a

    EXPECT_TRUE(a->Close());
    // C is now last in the list, so it takes over, although B is still open too.
    EXPECT_EQ(frame->GetCurrent(), c);
    EXPECT_EQ(Listed(), (std::vector<FileWindow*>{b, c}));
    // A window that has begun to close never comes back to the list.
    Activate(a);
    EXPECT_EQ(Listed(), (std::vector<FileWindow*>{b, c}));

    EXPECT_TRUE(c->Close());
    EXPECT_TRUE(b->Close());
    EXPECT_EQ(frame->GetCurrent(), nullptr);
    EXPECT_FALSE(Enabled(SaveCommand));
    EXPECT_FALSE(Enabled(SaveAsCommand));
    // Closed windows linger until pending deletions are processed; counting earlier could still
    // find them.
    DeletePendingWindows();
    EXPECT_TRUE(LiveWindows<FileWindow>().empty());
}

TEST_F(MainFrameTest, ExitClosesEveryWindowThenTheFrame)
{
    OpenWindow("A");
    CountingWindow* b = OpenWindow("B", true);
    ExpectQuestion::Seen seen;
    wxTEST_DIALOG(ChooseCommand(frame, ExitCommand), ExpectQuestion(wxID_YES, &seen));

    // A has no changes and closes silently, so the single question is about B.
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(b->saves, 1);
    // The frame is on its way out but not yet freed, which is why the pointer can still be
    // examined here and no longer after the next line.
    EXPECT_TRUE(frame->IsBeingDeleted() || wxPendingDelete.Member(frame));
    DeletePendingWindows();
    EXPECT_TRUE(LiveWindows<wxFrame>().empty());
}

TEST_F(MainFrameTest, OneCancelStopsTheWholeShutdown)
{
    // Both answers let the shutdown move on from the first window, so the Cancel at the second
    // must stop it in either case.
    for (int firstAnswer : {wxID_YES, wxID_NO}) {
        SCOPED_TRACE(firstAnswer == wxID_YES ? "first answered Yes" : "first answered No");
        CountingWindow* first = OpenWindow("first", true);
        CountingWindow* second = OpenWindow("second", true);
        CountingWindow* third = OpenWindow("third", true);
        // Two expectations for three changed windows: wxTEST_DIALOG reports a failure if a further
        // dialog appears, so this also proves that the third is not asked.
        wxTEST_DIALOG(ChooseCommand(frame, ExitCommand), ExpectQuestion(firstAnswer), ExpectQuestion(wxID_CANCEL));

        EXPECT_FALSE(Alive(first));
        EXPECT_EQ(first->saves, firstAnswer == wxID_YES ? 1 : 0);
        EXPECT_TRUE(Alive(second));
        EXPECT_TRUE(second->IsChanged());
        EXPECT_TRUE(Alive(third));  // never asked
        EXPECT_TRUE(Alive(frame));
        EXPECT_EQ(Listed(), (std::vector<FileWindow*>{second, third}));

        // Destroy skips the close event and with it the question about changes. The frame is then
        // told of each window by hand, so that the next round starts with an empty list.
        second->Destroy();
        third->Destroy();
        frame->FileWindowClosed(second);
        frame->FileWindowClosed(third);
        DeletePendingWindows();
    }
}

TEST_F(MainFrameTest, ASystemShutdownOffersOnlyYesAndNo)
{
    CountingWindow* a = OpenWindow("A", true);
    OpenWindow("B", true);
    ExpectQuestion::Seen seen;
    // Close(true) forces the close, which cannot be vetoed, so a Cancel button would have no
    // effect. The answers are used in the order the windows are asked: Yes goes to A, No to B.
    wxTEST_DIALOG(frame->Close(true), ExpectQuestion(wxID_YES, &seen), ExpectQuestion(wxID_NO, &seen));

    EXPECT_EQ(seen.count, 2);
    // Masks out icon and other flags, leaving just the buttons: Yes and No present, Cancel absent.
    EXPECT_EQ(seen.style & (wxYES_NO | wxCANCEL), wxYES_NO);
    EXPECT_EQ(a->saves, 1);
    DeletePendingWindows();
    EXPECT_TRUE(LiveWindows<wxFrame>().empty());
}

}  // namespace

namespace {

// The program's messages come in boxes captioned "Kestrin", as its questions
// do; messages that come together share one box, each said once.
TEST(MessageLogTest, ShowsMessagesInBoxesCaptionedKestrin)
{
    MessageLog log;
    // The log lives on the stack, so the previous target has to be put back before the test
    // returns, or wxWidgets would keep a dangling pointer.
    wxLog* previous = wxLog::SetActiveTarget(&log);
    ExpectQuestion::Seen seen;
    wxLogError("Item 0 cannot be taken away.");
    wxTEST_DIALOG(log.Flush(), ExpectQuestion(wxID_OK, &seen));
    EXPECT_EQ(seen.caption, "Kestrin");
    EXPECT_EQ(seen.message, "Item 0 cannot be taken away.");
    EXPECT_TRUE(seen.style & wxICON_ERROR);

    wxLogError("Too many items selected!");
    wxLogError("Too many items selected!");
    wxLogWarning("Not added: LOCO needs TRACK9, which is not in the game directory.");
    wxTEST_DIALOG(log.Flush(), ExpectQuestion(wxID_OK, &seen));
    // The count runs on from the first flush: one box then and one now, although three messages
    // were logged in between. The repeated error fills a single line, followed by the warning.
    EXPECT_EQ(seen.count, 2);
    EXPECT_EQ(seen.caption, "Kestrin");
    EXPECT_EQ(seen.message,
              "Too many items selected!\nNot added: LOCO needs TRACK9, which is not in the game directory.");
    wxLog::SetActiveTarget(previous);
}

}  // namespace
