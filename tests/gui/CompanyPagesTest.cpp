#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/eventfilter.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "GuiTestSupport.h"
#include "app/FileType.h"
#include "app/MainFrame.h"
#include "app/SaveGameWindow.h"
#include "format/ByteReader.h"
#include "format/GameDataBlock.h"
#include "format/ObjDataListBlock.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"
#include "pages/CompanyGeneralPage.h"
#include "pages/CompanyListPage.h"
#include "pages/CompanyPage.h"
#include "pages/CompanyVehiclePage.h"
#include "pages/LocoCheckListBox.h"
#include "pages/ObjDataClassPage.h"
#include "pages/ObjDataPage.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"

namespace {

const size_t FirstVehicle = size_t(ObjectClassFirstSlot(VehicleClass));

// Sees every check list notification, button press and pointer entering a
// window as it starts out, so
// that a test knows when the display's events have been handled.
class EventLog : public wxEventFilter {
public:
    EventLog() { wxEvtHandler::AddFilter(this); }
    ~EventLog() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == CheckListBoxEventType) {
            const auto& notification = static_cast<CheckListBoxEvent&>(event);
            const Item item{notification.GetEventObject(), notification.GetItemIndex()};
            if (notification.IsCheckChange())
                changes.push_back(item);
            else if (!notification.IsRefused())
                enters.push_back(item);
            if (notification.IsCheckChange() || notification.IsRefused())
                answers.push_back(item);  // a refusal may be a tick asked of the page
        } else if (event.GetEventType() == wxEVT_BUTTON) {
            presses.push_back(event.GetEventObject());
        } else if (event.GetEventType() == wxEVT_ENTER_WINDOW) {
            windowEnters.push_back(event.GetEventObject());
        }
        return Event_Skip;
    }
    struct Item {
        wxObject* list;
        int index;
        bool operator==(const Item& other) const { return list == other.list && index == other.index; }
    };
    int Enters(wxObject* list, int index) const
    {
        return int(std::count(enters.begin(), enters.end(), Item{list, index}));
    }

    int Enters(wxObject* window) const { return int(std::count(windowEnters.begin(), windowEnters.end(), window)); }

    std::vector<Item> enters, changes;
    std::vector<Item> answers;  // what clicks on items brought: check changes and refusals
    std::vector<wxObject*> presses, windowEnters;
};

// The saved game of these tests. Vehicle slots 0 LOCOA, 1 TWIN, 2 GHOST (no
// object file), 4 LOCOB, 6 TWIN again, so the list shows five items, sorted
// by description with the vehicle the game directory lacks last, with the
// years the game offers each vehicle where its data gives them:
//   0 "Alpha Locomotive  (Designed 1900)", 1 "Bravo Bus & Tram", 2 "Twin
//   Tram  (Designed 1955, Obsolete 1990)", 3 the second twin, 4 "GHOST".
// LOCOC has an object file but is not in the saved game.
// Company 0 "Ridgeway Rail" flags LOCOA and GHOST; 1 "Lowland Lines" flags
// TWIN in both its slots and LOCOB; 3 "Harbour Haulage" flags LOCOB; 14
// "Last Line" flags nothing; the other companies are unused, without names.
enum Item { AlphaItem, BravoItem, TwinItem, SecondTwinItem, GhostItem };
const wxString AlphaLabel = "Alpha Locomotive  (Designed 1900)";
const wxString TwinLabel = "Twin Tram  (Designed 1955, Obsolete 1990)";
const wxString Labels[] = {AlphaLabel, "Bravo Bus & Tram", TwinLabel, TwinLabel, "GHOST"};

std::vector<ObjectBuilder> GameObjects()
{
    return {
        ObjectBuilder(VehicleClass, "LOCOA").Description("Alpha Locomotive").Word(0x114, 1900).Word(0x116, 0xFFFF),
        ObjectBuilder(VehicleClass, "LOCOB").Description("Bravo Bus & Tram"),
        ObjectBuilder(VehicleClass, "LOCOC").Description("Charlie Coach"),
        ObjectBuilder(VehicleClass, "TWIN").Description("Twin Tram").Word(0x114, 1955).Word(0x116, 1990),
    };
}

