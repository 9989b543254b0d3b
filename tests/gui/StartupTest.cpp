/*
 * Starts the program inside the test process against made-up game directories, and checks which
 * dialogs it shows, which directory it stores and whether a frame results. A test prepares a
 * directory and, for a later start, the stored setting, then calls StartKestrin. wxTEST_DIALOG
 * wraps the call where dialogs are expected and answers them in the order given; elsewhere a modal
 * dialog fails the test. The two table-driven tests start the program several times in one
 * process, so they drop the frame and the configuration between rounds.
 */
#include <wx/config.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include "GuiTestSupport.h"
#include "app/KestrinApp.h"
#include "app/MainFrame.h"
#include "objects/ObjectCatalogue.h"
#include "support/ObjectBuilder.h"

namespace {

namespace C = ObjectClasses;
using StartupTest = AppTest;

TEST_F(StartupTest, FirstStartAsksForTheGameDirectoryAndStoresIt)
{
    const wxString game = MakeGameDirectory("Locomotion");
    ExpectDirDialog::Seen seen;
    MainFrame* frame = nullptr;
    wxTEST_DIALOG(frame = StartKestrin(), ExpectDirDialog(game).Recording(&seen));

    EXPECT_EQ(seen.message, "Please select your locomotion directory");
    EXPECT_FALSE(seen.hasParent);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(StoredGameDirectory(), game);
    // Get(false) returns the current store without creating one, so start-up must already have set
    // it. A missing key reads as the empty default and would fail against the non-empty path.
    EXPECT_EQ(wxConfigBase::Get(false)->Read("locodir", wxString()), game);
}

TEST_F(StartupTest, BuildsTheObjectCatalogueBeforeTheFrame)
{
    const wxString game = Work().File("Locomotion");
    // The vehicle's only dependency is the cargo beside it, and the catalogue should count exactly
    // these 2 objects.
    WriteObjDataDir(game, {ObjectBuilder(C::Cargo, "QXCOAL").Description("Coal"),
                           ObjectBuilder(C::Vehicle, "QXBUS").Description("Bus").Uses({{C::Cargo, "QXCOAL"}})});
    StoreGameDirectory(game);

    MainFrame* frame = StartKestrin();

    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetCatalogue().GetCount(), 2u);
    EXPECT_NE(frame->GetCatalogue().FindObject("QXBUS"), nullptr);
    // objcache.xml lands in the working directory, not in the game's; the
    // objects read are kept in the cache folder for the next start.
    EXPECT_TRUE(FileExists(Work().File("objcache.xml")));
    EXPECT_FALSE(FileExists(game + "/objcache.xml"));
    EXPECT_TRUE(FileExists(Home().File(".cache/kestrin/objects.cache")));
}

TEST_F(StartupTest, CancelledDirectoryDialogEndsStartUpAndStoresNothing)
{
    MainFrame* frame = nullptr;
    wxTEST_DIALOG(frame = StartKestrin(), ExpectDirDialog(wxString(), wxID_CANCEL));

    EXPECT_EQ(frame, nullptr);
    // A null result alone would not reveal a frame that was built and left behind, so the live
    // windows are checked too.
    EXPECT_TRUE(LiveWindows<wxFrame>().empty());
    EXPECT_EQ(StoredGameDirectory(), "");
}

