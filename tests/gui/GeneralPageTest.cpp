#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "GuiTestSupport.h"
#include "app/FileType.h"
#include "app/MainFrame.h"
#include "app/SaveGameWindow.h"
#include "format/Header2Block.h"
#include "format/ObjDataListBlock.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"
#include "format/RequiredObjects.h"
#include "pages/GeneralPage.h"
#include "pages/LocoCheckListBox.h"
#include "pages/ObjDataClassPage.h"
#include "pages/ObjDataPage.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"

namespace {

class GeneralPageTest : public AppTest {
protected:
    // Shows the main frame with the catalogue; Open starts it without one.
    void Start(ObjectCatalogue catalogue)
    {
        frame = new MainFrame(std::move(catalogue));
        frame->Show();
    }
    GeneralPage* Open(const SaveBuilder& save)
    {
        if (!frame)
            Start(ObjectCatalogue());
        auto* window = dynamic_cast<SaveGameWindow*>(frame->OpenFile(save.Write(Work(), "GAME.SV5"), SaveGamesFilter));
        if (!window)
            return nullptr;
        Activate(window);
        return dynamic_cast<GeneralPage*>(window->GetNotebook()->GetPage(0));
    }
    static SaveGameWindow* WindowOf(GeneralPage* page)
    {
        return dynamic_cast<SaveGameWindow*>(wxGetTopLevelParent(page));
    }
    static wxStaticBitmap* Preview(GeneralPage* page)
    {
        for (wxWindow* child : page->GetChildren())
            if (auto* picture = dynamic_cast<wxStaticBitmap*>(child))
                return picture;
        return nullptr;
    }
    static std::vector<wxStaticText*> Lines(GeneralPage* page)
    {
        return {page->GetCompanyText(), page->GetOwnerText(), page->GetDateText(), page->GetScenarioText(),
                page->GetChallengeText()};
    }
    // Once GTK has laid the page out as wx asked.
    static bool LaidOut(GeneralPage* page)
    {
        for (wxStaticText* line : Lines(page))
            if (!AllocatedAsSized(line))
                return false;
        return true;
    }

    MainFrame* frame = nullptr;
};

}  // namespace

TEST_F(GeneralPageTest, ShowsWhoPlayedTheSaveAndWhenBesideThePreview)
{
    GeneralPage* page = Open(SaveBuilder()
                                 .DetailsText(Header2Block::CompanyOffset, "Smith & Sons")
                                 .DetailsText(Header2Block::OwnerOffset, "Zo\xEB\x01 Br\xE4ndli")
                                 .DetailsDate(48286)
                                 .DetailsText(Header2Block::ScenarioOffset, "Great Britain")
                                 .Challenge(42));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(WaitFor([&] { return LaidOut(page); }));

    EXPECT_EQ(page->GetCompanyText()->GetLabelText(), "Company: Smith & Sons");
    EXPECT_EQ(page->GetOwnerText()->GetLabelText(), L"Owner: Zo\u00EB Br\u00E4ndli");
    EXPECT_EQ(page->GetDateText()->GetLabelText(), "Date: 14 March 1932");
    EXPECT_EQ(page->GetScenarioText()->GetLabelText(), "Scenario: Great Britain");
    EXPECT_EQ(page->GetChallengeText()->GetLabelText(), "Challenge progress: 42%");

    // The preview stays in the top left corner; the lines stand one below
    // the other to its right; the place for the health lies below both.
    wxStaticBitmap* preview = Preview(page);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetBitmap().GetSize(), wxSize(250, 200));
    const wxRect picture = preview->GetRect();
    int previousBottom = 0;
    for (wxStaticText* line : Lines(page)) {
        SCOPED_TRACE(line->GetLabelText());
        EXPECT_TRUE(line->IsShownOnScreen());
        const wxRect place = line->GetRect();
        EXPECT_GT(place.GetLeft(), picture.GetRight());
        EXPECT_GE(place.GetTop(), previousBottom);
        EXPECT_GE(place.GetWidth(), line->GetBestSize().GetWidth());  // not cut short
        previousBottom = place.GetBottom();
    }
    // The save's health stands under the preview.
    wxStaticText* health = page->GetObjectsText();
    EXPECT_GT(health->GetPosition().y, picture.GetBottom());
    EXPECT_EQ(health->GetPosition().x, picture.GetLeft());
    EXPECT_GT(page->GetVerdictText()->GetPosition().y, health->GetPosition().y);
}