SaveBuilder GameSave()
{
    const auto vehicle = [](const char* name) { return ObjectBuilder(VehicleClass, name).Header(); };
    return SaveBuilder()
        .Slot(FirstVehicle + 0, vehicle("LOCOA"))
        .Slot(FirstVehicle + 1, vehicle("TWIN"))
        .Slot(FirstVehicle + 2, vehicle("GHOST"))
        .Slot(FirstVehicle + 4, vehicle("LOCOB"))
        .Slot(FirstVehicle + 6, vehicle("TWIN"))
        .CompanyName(0, 3, "Ridgeway Rail")
        .CompanyName(1, 4, "Lowland Lines")
        .CompanyName(3, 9, "Harbour Haulage")
        .CompanyName(14, 2047, "Last Line")
        .CompanyFlags(0, {0x05})   // slots 0 and 2
        .CompanyFlags(1, {0x52})   // slots 1, 4 and 6
        .CompanyFlags(3, {0x10});  // slot 4
}

// The game state after a save, against the one written: only company 3's
// vehicle flags differ, and its mask of vehicle types, which follows its
// vehicles (all trains here).
void ExpectOnlyCompanyThreeVehiclesChanged(const Bytes& was, const Bytes& now)
{
    ASSERT_EQ(now.size(), was.size());
    std::vector<size_t> differ;
    for (size_t i = 0; i < now.size(); ++i)
        if (now[i] != was[i])
            differ.push_back(i);
    const size_t flags3 = SaveBuilder::CompanyFlagsOffset(GameState::Newer, 3);
    const size_t mask3 = flags3 - GameState::VehicleFlagsOffset + GameState::VehicleTypesOffset;
    EXPECT_EQ(differ, (std::vector<size_t>{flags3, mask3, mask3 + 1}));
    EXPECT_EQ(GetU16LE(now.data() + mask3), 0x0001);
}

class CompanyPagesTest : public SaveWindowTest {
protected:
    CompanyPagesTest()
    {
        NoDoubleClicks();
        WriteObjDataDir(m_game.Path(), GameObjects());
        StartWith(ReadCatalogueOf(m_game.Path()));
    }

    // Opens the saved game as File/Open does, with room for its pages.
    void Open(const SaveBuilder& save = GameSave())
    {
        const wxRect place(40, 150, 900, 700);  // below the main frame's strip
        ASSERT_NO_FATAL_FAILURE(OpenSave(save.Write(Work(), "GAME.SV5"), place));
        companies = window->GetCompanyPage();
        ASSERT_NE(companies, nullptr);
        vehicles = companies->GetCompanyPage()->GetVehiclePage();
        list = vehicles->GetVehicleList();
    }
    GameDataBlock& State() { return *window->GetFile().GetGameData(); }
    CompanyRecord& Company(size_t i) { return State().GetCompany(i); }

    // "Companies", and in it the "Vehicles" page, ready for the pointer.
    void ShowVehicles()
    {
        ASSERT_NE(ShowPage<wxWindow>("Companies"), nullptr);
        companies->GetCompanyPage()->GetNotebook()->SetSelection(1);
        window->Raise();
        ASSERT_TRUE(WaitFor([&] {
            return vehicles->GetUncheckAllButton()->IsShownOnScreen()
                   && list->IsShownOnScreen() && AllocatedAsSized(list)
                   && AllocatedAsSized(window) && AllocatedAsSized(vehicles);
        }));
        wxYield();
    }
    // Selects line i of the company list, with the event the list box sends.
    void SelectCompany(int i)
    {
        ChooseListLine(companies->GetCompanyList(), i);
    }

