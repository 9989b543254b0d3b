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
#include "format/ObjDataListBlock.h"
#include "objects/ObjectCatalogue.h"
#include "support/FaultyFileOps.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"

namespace {

class SaveGameWindowTest : public AppTest {
protected:
    explicit SaveGameWindowTest(ObjectCatalogue catalogue = ObjectCatalogue())
        : frame(new MainFrame(std::move(catalogue)))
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
    SaveGameFile reread(path, frame->GetCatalogue());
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

// The game directory, made before the main frame that reads its catalogue.
struct WithGameDirectory {
    TempDir game;
};

// A game directory with a loco that needs its track and a tram that needs a
// track the directory lacks, and a saved game that carries the loco alone.
class SavingWithObjectsTest : private WithGameDirectory, public SaveGameWindowTest {
protected:
    SavingWithObjectsTest() : SaveGameWindowTest(ReadCatalogueOf(WriteGame(game))) {}
    static wxString WriteGame(const TempDir& dir)
    {
        WriteObjDataDir(dir.Path(), {
                                        ObjectBuilder(ObjectClasses::Track, "TRACK1").Description("Track"),
                                        ObjectBuilder(VehicleClass, "LOCO").Uses({{ObjectClasses::Track, "TRACK1"}}),
                                        ObjectBuilder(VehicleClass, "TRAM").Uses({{ObjectClasses::Track, "TRACK9"}}),
                                        ObjectBuilder(VehicleClass, "BUS"),
                                        ObjectBuilder(VehicleClass, "COACH"),
                                    });
        return dir.Path();
    }
    // Writes GAME.SV5 carrying vehicle, keeps its bytes and opens it in a window.
    SaveGameWindow* OpenCarrying(const char* vehicle)
    {
        path = SaveBuilder()
                   .SlotObject(size_t(ObjectClassFirstSlot(VehicleClass)), 0x80 | VehicleClass, vehicle)
                   .Write(Work(), "GAME.SV5");
        original = ReadAll(path);
        return Open(path);
    }
    // Selects an object through the core, as its tick on "ObjData" would.
    static void Select(SaveGameWindow* window, const char* name)
    {
        const ObjDataFile* entry = window->GetFile().GetCatalogue().FindObject(name);
        ASSERT_NE(entry, nullptr) << name;
        ASSERT_EQ(window->GetFile().Tick(*entry).refusal, wxString()) << name;
    }
    wxArrayString SelectedOnDisk(int objectClass) const
    {
        SaveGameFile file(path, frame->GetCatalogue());
        return file.IsOk() ? file.GetObjDataList()->GetSelected(objectClass) : wxArrayString();
    }
    wxArrayString VehiclesOnDisk() const { return SelectedOnDisk(VehicleClass); }

