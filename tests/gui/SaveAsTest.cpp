/*
 * Drives the Save as command of a saved game's window and checks the file written, the .BAK kept
 * of a replaced file, and what the window says about itself afterwards. The fixture writes
 * GAME.SV5 into the work directory, opens it and marks it changed, so a test starts with something
 * to save. Commands run inside wxTEST_DIALOG, which answers the dialogs they open in the order the
 * expectations are listed. Bytes read beforehand are then compared with the disk, so a write to
 * the wrong file shows up.
 */
#include <wx/filename.h>
#include <wx/menu.h>

#include "GuiTestSupport.h"
#include "app/FileType.h"
#include "app/MainFrame.h"
#include "app/ProgressDialog.h"
#include "app/SaveGameWindow.h"
#include "format/Header2Block.h"
#include "support/FaultyFileOps.h"
#include "support/SaveBuilder.h"

namespace {

// A saved game open in its window, with a change not yet saved.
class SaveAsTest : public AppTest {
protected:
    SaveAsTest() : frame(new MainFrame)
    {
        frame->Show();
        InstallProgressDialogs();
        path = builder.Write(Work(), "GAME.SV5");
        original = ReadAll(path);
        // The cast gives null both for a file that did not open and for a window of another type.
        // A constructor cannot use ASSERT_*, so the tests begin by checking window themselves.
        window = dynamic_cast<SaveGameWindow*>(frame->OpenFile(path, SaveGamesFilter));
        if (window) {
            Activate(window);
            // This sets the changed mark without editing the contents, which is why a saved file
            // can still be compared with what the builder made.
            window->SetChanged();
        }
    }

    // The window as it was before a Save as that did not happen.
    void ExpectUnchanged() const
    {
        EXPECT_EQ(window->GetTitle(), "*" + path);  // the changes are not saved
        EXPECT_EQ(window->GetFileTitle(), path);
        EXPECT_EQ(window->GetPath(), path);
        EXPECT_TRUE(window->IsChanged());
        EXPECT_EQ(ReadAll(path), original);
        EXPECT_FALSE(FileExists(path + ".BAK"));
    }
    // The file holds the saved game as the window has it.
    void ExpectSavedGame(const wxString& file) const
    {
        // Read afresh from disk and not from the window, so the comparison covers what was really
        // written.
        SaveGameFile saved(file, frame->GetCatalogue());
        ASSERT_TRUE(saved.IsOk());
        EXPECT_EQ(saved.GetHeader2()->GetData(), builder.Decoded(SaveChunkId::Details));
    }