    // The pointer away from the window, then onto item index of a check
    // list (the vehicle list unless another is named); waits for the item's
    // enter notification.
    void Hover(int index, LocoCheckListBox* in = nullptr)
    {
        in = in ? in : list;
        const int before = log.Enters(in, index);
        const wxRect row = in->GetItemRect(index);
        sim.MouseMove(1270, 1010);
        sim.MouseMove(in->ClientToScreen(wxPoint(row.x + 8, row.y + row.height / 2)));  // on the box's indicator
        ASSERT_TRUE(WaitFor([&] { return log.Enters(in, index) > before; })) << "no enter for item " << index;
    }
    // A real click on item index; waits until the list has answered it (a
    // check change, or a tick asked of its page) and the answer is handled.
    void Click(int index, LocoCheckListBox* in = nullptr)
    {
        in = in ? in : list;
        Hover(index, in);
        const size_t before = log.answers.size();
        sim.MouseClick();
        ASSERT_TRUE(WaitFor([&] { return log.answers.size() > before; })) << "no answer to a click on item " << index;
        EXPECT_TRUE(log.answers.back() == (EventLog::Item{in, index}));
    }
    // Ticks or unticks a vehicle on the "ObjData" page with a click.
    void ClickOnObjData(const wxString& description)
    {
        auto* page = ShowPage<ObjDataPage>("ObjData");
        ASSERT_NE(page, nullptr);
        ChooseListLine(page->GetClassList(), VehicleClass);
        LocoCheckListBox* objects = page->GetClassPage()->GetObjectList();
        int index = 0;
        while (index < objects->GetCount() && objects->GetString(index) != description)
            ++index;
        ASSERT_LT(index, objects->GetCount()) << description << " is not listed";
        ASSERT_TRUE(WaitFor([&] { return objects->IsShownOnScreen() && AllocatedAsSized(objects); }));
        Click(index, objects);
    }
    // A real click on a button, once the pointer is seen over it; waits
    // until its press is handled.
    void Press(wxButton* button)
    {
        const int entered = log.Enters(button);
        const size_t before = log.presses.size();
        ASSERT_TRUE(WaitFor([&] { return AllocatedAsSized(button); })) << "the button was never laid out";
        const wxRect rect = button->GetScreenRect();
        sim.MouseMove(1270, 1010);
        sim.MouseMove(rect.x + rect.width / 2, rect.y + rect.height / 2);
        ASSERT_TRUE(WaitFor([&] { return log.Enters(button) > entered; })) << "the pointer never reached the button";
        sim.MouseClick();
        ASSERT_TRUE(WaitFor([&] { return log.presses.size() > before; })) << "the button was not pressed";
        EXPECT_EQ(log.presses.back(), button);
    }

    // What the screen shows: whether item index has a check mark. The middle
    // of an unticked indicator shows the list's background; a tick, or the
    // fill that themes draw under it, covers it.
    bool ShowsCheckMark(int index) const
    {
        const wxRect row = list->GetItemRect(index);
        const wxRect rect(list->ClientToScreen(row.GetTopLeft()), row.GetSize());
        const int middle = rect.height / 2;
        const wxImage image = GrabScreen(wxRect(rect.x + middle - 4, rect.y + middle - 4, 8, 8));
        const wxColour background = list->GetBackgroundColour();
        int covered = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                covered += std::abs(image.GetRed(x, y) - background.Red())
                               + std::abs(image.GetGreen(x, y) - background.Green())
                               + std::abs(image.GetBlue(x, y) - background.Blue())
                           > 120;
        return covered > 3;
    }
    std::vector<bool> CheckMarks() const
    {
        std::vector<bool> marks;
        for (int i = 0; i < list->GetCount(); ++i)
            marks.push_back(ShowsCheckMark(i));
        return marks;
    }

    std::vector<bool> Checks() const { return CheckStates(*list); }
    std::vector<int> Highlighted() const
    {
        std::vector<int> highlighted;
        if (list->GetHighlightedItem() >= 0)
            highlighted.push_back(list->GetHighlightedItem());
        return highlighted;
    }
    std::vector<wxArrayString> AllVehicles()
    {
        std::vector<wxArrayString> all;
        for (const CompanyRecord& company : State().GetCompanies())
            all.push_back(company.GetVehicles());
        return all;
    }