// A directory that cannot be the game's is said so and the question comes
// again: the player chooses another, or cancels and the program ends as at a
// cancelled first question.
TEST_F(StartupTest, DirectoryWithoutObjDataIsSaidAndTheQuestionComesAgain)
{
    const wxString game = MakeGameDirectory("Locomotion");
    const wxString plain = Work().File("plain");
    wxFileName::Mkdir(plain);
    const wxString fileNamedObjData = Work().File("file");
    wxFileName::Mkdir(fileNamedObjData);
    // ObjData exists here as a one-byte regular file, so a check for the bare name would accept
    // it.
    Work().Write("file/ObjData", Bytes{1});
    const struct {
        const char* why;
        wxString path;
    } wrong[] = {
        {"no subdirectories at all", plain},
        {"ObjData is a file, not a directory", fileNamedObjData},
        {"the directory does not exist", Work().File("missing")},
    };
    for (const auto& c : wrong) {
        for (const bool cancelled : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.why << (cancelled ? ", then cancelled" : ", then the game's"));
            LogCapture log;
            ExpectDirDialog::Seen again;
            MainFrame* frame = nullptr;
            if (cancelled) {
                wxTEST_DIALOG(frame = StartKestrin(), ExpectDirDialog(c.path),
                              ExpectDirDialog(wxString(), wxID_CANCEL).Recording(&again));
            } else {
                wxTEST_DIALOG(frame = StartKestrin(), ExpectDirDialog(c.path), ExpectDirDialog(game).Recording(&again));
            }

            ASSERT_EQ(log.Errors().size(), 1u);
            EXPECT_EQ(log.Errors()[0], "The directory you selected doesn't containt an ObjData subdirectory!");
            EXPECT_EQ(again.message, "Please select your locomotion directory");
            EXPECT_EQ(frame != nullptr, !cancelled);
            // The rejected path is stored in neither case: cancelling leaves the setting empty,
            // and a second answer stores the game's.
            EXPECT_EQ(StoredGameDirectory(), cancelled ? wxString() : game);
            if (frame)
                frame->Destroy();
            // Destroy only schedules a top-level window for deletion; this finishes it before the
            // next start-up.
            DeletePendingWindows();
            // Set(nullptr) hands back the current store for deletion. Deleting a file-backed store
            // can still write pending changes, so the settings file is removed only afterwards;
            // otherwise the game directory stored in the first round would answer the question in
            // the second.
            delete wxConfigBase::Set(nullptr);
            wxRemoveFile(Home().File(".Kestrin"));
        }
    }
    EXPECT_TRUE(LiveWindows<wxFrame>().empty());
}

TEST_F(StartupTest, LaterStartsUseTheStoredDirectoryWithoutAsking)
{
    const wxString game = MakeGameDirectory("Locomotion");
    StoreGameDirectory(game);

    // Any dialog here would fail the test.
    MainFrame* frame = StartKestrin();

    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(StoredGameDirectory(), game);
}

// The stored directory was moved, unmounted or deleted since: the player
// hears of it and may choose it again; the program starts either way.
TEST_F(StartupTest, AStoredDirectoryWithoutObjDataIsSaidAndMayBeChosenAgain)
{
    const wxString moved = Work().File("moved");
    WriteObjDataDir(moved, {ObjectBuilder(C::Cargo, "QXCOAL").Description("Coal")});
    const struct {
        const char* why;
        int answer;
        wxString stored;
        size_t objects;
    } cases[] = {
        {"No starts with empty lists", wxID_NO, Work().File("gone"), 0},
        {"Yes asks for the directory and reads it", wxID_YES, moved, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const wxString gone = Work().File("gone");
        // Nothing creates this directory on disk. Storing it in each round gives both cases the
        // same starting point.
        StoreGameDirectory(gone);
        ExpectQuestion::Seen seen;
        MainFrame* frame = nullptr;
        // The macro also fails when an expected dialog does not appear, so the directory dialog is
        // listed only for Yes.
        if (c.answer == wxID_YES) {
            wxTEST_DIALOG(frame = StartKestrin(), ExpectQuestion(c.answer, &seen),
                          ExpectDirDialog(moved));
        } else {
            wxTEST_DIALOG(frame = StartKestrin(), ExpectQuestion(c.answer, &seen));
        }

        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->IsShown());
        EXPECT_EQ(seen.message, "The game directory " + gone
                                    + " no longer holds an ObjData directory, so there are no objects to show. "
                                      "Choose the game directory again?");
        // Masking keeps just the button bits: Yes and No must both be there and Cancel must not.
        EXPECT_EQ(seen.style & (wxYES_NO | wxCANCEL), wxYES_NO);
        EXPECT_EQ(StoredGameDirectory(), c.stored);
        EXPECT_EQ(frame->GetCatalogue().GetCount(), c.objects);
        frame->Destroy();
        DeletePendingWindows();
        delete wxConfigBase::Set(nullptr);
    }
}

}  // namespace