TEST_F(GeneralPageTest, ChallengeIsWordedForEachFlag)
{
    struct Case { const char* why; uint32_t flags; const char* text; };
    const Case cases[] = {
        {"under way", 0, "Challenge progress: 7%"},
        {"completed", SaveDetails::ChallengeCompleted, "Challenge completed"},
        {"failed", SaveDetails::ChallengeFailed, "Challenge failed"},
        {"beaten by an opponent", SaveDetails::ChallengeBeatenByOpponent, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        GeneralPage* page = Open(SaveBuilder().Challenge(7, c.flags));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetChallengeText()->GetLabelText(), c.text);
        WindowOf(page)->Destroy();
    }
}

// Every byte the transparent index: no magenta block, the page's own
// background with words in its place.
TEST_F(GeneralPageTest, AnEmptyPreviewShowsThePagesBackgroundWithWords)
{
    GeneralPage* page = Open(SaveBuilder().FillPreview(Header2Block::TransparentIndex));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(WaitFor([&] { return LaidOut(page) && AllocatedAsSized(page->GetPreview()); }));
    wxWindow* place = page->GetPreview();
    EXPECT_EQ(Preview(page), nullptr);
    EXPECT_EQ(place->GetSize(), wxSize(250, 200));
    wxStaticText* words = nullptr;
    for (wxWindow* child : place->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child))
            words = text;
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->GetLabelText(), "No preview in this saved game");
    EXPECT_TRUE(words->IsShownOnScreen());
    EXPECT_TRUE(wxRect(place->GetClientSize()).Contains(words->GetRect()));
    // The lines beside it stand where they stand beside a picture.
    EXPECT_GT(page->GetCompanyText()->GetRect().GetLeft(), place->GetRect().GetRight());

    // On the screen: the page's colour around the words, not one magenta pixel.
    page->Update();
    const wxImage shown = GrabScreen(wxRect(place->GetScreenPosition(), place->GetSize()));
    ASSERT_TRUE(shown.IsOk());
    // The page as it shows beside the place, in the gap before the lines.
    const wxImage beside = GrabScreen(wxRect(place->GetScreenRect().GetTopRight() + wxPoint(4, 2), wxSize(1, 1)));
    ASSERT_TRUE(beside.IsOk());
    const wxColour background(beside.GetRed(0, 0), beside.GetGreen(0, 0), beside.GetBlue(0, 0));
    int magenta = 0;
    for (int y = 0; y < shown.GetHeight(); ++y)
        for (int x = 0; x < shown.GetWidth(); ++x)
            magenta += shown.GetRed(x, y) > 200 && shown.GetGreen(x, y) < 60 && shown.GetBlue(x, y) > 200;
    EXPECT_EQ(magenta, 0);
    EXPECT_EQ(wxColour(shown.GetRed(2, 2), shown.GetGreen(2, 2), shown.GetBlue(2, 2)), background);
}

// A name fills all of its 256 bytes: the page asks for no more room than
// the window has, the line ends within it, and the whole text shows under
// the pointer.
TEST_F(GeneralPageTest, ALongNameAsksForNoMoreRoomThanTheWindowHas)
{
    const std::string full(Header2Block::NameSize, 'W');
    GeneralPage* page = Open(SaveBuilder().DetailsBytes(Header2Block::CompanyOffset, Bytes(full.begin(), full.end())));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(WaitFor([&] { return LaidOut(page); }));
    wxStaticText* company = page->GetCompanyText();
    EXPECT_EQ(company->GetLabelText(), "Company: " + full);
    EXPECT_LE(page->GetSizer()->CalcMin().GetWidth(), page->GetClientSize().GetWidth());
    EXPECT_LE(company->GetRect().GetRight(), page->GetClientSize().GetWidth());
    EXPECT_EQ(company->GetToolTipText(), "Company: " + full);
}