    wxUIActionSimulator sim;
    EventLog log;
    CompanyListPage* companies = nullptr;
    CompanyVehiclePage* vehicles = nullptr;
    LocoCheckListBox* list = nullptr;

private:
    TempDir m_game;
};

using Checked = std::vector<bool>;

TEST_F(CompanyPagesTest, ListsTheFifteenCompaniesInRecordOrderAndShowsTheFirst)
{
    Open();
    wxNotebook* notebook = window->GetNotebook();
    ASSERT_EQ(notebook->GetPageCount(), 3u);
    EXPECT_EQ(notebook->GetPageText(0), "General");
    EXPECT_EQ(notebook->GetPageText(1), "ObjData");
    EXPECT_EQ(notebook->GetPageText(2), "Companies");
    EXPECT_EQ(notebook->GetPage(2), companies);
    EXPECT_EQ(notebook->GetSelection(), 0);

    wxListBox* names = companies->GetCompanyList();
    EXPECT_EQ(names->GetId(), 6002);
    const wxString expected[15] = {"Ridgeway Rail", "Lowland Lines", "", "Harbour Haulage", "", "", "", "",
                                   "", "", "", "", "", "", "Last Line"};
    ASSERT_EQ(names->GetCount(), 15u);
    for (unsigned i = 0; i < 15; ++i)
        EXPECT_EQ(names->GetString(i), expected[i]) << "line " << i;
    EXPECT_EQ(names->GetSelection(), 0);

    CompanyPage* page = companies->GetCompanyPage();
    ASSERT_EQ(page->GetNotebook()->GetPageCount(), 2u);
    EXPECT_EQ(page->GetNotebook()->GetPageText(0), "General");
    EXPECT_EQ(page->GetNotebook()->GetPageText(1), "Vehicles");
    EXPECT_EQ(page->GetNotebook()->GetSelection(), 0);
    EXPECT_EQ(page->GetGeneralPage()->GetNameText()->GetValue(), "Ridgeway Rail");

    // One item per selected vehicle in list order: the description, or the
    // name when the game directory lacks the vehicle.
    EXPECT_EQ(vehicles->GetCompany(), 0u);
    ASSERT_EQ(list->GetCount(), 5);
    const ObjectCatalogue& catalogue = Catalogue();
    const ObjDataFile* entries[] = {catalogue.FindObject("LOCOA"), catalogue.FindObject("LOCOB"),
                                    catalogue.FindObject("TWIN"), catalogue.FindObject("TWIN"), nullptr};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list->GetString(i), Labels[i]) << "item " << i;
        EXPECT_EQ(list->GetClientData(i), entries[i]) << "item " << i;
        EXPECT_TRUE(list->IsCheckable(i));
    }
    EXPECT_EQ(Checks(), (Checked{true, false, false, false, true}));
    EXPECT_EQ(vehicles->GetCheckAllButton()->GetLabel(), "Check all");
    EXPECT_EQ(vehicles->GetUncheckAllButton()->GetLabel(), "Uncheck all");
    EXPECT_FALSE(window->IsChanged());
}

TEST_F(CompanyPagesTest, AnotherCompanyReChecksTheSameItems)
{
    Open();
    ShowVehicles();
    // The keyboard cursor stays where it is as long as the items do.
    list->SetCurrentItem(3);
    wxTextCtrl* name = companies->GetCompanyPage()->GetGeneralPage()->GetNameText();

    struct Step { int line; const char* name; Checked checks; };
    const Step steps[] = {
        {1, "Lowland Lines", {false, true, true, true, false}},
        {3, "Harbour Haulage", {false, true, false, false, false}},
        {2, "", {false, false, false, false, false}},
        {0, "Ridgeway Rail", {true, false, false, false, true}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.line);
        SelectCompany(step.line);
        EXPECT_EQ(vehicles->GetCompany(), size_t(step.line));
        EXPECT_EQ(Checks(), step.checks);
        EXPECT_EQ(list->GetCheckedCount(), int(std::count(step.checks.begin(), step.checks.end(), true)));
        EXPECT_EQ(list->GetCurrentItem(), 3);  // re-checked, not refilled
        EXPECT_EQ(name->GetValue(), step.name);
    }
    EXPECT_FALSE(window->IsChanged());
}

