/*
 * Checks what choosing another game directory does to the stored setting, the main frame's
 * catalogue and the cache on disk. Each test starts the program on one prepared directory and
 * sends GameDirectoryCommand to the frame with scripted dialog answers. With no file open the new
 * objects are read at once; with files open only the setting changes at first, and the catalogue
 * follows when the last window has been deleted at idle.
 */
#include <wx/config.h>
#include <wx/progdlg.h>

#include "GuiTestSupport.h"
#include "app/FileType.h"
#include "app/KestrinApp.h"
#include "app/MainFrame.h"
#include "app/SaveGameWindow.h"
#include "objects/ObjectCatalogue.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"

namespace {

namespace C = ObjectClasses;

// The program started on one game directory, with a second one at hand.
class GameDirectoryTest : public AppTest {
protected:
    // Both directories are written and the old one is stored before StartKestrin, since the
    // program takes its directory from the stored setting.
    GameDirectoryTest()
    {
        oldGame = Work().File("Old");
        newGame = Work().File("New");
        WriteObjDataDir(oldGame, {ObjectBuilder(C::Cargo, "QXCOAL")});
        WriteObjDataDir(newGame, {ObjectBuilder(C::Cargo, "QXGRAIN"), ObjectBuilder(C::Vehicle, "QXBUS")});
        StoreGameDirectory(oldGame);
        frame = StartKestrin();
    }

    // Which game the main frame's catalogue was read from.
    bool HoldsOldGame() const
    {
        // Count and name are checked together: a catalogue that mixed both directories would hold
        // 1 + 2 = 3 objects and match neither helper.
        return frame->GetCatalogue().GetCount() == 1 && frame->GetCatalogue().FindObject("QXCOAL");
    }
    bool HoldsNewGame() const
    {
        return frame->GetCatalogue().GetCount() == 2 && frame->GetCatalogue().FindObject("QXBUS");
    }
    static bool CacheNames(const char* name)
    {
        // Read afresh on each call, so the answer reflects the file on disk and not the frame's
        // memory. The size is passed because the bytes need not end in a null.
        const Bytes xml = ReadAll("objcache.xml");
        return Contains(wxString(reinterpret_cast<const char*>(xml.data()), xml.size()), name);
    }

    wxString oldGame, newGame;
    // Null until StartKestrin returns, which is why each test asserts it first.
    MainFrame* frame = nullptr;
};

TEST_F(GameDirectoryTest, WithNoFileOpenStoresTheDirectoryAndReadsItsObjects)
{
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(HoldsOldGame());
    ExpectDirDialog::Seen seen;
    wxTEST_DIALOG(ChooseCommand(frame, GameDirectoryCommand), ExpectDirDialog(newGame).Recording(&seen));

    EXPECT_EQ(seen.message, "Please select your locomotion directory");
    EXPECT_TRUE(seen.hasParent);  // in front of the main frame, unlike at the first start
    EXPECT_EQ(StoredGameDirectory(), newGame);
    EXPECT_TRUE(HoldsNewGame());
    EXPECT_TRUE(CacheNames("QXBUS"));
    EXPECT_TRUE(LiveWindows<wxProgressDialog>().empty());
}

TEST_F(GameDirectoryTest, ACancelOrADirectoryWithoutObjDataChangesNothing)
{
    ASSERT_NE(frame, nullptr);
    // The hook sets newGame as the dialog's path even when it answers Cancel, so code that ignored
    // the answer would store it and fail here.
    wxTEST_DIALOG(ChooseCommand(frame, GameDirectoryCommand), ExpectDirDialog(newGame, wxID_CANCEL));
    EXPECT_EQ(StoredGameDirectory(), oldGame);

    // One without ObjData is said so and asked again; cancelled then.
    LogCapture log;
    // The work directory is the parent of Old and New and has no ObjData of its own. The two
    // expectations are used in order: one acceptance, then the cancel that ends the asking.
    wxTEST_DIALOG(ChooseCommand(frame, GameDirectoryCommand), ExpectDirDialog(Work().Path()),
                  ExpectDirDialog(wxString(), wxID_CANCEL));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0], "The directory you selected doesn't containt an ObjData subdirectory!");
    EXPECT_EQ(StoredGameDirectory(), oldGame);

    DeletePendingWindows();  // no change waits for an idle moment either
    EXPECT_TRUE(HoldsOldGame());
    EXPECT_TRUE(frame->IsShown());
}

TEST_F(GameDirectoryTest, WithFilesOpenTheChangeWaitsUntilTheLastIsClosed)
{
    ASSERT_NE(frame, nullptr);
    const wxString path = SaveBuilder().Write(Work(), "GAME.SV5");
    FileWindow* first = frame->OpenFile(path, SaveGamesFilter);
    // The same path opened twice gives two windows, enough to tell closing one file from closing
    // the last.
    FileWindow* second = frame->OpenFile(path, SaveGamesFilter);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Kept to compare addresses later: a reread of the old directory would still pass
    // HoldsOldGame, but could move the object.
    const ObjDataFile* coal = frame->GetCatalogue().FindObject("QXCOAL");

    ExpectQuestion::Seen seen;
    wxTEST_DIALOG(ChooseCommand(frame, GameDirectoryCommand), ExpectDirDialog(newGame),
                  ExpectQuestion(wxID_OK, &seen));

    // One notice for the whole change, not one for each open file.
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.message, "The new game directory is used once every open file is closed, or at the next start.");
    EXPECT_EQ(seen.caption, "Kestrin");
    EXPECT_EQ(seen.parent, frame);
    EXPECT_EQ(StoredGameDirectory(), newGame);
    // The windows' pages may point into the catalogue: it stays as it is.
    DeletePendingWindows();
    EXPECT_TRUE(HoldsOldGame());
    EXPECT_EQ(frame->GetCatalogue().FindObject("QXCOAL"), coal);
    EXPECT_TRUE(CacheNames("QXCOAL"));

    EXPECT_TRUE(first->Close());
    DeletePendingWindows();
    // One file is still open, so even an idle moment must not bring the change.
    EXPECT_TRUE(HoldsOldGame());

    EXPECT_TRUE(second->Close());
    EXPECT_TRUE(HoldsOldGame());  // not before the window is gone
    DeletePendingWindows();
    EXPECT_TRUE(HoldsNewGame());
    EXPECT_TRUE(CacheNames("QXBUS"));
}

}  // namespace