namespace {

namespace C = ObjectClasses;

// A save that carries one object of every class the game needs (objects the
// game directory lacks) and the vehicle VEH, whose track TRK it lacks.
SaveBuilder HealthSave()
{
    SaveBuilder save;
    const int needed[] = {C::Region, C::Scaffolding, C::Industry, C::Building, C::Interface, C::Vehicle,
                          C::Ground, C::Currency, C::Water, C::TownNames, C::Crossing, C::StreetLight,
                          C::Snow, C::Climate, C::HillShapes, C::Road};
    for (int objectClass : needed)
        save.SlotObject(size_t(ObjectClassFirstSlot(objectClass)), uint8_t(0x80 | objectClass),
                        wxString::Format("OLD%d", objectClass).ToStdString());
    return save.SlotObject(size_t(ObjectClassFirstSlot(C::Vehicle)) + 1, 0x80 | C::Vehicle, "VEH");
}

// A game directory with the vehicle, its track and the track's tunnel.
wxString HealthGame(const TempDir& work)
{
    const wxString game = work.Path() + "/game";
    WriteObjDataDir(game, {ObjectBuilder(C::Vehicle, "VEH").Description("Engine").Uses({{C::Track, "TRK"}}),
                           ObjectBuilder(C::Track, "TRK").Description("Rails").Uses({{C::Tunnel, "TUN"}}),
                           ObjectBuilder(C::Tunnel, "TUN").Description("Tunnel")});
    return game;
}

}  // namespace

TEST_F(GeneralPageTest, TellsWhetherTheGameCanLoadTheSaveAndFollowsEdits)
{
    Start(ReadCatalogueOf(HealthGame(Work())));
    GeneralPage* page = Open(HealthSave());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetObjectsText()->GetLabelText(), "Objects: 17 carried, 16 not in the game directory, 0 in use");
    EXPECT_TRUE(page->GetShowLackedButton()->IsShown());
    // The game refuses a save whose objects it does not have, and names them
    // all; the track the vehicle requires is only a gap.
    const wxString verdict = page->GetVerdictText()->GetLabelText();
    EXPECT_TRUE(verdict.StartsWith("The game will not load this save:\n    OLD0 (Interfaces) is missing with this "
                                   "game directory, and the save does not bring it; not in use\n"))
        << verdict;
    EXPECT_TRUE(Contains(verdict, "\n    and 11 more\n")) << verdict;
    EXPECT_TRUE(verdict.EndsWith("\n1 object lacks objects they require; the game leaves those references "
                                 "empty:\n    VEH needs TRK"))
        << verdict;
    // Each is the last of a class the game needs, but for the old vehicle
    // beside VEH: that one can be taken out; the save brings nothing to install.
    ASSERT_TRUE(page->GetTakeOutButton()->IsShown());
    EXPECT_EQ(page->GetTakeOutButton()->GetLabelText(), "Take out the 1 lacking object the world does not use");
    EXPECT_FALSE(page->GetInstallButton()->IsShown());

    // The edit that adds the track mends the gap.
    SaveGameWindow* window = WindowOf(page);
    SaveGameFile& game = window->GetFile();
    ASSERT_EQ(game.Tick(*game.GetCatalogue().FindObject("TRK")).refusal, "");
    EXPECT_FALSE(Contains(page->GetVerdictText()->GetLabelText(), "VEH needs TRK"));

    // Taking out the old vehicle is an edit like any other.
    const unsigned edits = game.GetChangeCount();
    wxCommandEvent takeOut(wxEVT_BUTTON, page->GetTakeOutButton()->GetId());
    takeOut.SetEventObject(page->GetTakeOutButton());
    page->GetTakeOutButton()->GetEventHandler()->ProcessEvent(takeOut);
    EXPECT_EQ(game.GetChangeCount(), edits + 1);
    EXPECT_FALSE(game.GetObjDataList()->IsSelectedInAnyClass("OLD23"));
    EXPECT_FALSE(page->GetTakeOutButton()->IsShown());
    EXPECT_EQ(page->GetObjectsText()->GetLabelText(), "Objects: 18 carried, 15 not in the game directory, 0 in use");

    // "Show" goes to the objects the game directory lacks.
    wxCommandEvent click(wxEVT_BUTTON, page->GetShowLackedButton()->GetId());
    click.SetEventObject(page->GetShowLackedButton());
    page->GetShowLackedButton()->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(window->GetNotebook()->GetCurrentPage(), window->GetObjDataPage());
    ObjDataClassPage* classPage = window->GetObjDataPage()->GetClassPage();
    EXPECT_EQ(classPage->GetClass(), C::Interface);
    ASSERT_EQ(classPage->GetObjectList()->GetCount(), 1);
    EXPECT_EQ(classPage->GetObjectList()->GetString(0), "OLD0 (not in the game directory)");
}