// Checks set by the program as well as by the user are drawn: GTK once left
// the check marks out of items with a background colour of their own.
TEST_F(CompanyPagesTest, TheScreenShowsTheChecksOfTheCompanyShown)
{
    Open();
    ShowVehicles();
    for (int line : {0, 1, 3, 0}) {
        SCOPED_TRACE(line);
        SelectCompany(line);
        EXPECT_TRUE(WaitFor([&] { return CheckMarks() == Checks(); }))
            << "checked " << testing::PrintToString(Checks()) << ", drawn " << testing::PrintToString(CheckMarks());
    }
    Click(GhostItem);
    Click(BravoItem);
    EXPECT_EQ(Checks(), (Checked{true, true, false, false, false}));
    // Not the item under the pointer: it is drawn in the highlight colours.
    Hover(TwinItem);
    const auto plainItems = [&](std::vector<bool> states) {
        states.erase(states.begin() + TwinItem);
        return states;
    };
    EXPECT_TRUE(WaitFor([&] { return plainItems(CheckMarks()) == plainItems(Checks()); }))
        << testing::PrintToString(CheckMarks());
}

TEST_F(CompanyPagesTest, TheCompanyNameIsShownReadOnly)
{
    Open();
    CompanyGeneralPage* general = companies->GetCompanyPage()->GetGeneralPage();
    wxTextCtrl* name = general->GetNameText();
    bool labelled = false;
    for (wxWindow* child : general->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child))
            labelled = labelled || text->GetLabel() == "Company name:";
    EXPECT_TRUE(labelled);
    EXPECT_FALSE(name->IsEditable());

    SelectCompany(14);
    EXPECT_EQ(name->GetValue(), "Last Line");
    EXPECT_EQ(Company(14).GetName(), "Last Line");
    EXPECT_FALSE(window->IsChanged());
}

TEST_F(CompanyPagesTest, ACheckAllowsAndAnUncheckDeniesTheVehicleForTheCompanyShown)
{
    Open();
    ShowVehicles();
    SelectCompany(3);
    const std::vector<wxArrayString> before = AllVehicles();

    Click(AlphaItem);
    EXPECT_TRUE(list->IsChecked(AlphaItem));
    EXPECT_EQ(Company(3).GetVehicles(), NameList({"LOCOB", "LOCOA"}));
    EXPECT_TRUE(window->IsChanged());

    Click(GhostItem);  // no object file: the name is the label
    EXPECT_EQ(Company(3).GetVehicles(), NameList({"LOCOB", "LOCOA", "GHOST"}));
    Click(BravoItem);
    EXPECT_EQ(Company(3).GetVehicles(), NameList({"LOCOA", "GHOST"}));
    EXPECT_EQ(Checks(), (Checked{true, false, false, false, true}));

    std::vector<wxArrayString> after = AllVehicles();
    after[3] = before[3];
    EXPECT_EQ(after, before);  // no other company touched
}

TEST_F(CompanyPagesTest, AnUncheckRemovesTheFirstCopyOfANameTheCompanyHoldsTwice)
{
    Open();
    ShowVehicles();
    SelectCompany(1);
    ASSERT_EQ(Company(1).GetVehicles(), NameList({"TWIN", "LOCOB", "TWIN"}));

    Click(TwinItem);
    EXPECT_EQ(Company(1).GetVehicles(), NameList({"LOCOB", "TWIN"}));
    EXPECT_EQ(Checks(), (Checked{false, true, false, true, false}));
    EXPECT_TRUE(window->IsChanged());

    // Still flagged: the next change of company shows it checked again.
    SelectCompany(0);
    SelectCompany(1);
    EXPECT_EQ(Checks(), (Checked{false, true, true, true, false}));
}