    MainFrame* frame;
    // Other saves in these tests fill the preview with 7, so their bytes differ from this one's
    // and a .BAK shows whose file it was.
    SaveBuilder builder = SaveBuilder().FillPreview(42);
    wxString path;
    Bytes original;
    SaveGameWindow* window = nullptr;
};

TEST_F(SaveAsTest, IsOfferedWheneverSaveIs)
{
    ASSERT_NE(window, nullptr);
    wxMenuBar* bar = frame->GetMenuBar();
    EXPECT_TRUE(bar->IsEnabled(SaveCommand));
    EXPECT_TRUE(bar->IsEnabled(SaveAsCommand));
    // No closes the window without saving; with no saved game left open, both commands must go
    // grey.
    wxTEST_DIALOG(window->Close(), ExpectQuestion(wxID_NO));
    EXPECT_FALSE(bar->IsEnabled(SaveCommand));
    EXPECT_FALSE(bar->IsEnabled(SaveAsCommand));
}

TEST_F(SaveAsTest, SavesUnderTheNewNameAndTheWindowBelongsToIt)
{
    ASSERT_NE(window, nullptr);
    const wxString renamed = Work().File("RENAMED.SV5");
    ExpectFileDialog::Seen seen;
    wxTEST_DIALOG(ChooseCommand(frame, SaveAsCommand), ExpectFileDialog(renamed, wxID_OK, &seen));

    EXPECT_EQ(seen.message, "Save file as");
    EXPECT_EQ(seen.directory, Work().Path());
    EXPECT_EQ(seen.name, "GAME.SV5");
    EXPECT_EQ(seen.wildcard, "Save games (*.SV5)|*.sv5;*.SV5");
    EXPECT_TRUE(seen.style & wxFD_SAVE);
    EXPECT_TRUE(seen.style & wxFD_OVERWRITE_PROMPT);
    EXPECT_EQ(seen.parent, window);

    ExpectSavedGame(renamed);
    EXPECT_FALSE(FileExists(renamed + ".BAK"));  // there was no file of that name
    EXPECT_EQ(ReadAll(path), original);
    EXPECT_FALSE(FileExists(path + ".BAK"));
    EXPECT_EQ(window->GetTitle(), renamed);
    EXPECT_EQ(window->GetPath(), renamed);
    EXPECT_FALSE(window->IsChanged());

    // From now on Save writes the new file, and closing names it. The window
    // wrote that file itself, so it keeps no .BAK of it.
    window->SetChanged();
    // Marking the window changed edits nothing, so the second save has to give these same bytes
    // again.
    const Bytes firstSave = ReadAll(renamed);
    ChooseCommand(frame, SaveCommand);
    EXPECT_FALSE(window->IsChanged());
    EXPECT_FALSE(FileExists(renamed + ".BAK"));
    EXPECT_EQ(ReadAll(renamed), firstSave);
    EXPECT_EQ(ReadAll(path), original);
    window->SetChanged();
    ExpectQuestion::Seen question;
    wxTEST_DIALOG(window->Close(), ExpectQuestion(wxID_NO, &question));
    EXPECT_EQ(question.message, "The file " + renamed + " has changed, save changes?");
}

TEST_F(SaveAsTest, ReplacingAFileKeepsItAsBak)
{
    ASSERT_NE(window, nullptr);
    const SaveBuilder otherBuilder = SaveBuilder().FillPreview(7);
    const wxString other = otherBuilder.Write(Work(), "OTHER.SV5");
    const Bytes before = ReadAll(other);

    // The dialog itself asks before it lets an existing name through.
    wxTEST_DIALOG(ChooseCommand(frame, SaveAsCommand), ExpectFileDialog(other));

    ExpectSavedGame(other);
    EXPECT_EQ(ReadAll(other + ".BAK"), before);
    EXPECT_EQ(window->GetPath(), other);
    EXPECT_EQ(ReadAll(path), original);
}

TEST_F(SaveAsTest, ANameWithoutExtensionGetsSv5AndIsAskedAboutIfThatExists)
{
    ASSERT_NE(window, nullptr);
    // A new name: saved with the extension, nothing asked.
    wxTEST_DIALOG(ChooseCommand(frame, SaveAsCommand), ExpectFileDialog(Work().File("FRESH")));
    EXPECT_EQ(window->GetPath(), Work().File("FRESH.SV5"));
    ExpectSavedGame(Work().File("FRESH.SV5"));
    EXPECT_FALSE(FileExists(Work().File("FRESH")));

    // An existing one: the dialog asked about "TAKEN", so "TAKEN.SV5" is asked about here.
    const wxString taken = SaveBuilder().FillPreview(7).Write(Work(), "TAKEN.SV5");
    // Read before either attempt: the No below must leave these bytes in place, the Yes must move
    // them to the .BAK.
    const Bytes before = ReadAll(taken);
    window->SetChanged();
    ExpectQuestion::Seen seen;
    wxTEST_DIALOG(ChooseCommand(frame, SaveAsCommand), ExpectFileDialog(Work().File("TAKEN")),
                  ExpectQuestion(wxID_NO, &seen));
    EXPECT_EQ(seen.message, "The file " + taken + " exists already, replace it?");
    EXPECT_EQ(seen.caption, "Kestrin");
    EXPECT_EQ(ReadAll(taken), before);
    EXPECT_EQ(window->GetPath(), Work().File("FRESH.SV5"));
    EXPECT_TRUE(window->IsChanged());

    // The No above left the window on FRESH.SV5 and still changed, so the same command can be
    // given again with the other answer.
    wxTEST_DIALOG(ChooseCommand(frame, SaveAsCommand), ExpectFileDialog(Work().File("TAKEN")),
                  ExpectQuestion(wxID_YES));
    EXPECT_EQ(window->GetPath(), taken);
    EXPECT_EQ(ReadAll(taken + ".BAK"), before);
    EXPECT_FALSE(window->IsChanged());
}

TEST_F(SaveAsTest, CancelChangesNothing)
{
    ASSERT_NE(window, nullptr);
    // Comparing the names in the whole directory also catches a stray file that no other check
    // would look for.
    const auto before = ListNames(Work().Path());
    wxTEST_DIALOG(ChooseCommand(frame, SaveAsCommand), ExpectFileDialog(wxString(), wxID_CANCEL));

    ExpectUnchanged();
    EXPECT_EQ(ListNames(Work().Path()), before);
}

TEST_F(SaveAsTest, AFailureSaysWhyOnceAndLeavesTheWindowAsItWas)
{
    ASSERT_NE(window, nullptr);
    const wxString other = SaveBuilder().FillPreview(7).Write(Work(), "OTHER.SV5");
    const Bytes otherBefore = ReadAll(other);
    // Declared before the table because its cases hold references to them, not copies.
    FaultyFileOps readOnly, renameFails;
    readOnly.RefuseDirectory(Work().Path());
    renameFails.FailFrom(FileStep::Rename);
    const struct {
        const char* why;
        FaultyFileOps& ops;
        wxString target;
    } cases[] = {
        {"a folder that takes no new file", readOnly, Work().File("NEW.SV5")},
        {"the file replaced cannot be moved aside", renameFails, other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Installed for one pass of the loop, so one case's fault does not reach into the next.
        ScopedFileOps installed(c.ops);
        LogCapture log;
        wxTEST_DIALOG(ChooseCommand(frame, SaveAsCommand), ExpectFileDialog(c.target));

        // An ASSERT, since the next line reads the first error and must not do so on an empty
        // list.
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_TRUE(Contains(log.Errors()[0], wxFileName(c.target).GetFullName())) << log.Errors()[0];
        ExpectUnchanged();
    }
    // Neither failure may leave traces: no half-written new file, and the file to be replaced is
    // still under its own name with its old bytes.
    EXPECT_FALSE(FileExists(Work().File("NEW.SV5")));
    EXPECT_EQ(ReadAll(other), otherBefore);
    EXPECT_FALSE(FileExists(other + ".BAK"));
}

}  // namespace