TEST_F(GeneralPageTest, AReferenceToAnEmptySlotMeansTheGameCannotLoadIt)
{
    Start(ReadCatalogueOf(HealthGame(Work())));
    SaveBuilder save = HealthSave();
    save.SlotObject(size_t(ObjectClassFirstSlot(C::Track)), 0x80 | C::Track, "TRK")
        .SlotObject(size_t(ObjectClassFirstSlot(C::Tunnel)), 0x80 | C::Tunnel, "TUN");
    // The map is loaded: the region is in use; a track piece of TRK, and one of track 1,
    // whose slot is empty.
    save.MapLoaded(true).TileBytes({0x04, 0, 0x10, 0x10, 0, 0x10, 0, 0, 0x04, 0, 0x10, 0x10, 0, 0x00, 0, 0});
    GeneralPage* page = Open(save);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetObjectsText()->GetLabelText(), "Objects: 19 carried, 16 not in the game directory, 2 in use");
    EXPECT_TRUE(Contains(page->GetVerdictText()->GetLabelText(),
                         "It would also crash:\n    1 track piece refers to Tracks 1, a slot without an object"))
        << page->GetVerdictText()->GetLabelText();
}

// The demo's case: the save brings an object the game directory lacks. The
// game installs it itself, so the save loads; the page offers to install it
// now, and afterwards the object is the directory's.
TEST_F(GeneralPageTest, InstallsTheObjectsTheSaveBrings)
{
    const ObjectBuilder bridge =
        ObjectBuilder(C::Bridge, "MYBRIDGE").Origin(ObjectOrigin::Custom).Description("My bridge");
    const wxString game = HealthGame(Work());
    StoreGameDirectory(game);
    delete wxConfigBase::Set(new wxConfig("Kestrin", wxString(), wxString(), wxString(), wxCONFIG_USE_LOCAL_FILE));
    Start(ReadCatalogueOf(game));
    SaveBuilder save;
    save.SlotObject(size_t(ObjectClassFirstSlot(C::Currency)), 0x80 | C::Currency, "CUR")
        .Slot(size_t(ObjectClassFirstSlot(C::Bridge)), bridge.Header())
        .AddPackedObject(bridge.Header(), bridge.Data());
    GeneralPage* page = Open(save);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(Contains(page->GetObjectsText()->GetLabelText(), ", 1 only in the saved game, "))
        << page->GetObjectsText()->GetLabelText();
    ASSERT_TRUE(page->GetInstallButton()->IsShown());
    EXPECT_EQ(page->GetInstallButton()->GetLabelText(), "Install the 1 object this save brings");
    EXPECT_FALSE(page->GetPackCheck()->GetValue());

    // On "ObjData" it is listed after the directory's objects, marked.
    SaveGameWindow* window = WindowOf(page);
    ObjDataClassPage* classPage = window->GetObjDataPage()->GetClassPage();
    classPage->SetClass(C::Bridge);
    ASSERT_EQ(classPage->GetObjectList()->GetCount(), 1);
    EXPECT_EQ(classPage->GetObjectList()->GetString(0), "My bridge (in the saved game)");

    wxCommandEvent click(wxEVT_BUTTON, page->GetInstallButton()->GetId());
    click.SetEventObject(page->GetInstallButton());
    page->GetInstallButton()->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(FileExists(game + "/ObjData/MYBRIDGE.DAT"));
    EXPECT_FALSE(page->GetInstallButton()->IsShown());
    EXPECT_FALSE(Contains(page->GetObjectsText()->GetLabelText(), "in the saved game"))
        << page->GetObjectsText()->GetLabelText();
    EXPECT_EQ(window->GetFile().GetChangeCount(), 0u);  // the save itself is unchanged
    ASSERT_EQ(classPage->GetObjectList()->GetCount(), 1);
    EXPECT_EQ(classPage->GetObjectList()->GetString(0), "My bridge");
}