TEST_F(CompanyPagesTest, TwoItemsOfOneNameShareTheirEntry)
{
    Open();
    ShowVehicles();
    SelectCompany(3);

    Click(SecondTwinItem);
    EXPECT_EQ(Company(3).GetVehicles(), NameList({"LOCOB", "TWIN"}));
    Click(TwinItem);  // checking the other adds no copy
    EXPECT_EQ(Company(3).GetVehicles(), NameList({"LOCOB", "TWIN"}));
    EXPECT_EQ(Checks(), (Checked{false, true, true, true, false}));

    Click(SecondTwinItem);  // unchecking either removes it
    EXPECT_EQ(Company(3).GetVehicles(), NameList({"LOCOB"}));
    EXPECT_EQ(Checks(), (Checked{false, true, true, false, false}));

    // After a refill both show the same state.
    ASSERT_NE(ShowPage<wxWindow>("General"), nullptr);
    ShowVehicles();
    EXPECT_EQ(Checks(), (Checked{false, true, false, false, false}));
}

TEST_F(CompanyPagesTest, ThePointerOverAnItemOnlyHighlightsIt)
{
    Open();
    ShowVehicles();
    SelectCompany(1);
    const std::vector<wxArrayString> before = AllVehicles();
    const Checked checks = Checks();

    for (int item : {GhostItem, AlphaItem, SecondTwinItem, AlphaItem}) {
        SCOPED_TRACE(item);
        Hover(item);
        EXPECT_EQ(Highlighted(), std::vector<int>{item});
    }
    EXPECT_TRUE(log.changes.empty());
    EXPECT_EQ(Checks(), checks);
    EXPECT_EQ(AllVehicles(), before);
    EXPECT_FALSE(window->IsChanged());
}

TEST_F(CompanyPagesTest, CheckAllAndUncheckAllGoThroughEveryItemForTheCompanyShown)
{
    Open();
    ShowVehicles();
    const std::vector<wxArrayString> before = AllVehicles();

    // Nothing to take away from an unused company: nothing changes.
    SelectCompany(2);
    Press(vehicles->GetUncheckAllButton());
    EXPECT_EQ(Checks(), (Checked{false, false, false, false, false}));
    EXPECT_EQ(AllVehicles(), before);
    EXPECT_FALSE(window->IsChanged());

    // Both copies of TWIN go: the company has none of the listed vehicles.
    SelectCompany(1);
    Press(vehicles->GetUncheckAllButton());
    EXPECT_EQ(Checks(), (Checked{false, false, false, false, false}));
    EXPECT_EQ(list->GetCheckedCount(), 0);
    EXPECT_TRUE(Company(1).GetVehicles().IsEmpty());
    EXPECT_TRUE(window->IsChanged());

    // Every listed vehicle once, in list order, the name without object file too.
    Press(vehicles->GetCheckAllButton());
    EXPECT_EQ(Checks(), (Checked{true, true, true, true, true}));
    EXPECT_EQ(list->GetCheckedCount(), 5);
    EXPECT_EQ(Company(1).GetVehicles(), NameList({"LOCOA", "LOCOB", "TWIN", "GHOST"}));

    // Company 0 had two of them: the others are added after.
    SelectCompany(0);
    Press(vehicles->GetCheckAllButton());
    EXPECT_EQ(Company(0).GetVehicles(), NameList({"LOCOA", "GHOST", "LOCOB", "TWIN"}));

    std::vector<wxArrayString> after = AllVehicles();
    after[0] = before[0];
    after[1] = before[1];
    EXPECT_EQ(after, before);
}

TEST_F(CompanyPagesTest, UncheckAllLeavesVehiclesTheListDoesNotShow)
{
    Open();
    ShowVehicles();
    // LOCOB turned off: it drops out of the list, company 1 keeps its name.
    ASSERT_TRUE(window->GetFile().Untick(*Catalogue().FindObject("LOCOB")).IsDone());
    ASSERT_NE(ShowPage<wxWindow>("General"), nullptr);
    ShowVehicles();
    SelectCompany(1);
    ASSERT_EQ(list->GetCount(), 4);

    Press(vehicles->GetUncheckAllButton());
    EXPECT_EQ(Company(1).GetVehicles(), NameList({"LOCOB"}));
}