    wxString path;  // of GAME.SV5
    Bytes original;  // its bytes as written
};

// Escape, or the question's close box, answers Cancel: during a close that
// cannot be refused that would lose the edit, so it means No there.
TEST_F(SavingWithObjectsTest, ACloseThatCannotBeRefusedOffersOnlyYesAndNoAboutRequiredObjects)
{
    SaveGameWindow* window = OpenCarrying("LOCO");
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(Select(window, "BUS"));

    ExpectQuestion::Seen changed, lacking;
    bool closed = false;
    wxTEST_DIALOG(closed = window->Close(true), ExpectQuestion(wxID_YES, &changed),
                  ExpectQuestion(wxID_CANCEL, &lacking));

    EXPECT_TRUE(closed);
    EXPECT_EQ(changed.style & (wxYES_NO | wxCANCEL), wxYES_NO);
    EXPECT_TRUE(Contains(lacking.message, "LOCO needs TRACK1"));
    EXPECT_EQ(lacking.style & (wxYES_NO | wxCANCEL), wxYES_NO);
    EXPECT_EQ(VehiclesOnDisk(), NameList({"LOCO", "BUS"}));
    EXPECT_EQ(ReadAll(path + ".BAK"), original);
}

// With nothing the game directory could add, there is nothing to ask: the
// save goes through and the log says once what stays lacking.
TEST_F(SavingWithObjectsTest, WhatTheGameDirectoryCannotSupplyIsLoggedOnceWithoutAQuestion)
{
    SaveGameWindow* window = OpenCarrying("TRAM");
    ASSERT_NE(window, nullptr);
    LogCapture log;

    ASSERT_NO_FATAL_FAILURE(Select(window, "BUS"));
    ChooseCommand(frame, SaveCommand);  // a question here would fail the test
    ASSERT_NO_FATAL_FAILURE(Select(window, "COACH"));
    ChooseCommand(frame, SaveCommand);

    EXPECT_FALSE(window->IsChanged());
    EXPECT_EQ(VehiclesOnDisk(), NameList({"TRAM", "BUS", "COACH"}));
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_EQ(log.Warnings(), std::vector<wxString>{"GAME.SV5: these objects need objects that neither the saved "
                                                    "game nor the game directory has:\n"
                                                    "TRAM needs TRACK9 (not in the game directory)"});
}

// The .BAK is the game's own file, however often the window saves; a Save
// with nothing to save writes nothing at all.
TEST_F(SavingWithObjectsTest, SavingTwiceKeepsTheFirstBakAndSavingNothingWritesNothing)
{
    SaveGameWindow* window = OpenCarrying("BUS");
    ASSERT_NE(window, nullptr);

    ASSERT_NO_FATAL_FAILURE(Select(window, "COACH"));
    ChooseCommand(frame, SaveCommand);
    ASSERT_NO_FATAL_FAILURE(Select(window, "TRACK1"));
    ChooseCommand(frame, SaveCommand);

    EXPECT_EQ(ReadAll(path + ".BAK"), original);
    EXPECT_EQ(VehiclesOnDisk(), NameList({"BUS", "COACH"}));
    EXPECT_EQ(SelectedOnDisk(ObjectClasses::Track), NameList({"TRACK1"}));

    FaultyFileOps ops;
    ops.RefuseDirectory(Work().Path());
    ScopedFileOps refusing(ops);
    LogCapture log;
    ChooseCommand(frame, SaveCommand);
    EXPECT_TRUE(log.Errors().empty()) << "the save tried to write";
    EXPECT_FALSE(window->IsChanged());
}

// Two windows on one file, each with its own edit: the second save finds the
// file the first one wrote, and replaces it only when told to.
TEST_F(SavingWithObjectsTest, TwoWindowsOnOneFileAreIndependentAndTheSecondSaveAsks)
{
    SaveGameWindow* first = OpenCarrying("BUS");
    SaveGameWindow* second = Open(path);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(&first->GetFile(), &second->GetFile());

    ASSERT_NO_FATAL_FAILURE(Select(first, "COACH"));
    EXPECT_FALSE(second->IsChanged());
    wxTEST_DIALOG(first->Close(), ExpectQuestion(wxID_YES));
    EXPECT_EQ(VehiclesOnDisk(), NameList({"BUS", "COACH"}));
    EXPECT_EQ(frame->GetCurrent(), second);

    ASSERT_NO_FATAL_FAILURE(Select(second, "TRACK1"));
    ExpectQuestion::Seen seen;
    wxTEST_DIALOG(ChooseCommand(frame, SaveCommand), ExpectQuestion(wxID_NO, &seen));
    EXPECT_EQ(seen.message, "GAME.SV5 has changed on disk since it was opened. Replace it anyway?");
    EXPECT_TRUE(seen.style & wxNO_DEFAULT);
    EXPECT_TRUE(second->IsChanged());
    EXPECT_EQ(VehiclesOnDisk(), NameList({"BUS", "COACH"}));

    wxTEST_DIALOG(ChooseCommand(frame, SaveCommand), ExpectQuestion(wxID_YES));
    EXPECT_FALSE(second->IsChanged());
    EXPECT_EQ(VehiclesOnDisk(), NameList({"BUS"}));
    EXPECT_EQ(SelectedOnDisk(ObjectClasses::Track), NameList({"TRACK1"}));

    // Its own save is no change on disk: the next one asks nothing.
    ASSERT_NO_FATAL_FAILURE(Select(second, "COACH"));
    ChooseCommand(frame, SaveCommand);
    EXPECT_FALSE(second->IsChanged());
}

// The player went back to the game and saved there, within the same second
// and at the same size as the window's own copy.
TEST_F(SaveGameWindowTest, AFileTheGameSavedOverIsReplacedOnlyWhenTheAnswerIsYes)
{
    for (int answer : {wxID_NO, wxID_YES}) {
        SCOPED_TRACE(answer == wxID_YES ? "Yes" : "No");
        const wxString path = SaveBuilder().FillPreview(1).Write(Work(), "GAME.SV5");
        SaveGameWindow* window = Open(path);
        ASSERT_NE(window, nullptr);
        window->SetChanged();
        const Bytes fromTheGame = ReadAll(SaveBuilder().FillPreview(2).Write(Work(), "GAME.SV5"));

        wxTEST_DIALOG(ChooseCommand(frame, SaveCommand), ExpectQuestion(answer));
        EXPECT_EQ(window->IsChanged(), answer == wxID_NO);
        EXPECT_EQ(ReadAll(path) == fromTheGame, answer == wxID_NO);
        if (window->IsChanged()) {
            wxTEST_DIALOG(window->Close(), ExpectQuestion(wxID_NO));
        } else {
            window->Close();
        }
        DeletePendingWindows();
        wxRemoveFile(path + ".BAK");
    }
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