// The list follows what "ObjData" selects each time "Companies" is
// selected, and only then.
TEST_F(CompanyPagesTest, TheListFollowsTheVehiclesTickedOnObjData)
{
    Open();
    ShowVehicles();
    SelectCompany(3);
    ClickOnObjData("Charlie Coach");  // on
    ClickOnObjData("Bravo Bus & Tram");  // off
    EXPECT_TRUE(window->IsChanged());
    EXPECT_EQ(list->GetCount(), 5);  // not yet

    ASSERT_NE(ShowPage<wxWindow>("General"), nullptr);
    EXPECT_EQ(list->GetCount(), 5);
    ShowVehicles();
    ASSERT_EQ(list->GetCount(), 5);
    const wxString labels[] = {AlphaLabel, "Charlie Coach", TwinLabel, TwinLabel, "GHOST"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list->GetString(i), labels[i]) << "item " << i;
    EXPECT_EQ(Checks(), (Checked{false, false, false, false, false}));
    EXPECT_EQ(Company(3).GetVehicles(), NameList({"LOCOB"}));  // kept, though not listed

    // The new vehicle behaves like any other; the next refill keeps its check.
    Click(1);
    EXPECT_EQ(Company(3).GetVehicles(), NameList({"LOCOB", "LOCOC"}));
    ASSERT_NE(ShowPage<wxWindow>("ObjData"), nullptr);
    ShowVehicles();
    EXPECT_EQ(Checks(), (Checked{false, true, false, false, false}));
}

// A user's edit from the click to the file: one flag of one company.
TEST_F(CompanyPagesTest, ACheckForCompanyThreeReachesTheFileAndNothingElse)
{
    const SaveBuilder save = GameSave();
    Open(save);
    ShowVehicles();
    SelectCompany(3);
    Click(AlphaItem);  // slot 0
    ASSERT_TRUE(window->IsChanged());

    ChooseCommand(frame, SaveCommand);
    EXPECT_FALSE(window->IsChanged());

    SaveGameFile saved(path, Catalogue());
    ASSERT_TRUE(saved.IsOk()) << saved.GetProblem();
    const Bytes& now = saved.GetGameData()->GetData();
    ExpectOnlyCompanyThreeVehiclesChanged(save.Decoded(SaveChunkId::GameState), now);
    EXPECT_EQ(now[SaveBuilder::CompanyFlagsOffset(GameState::Newer, 3)], 0x11);
    EXPECT_EQ(saved.GetGameData()->GetCompany(3).GetVehicles(), NameList({"LOCOA", "LOCOB"}));
    EXPECT_EQ(saved.GetObjDataList()->GetSlotNames(), window->GetFile().GetObjDataList()->GetSlotNames());
}

// The edit of the overview from end to end: a vehicle the saved game did not
// carry, ticked on "ObjData" and given to company 3, goes into the first free
// vehicle slot with company 3's flag, and nothing else changes.
TEST_F(CompanyPagesTest, ANewVehicleForCompanyThreeTakesAFreeSlotWithItsFlag)
{
    const SaveBuilder save = GameSave();
    Open(save);
    ClickOnObjData("Charlie Coach");
    ShowVehicles();
    SelectCompany(3);
    ASSERT_EQ(list->GetCount(), 6);
    ASSERT_EQ(list->GetString(2), "Charlie Coach");
    Click(2);

    ChooseCommand(frame, SaveCommand);
    EXPECT_FALSE(window->IsChanged());

    SaveGameFile saved(path, Catalogue());
    ASSERT_TRUE(saved.IsOk()) << saved.GetProblem();
    EXPECT_EQ(saved.GetObjDataList()->GetSlotName(FirstVehicle + 3), "LOCOC");  // slots 0, 1, 2 are taken
    const Bytes& now = saved.GetGameData()->GetData();
    ExpectOnlyCompanyThreeVehiclesChanged(save.Decoded(SaveChunkId::GameState), now);
    EXPECT_EQ(now[SaveBuilder::CompanyFlagsOffset(GameState::Newer, 3)], 0x18);  // LOCOB in slot 4 as before, LOCOC in slot 3
}

}  // namespace
