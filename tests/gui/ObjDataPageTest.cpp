// The "ObjData" page in a real savegame window, driven with the pointer and
// the keyboard; what it did is read back through the core.
#include <functional>

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "GuiTestSupport.h"
#include "app/FileType.h"
#include "app/MainFrame.h"
#include "app/SaveGameWindow.h"
#include "format/ObjDataListBlock.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"
#include "pages/LocoCheckListBox.h"
#include "pages/ObjDataClassPage.h"
#include "pages/ObjDataPage.h"
#include "pages/WrappingText.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"

namespace {

namespace C = ObjectClasses;
const size_t FirstVehicle = size_t(ObjectClassFirstSlot(VehicleClass));
const char TooMany[] = "Too many items selected! The Crossings hold at most 4 objects.";

Bytes Header(int objectClass, const std::string& name)
{
    return ObjectBuilder(objectClass, name).Header();
}

// The game directory, in catalogue order (not sorted): three vehicles, a
// track, two cargos, five crossings and one object of class 0.
std::vector<ObjDataFile> GameEntries()
{
    return {
        CatalogueEntry(C::Interface, "FACE", "The interface"),
        CatalogueEntry(VehicleClass, "LOCOZ", "Zeta loco", {"TRACK1", "CARGO1"}),
        CatalogueEntry(VehicleClass, "LOCOA", "Alpha loco", {"TRACK1"}),
        CatalogueEntry(VehicleClass, "COACHM", "Mail coach", {"CARGO2"}),
        CatalogueEntry(C::Track, "TRACK1", "Standard track"),
        CatalogueEntry(C::Cargo, "CARGO1", "Passengers"),
        CatalogueEntry(C::Cargo, "CARGO2", "Mail"),
        CatalogueEntry(C::Crossing, "X1", "Crossing one"),
        CatalogueEntry(C::Crossing, "X2", "Crossing two"),
        CatalogueEntry(C::Crossing, "X3", "Crossing three"),
        CatalogueEntry(C::Crossing, "X4", "Crossing four"),
        CatalogueEntry(C::Crossing, "X5", "Crossing five"),
    };
}

ObjectCatalogue GameCatalogue()
{
    return MakeCatalogue(GameEntries());
}

// The game directory with thousands of railcars more, "Railcar 0000" (RC0000)
// to "Railcar 2999", each using the track.
constexpr int RailcarCount = 3000;
ObjectCatalogue LongCatalogue()
{
    std::vector<ObjDataFile> entries = GameEntries();
    for (int i = 0; i < RailcarCount; ++i)
        entries.push_back(CatalogueEntry(VehicleClass, wxString::Format("RC%04d", i).ToStdString(),
                                         wxString::Format("Railcar %04d", i).ToStdString(), {"TRACK1"}));
    return MakeCatalogue(std::move(entries));
}

// The saved game carries LOCOZ and GHOST (which the directory lacks) among
// the vehicles, CARGO1, and among the crossings X1 and two missing objects,
// which leave room for one more crossing.
wxString WriteSave(const TempDir& dir)
{
    const size_t firstCrossing = size_t(ObjectClassFirstSlot(C::Crossing));
    return SaveBuilder()
        .Slot(FirstVehicle, Header(VehicleClass, "LOCOZ"))
        .Slot(FirstVehicle + 1, Header(VehicleClass, "GHOST"))
        .Slot(size_t(ObjectClassFirstSlot(C::Cargo)), Header(C::Cargo, "CARGO1"))
        .Slot(firstCrossing, Header(C::Crossing, "X1"))
        .Slot(firstCrossing + 1, Header(C::Crossing, "GONE1"))
        .Slot(firstCrossing + 2, Header(C::Crossing, "GONE2"))
        .Write(dir, "GAME.SV5");
}

class ObjDataPageTest : public SaveWindowTest {
protected:
    explicit ObjDataPageTest(ObjectCatalogue game = GameCatalogue())
    {
        NoDoubleClicks();
        StartWith(std::move(game));
    }

    // A window that does not open ends the test here, before its body.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenSave(WriteSave(Work()), wxRect(0, 40, 1000, 700)));
        page = ShowPage<ObjDataPage>("ObjData");
        ASSERT_NE(page, nullptr);
        classPage = page->GetClassPage();
        objects = classPage->GetObjectList();
        window->Raise();
        ASSERT_TRUE(WaitFor([this] { return objects->IsShownOnScreen(); }));
    }

    ObjDataListBlock& Table() const { return *window->GetFile().GetObjDataList(); }

    // Chooses a class in the class list as a user's click would report it.
    void SelectClass(int objectClass) { ChooseListLine(page->GetClassList(), objectClass); }

    static wxArrayString Labels(LocoCheckListBox* list)
    {
        wxArrayString labels;
        for (int i = 0; i < list->GetCount(); ++i)
            labels.Add(list->GetString(i));
        return labels;
    }
    wxString Status(int field) const { return classPage->GetStatusBar()->GetStatusText(field); }
    wxString Caption() const { return classPage->GetCaption()->GetText(); }
    // What the details say first of item index: the object's description.
    wxString CaptionOf(int index) const
    {
        const auto* entry = static_cast<const ObjDataFile*>(objects->GetClientData(index));
        return Table().IsLackedEntry(*entry) ? objects->GetString(index) : entry->GetDescription();
    }

    wxPoint ItemPoint(LocoCheckListBox* list, int index) const
    {
        const wxRect rect = list->GetItemRect(index);
        return list->ClientToScreen(wxPoint(rect.x + 8, rect.y + rect.height / 2));  // on the box's indicator
    }
    // Moves the pointer onto an object item; the page shows its details.
    void Enter(int index)
    {
        const wxString description = CaptionOf(index);
        sim.MouseMove(wxPoint(5, 5));  // off the list first, so that entering is news
        sim.MouseMove(ItemPoint(objects, index));
        ASSERT_TRUE(WaitFor([&] { return objects->GetHighlightedItem() == index && Caption() == description; }))
            << "no details for item " << index;
    }
    // Clicks an object item and waits until the tick has turned.
    void Tick(int index)
    {
        const bool before = objects->IsChecked(index);
        ASSERT_NO_FATAL_FAILURE(Enter(index));
        sim.MouseClick();
        ASSERT_TRUE(WaitFor([&] { return objects->IsChecked(index) != before; })) << "item " << index;
    }
    // Clicks an item that the cap keeps unchecked; waits for its message, and
    // a while longer for the release, which must not say it again.
    void RefusedTick(int index, const LogCapture& log)
    {
        ASSERT_NO_FATAL_FAILURE(Enter(index));
        sim.MouseClick();
        ASSERT_TRUE(WaitFor([&] { return !log.Errors().empty(); })) << "no refusal for item " << index;
        wxStopWatch settle;
        WaitFor([&] { return settle.Time() > 300; });
    }
    void TypeFilter(const wxString& text)
    {
        wxTextCtrl* filter = classPage->GetFilter();
        filter->SetFocus();
        ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == filter; }));
        sim.Char('a', wxMOD_CONTROL);
        sim.Char(WXK_BACK);
        if (!text.empty())
            sim.Text(text.utf8_str());
        ASSERT_TRUE(WaitFor([&] { return filter->GetValue() == text; })) << "typed: " << filter->GetValue();
    }

    ObjDataPage* page = nullptr;
    ObjDataClassPage* classPage = nullptr;
    LocoCheckListBox* objects = nullptr;
    wxUIActionSimulator sim;
};

TEST_F(ObjDataPageTest, ListsTheClassesAndShowsTheFirst)
{
    wxListBox* classes = page->GetClassList();
    EXPECT_EQ(classes->GetId(), 6002);
    ASSERT_EQ(classes->GetCount(), unsigned(ObjectClassCount));
    for (int c = 0; c < ObjectClassCount; ++c)
        EXPECT_EQ(classes->GetString(unsigned(c)), ObjectClassName(c));
    EXPECT_EQ(classes->GetSelection(), 0);
    EXPECT_EQ(classPage->GetClass(), C::Interface);
    EXPECT_EQ(Labels(objects), NameList({"The interface"}));
    EXPECT_EQ(Caption(), "The interface");
    EXPECT_EQ(Status(0), "1 Interface");
    EXPECT_EQ(Status(1), "0/1 items selected");
    EXPECT_FALSE(window->IsChanged());
}

TEST_F(ObjDataPageTest, ShowsTheClassSortedByDescriptionAndLeavesUnknownNamesAlone)
{
    SelectClass(VehicleClass);
    EXPECT_EQ(classPage->GetClass(), VehicleClass);
    EXPECT_EQ(Labels(objects),
              NameList({"Alpha loco", "Mail coach", "Zeta loco", "GHOST (not in the game directory)"}));
    EXPECT_EQ(CheckStates(*objects), (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(objects->GetClientData(0), Catalogue().FindObject("LOCOA"));
    // The catalogue keeps its own order: lookups rely on it.
    EXPECT_EQ(Catalogue().Get(1).GetName(), "LOCOZ");
    // GHOST, which the game directory lacks, comes after the catalogue's and counts.
    EXPECT_EQ(Status(0), "4 Vehicles (1 not in the game directory)");
    EXPECT_EQ(Status(1), "2/224 items selected");
    EXPECT_EQ(Table().GetSelected(VehicleClass), NameList({"LOCOZ", "GHOST"}));
    EXPECT_FALSE(window->IsChanged());

    // Showing a class describes its first object, with its file's name.
    EXPECT_EQ(Caption(), "Alpha loco");
    EXPECT_EQ(classPage->GetFileText()->GetText(), "LOCOA");
    EXPECT_EQ(objects->GetHighlightedItem(), 0);
    // The details tick what the saved game carries in any class: CARGO1 is a cargo.
    ASSERT_NO_FATAL_FAILURE(Enter(2));
    EXPECT_EQ(Caption(), "Zeta loco");
    EXPECT_EQ(Labels(classPage->GetUsesList()), NameList({"Standard track", "Passengers"}));
    EXPECT_EQ(CheckStates(*classPage->GetUsesList()), (std::vector<bool>{false, true}));
    EXPECT_EQ(classPage->GetUsedByList()->GetCount(), 0);
}

TEST_F(ObjDataPageTest, ThePointerShowsWhatAnObjectUsesAndWhatUsesIt)
{
    SelectClass(VehicleClass);
    ASSERT_NO_FATAL_FAILURE(Enter(1));
    EXPECT_EQ(Labels(classPage->GetUsesList()), NameList({"Mail"}));
    EXPECT_EQ(CheckStates(*classPage->GetUsesList()), (std::vector<bool>{false}));
    EXPECT_EQ(objects->GetHighlightedItem(), 1);  // and item 0 no longer

    SelectClass(C::Cargo);
    EXPECT_EQ(Caption(), "Mail");
    EXPECT_EQ(Labels(classPage->GetUsedByList()), NameList({"Mail coach"}));
    EXPECT_EQ(CheckStates(*classPage->GetUsedByList()), (std::vector<bool>{false}));
    ASSERT_NO_FATAL_FAILURE(Enter(1));
    EXPECT_EQ(Labels(classPage->GetUsedByList()), NameList({"Zeta loco"}));
    EXPECT_EQ(CheckStates(*classPage->GetUsedByList()), (std::vector<bool>{true}));  // a vehicle: another class

    // The detail lists take no ticks from the user, and say nothing about it.
    LogCapture log;
    LocoCheckListBox* usedBy = classPage->GetUsedByList();
    sim.MouseMove(ItemPoint(usedBy, 0));
    sim.MouseClick();
    ASSERT_NO_FATAL_FAILURE(Enter(0));  // the display delivers in order: the click has been handled
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_FALSE(window->IsChanged());
    EXPECT_EQ(Table().GetSelected(C::Cargo), NameList({"CARGO1"}));
}

TEST_F(ObjDataPageTest, TicksGoIntoTheSelectionAndSurviveAClassSwitch)
{
    SelectClass(VehicleClass);
    ASSERT_NO_FATAL_FAILURE(Tick(0));  // Alpha loco on: appended
    EXPECT_EQ(Table().GetSelected(VehicleClass), NameList({"LOCOZ", "GHOST", "LOCOA"}));
    EXPECT_EQ(Status(1), "3/224 items selected");
    EXPECT_TRUE(window->IsChanged());
    ASSERT_NO_FATAL_FAILURE(Tick(2));  // Zeta loco off: its first occurrence removed
    EXPECT_EQ(Table().GetSelected(VehicleClass), NameList({"GHOST", "LOCOA"}));
    EXPECT_EQ(Status(1), "2/224 items selected");

    // The details show the selection as it was when the pointer came.
    SelectClass(C::Cargo);
    ASSERT_NO_FATAL_FAILURE(Enter(1));  // Passengers
    EXPECT_EQ(CheckStates(*classPage->GetUsedByList()), (std::vector<bool>{false}));  // Zeta loco is off now
    SelectClass(VehicleClass);
    EXPECT_EQ(CheckStates(*objects), (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(Status(1), "2/224 items selected");
    ASSERT_NO_FATAL_FAILURE(Tick(2));  // on again: at the end of the list
    EXPECT_EQ(Table().GetSelected(VehicleClass), NameList({"GHOST", "LOCOA", "LOCOZ"}));
}

TEST_F(ObjDataPageTest, MissingObjectsAreListedAndHoldTheirSlots)
{
    // Sorted: five, four, one (X1), three (X3), two (X2); GONE1 and GONE2 after them.
    SelectClass(C::Crossing);
    EXPECT_EQ(Status(0), "7 Crossings (2 not in the game directory)");
    EXPECT_EQ(Status(1), "3/4 items selected");  // X1, and GONE1 and GONE2 listed after the catalogue's
    EXPECT_EQ(objects->GetCount(), 7);
    EXPECT_EQ(Table().GetRoom(C::Crossing), 1);  // the saved game's rule, not the list's
    ASSERT_NO_FATAL_FAILURE(Tick(4));
    EXPECT_EQ(Status(1), "4/4 items selected");
    {
        LogCapture log;
        ASSERT_NO_FATAL_FAILURE(RefusedTick(3, log));
        EXPECT_EQ(log.Errors(), std::vector<wxString>{TooMany});  // once for the click
        EXPECT_FALSE(objects->IsChecked(3));
        EXPECT_EQ(Table().GetSelected(C::Crossing), NameList({"X1", "GONE1", "GONE2", "X2"}));
    }
    {
        LogCapture log;
        ASSERT_NO_FATAL_FAILURE(Enter(3));  // passing over an item at the cap says nothing
        ASSERT_NO_FATAL_FAILURE(Enter(2));
        EXPECT_TRUE(log.Errors().empty());
    }
    ASSERT_NO_FATAL_FAILURE(Tick(2));  // unticking makes room again
    ASSERT_NO_FATAL_FAILURE(Tick(3));
    EXPECT_EQ(Table().GetSelected(C::Crossing), NameList({"GONE1", "GONE2", "X2", "X3"}));
    EXPECT_EQ(Status(1), "4/4 items selected");
    // A missing object can go too, and come back while the window is open.
    ASSERT_NO_FATAL_FAILURE(Tick(5));
    EXPECT_EQ(Table().GetSelected(C::Crossing), NameList({"GONE2", "X2", "X3"}));
    ASSERT_NO_FATAL_FAILURE(Tick(5));
    EXPECT_EQ(Table().GetSelected(C::Crossing), NameList({"GONE2", "X2", "X3", "GONE1"}));
}

TEST_F(ObjDataPageTest, AClassWithoutObjectsShowsAnEmptyPage)
{
    SelectClass(VehicleClass);
    SelectClass(C::Snow);
    EXPECT_EQ(objects->GetCount(), 0);
    EXPECT_EQ(Caption(), "");
    EXPECT_EQ(classPage->GetUsesList()->GetCount(), 0);
    EXPECT_EQ(classPage->GetUsedByList()->GetCount(), 0);
    EXPECT_EQ(Status(0), "0 Snow");
    EXPECT_EQ(Status(1), "0/1 items selected");
    SelectClass(C::Water);
    EXPECT_EQ(Status(0), "0 Water");
}

TEST_F(ObjDataPageTest, TheFilterNarrowsTheListButNotTheClass)
{
    SelectClass(VehicleClass);
    ASSERT_NO_FATAL_FAILURE(TypeFilter("LOCO"));  // descriptions, ignoring case
    EXPECT_EQ(Labels(objects), NameList({"Alpha loco", "Zeta loco"}));
    EXPECT_EQ(Caption(), "Alpha loco");
    ASSERT_NO_FATAL_FAILURE(TypeFilter("coachm"));  // names too
    EXPECT_EQ(Labels(objects), NameList({"Mail coach"}));
    EXPECT_EQ(Status(0), "1 of 4 shown, 2/224 ticked (1 not in the game directory)");  // of the whole class
    EXPECT_EQ(Status(1), "2/224 items selected");  // Zeta loco and GHOST, hidden, still count
    ASSERT_NO_FATAL_FAILURE(TypeFilter("nothing like it"));
    EXPECT_EQ(objects->GetCount(), 0);
    EXPECT_EQ(Caption(), "");
    ASSERT_NO_FATAL_FAILURE(TypeFilter(""));
    EXPECT_EQ(Labels(objects),
              NameList({"Alpha loco", "Mail coach", "Zeta loco", "GHOST (not in the game directory)"}));
    EXPECT_EQ(Status(0), "4 Vehicles (1 not in the game directory)");

    // The cap counts hidden ticks: one free crossing, taken while hidden.
    SelectClass(C::Crossing);
    ASSERT_NO_FATAL_FAILURE(TypeFilter("o"));
    ASSERT_NO_FATAL_FAILURE(Tick(4));  // Crossing two
    ASSERT_NO_FATAL_FAILURE(TypeFilter("three"));
    EXPECT_EQ(Labels(objects), NameList({"Crossing three"}));
    EXPECT_EQ(Status(1), "4/4 items selected");
    {
        LogCapture log;
        ASSERT_NO_FATAL_FAILURE(RefusedTick(0, log));
        EXPECT_EQ(log.Errors(), std::vector<wxString>{TooMany});
        EXPECT_FALSE(objects->IsChecked(0));
        EXPECT_EQ(Status(1), "4/4 items selected");
    }

    // The filter stays when the class changes.
    SelectClass(VehicleClass);
    EXPECT_EQ(classPage->GetFilter()->GetValue(), "three");
    EXPECT_EQ(objects->GetCount(), 0);
    EXPECT_EQ(Status(0), "0 of 4 shown, 2/224 ticked (1 not in the game directory)");
    EXPECT_EQ(Table().GetSelected(C::Crossing), NameList({"X1", "GONE1", "GONE2", "X2"}));
}

TEST_F(ObjDataPageTest, ATickIsSavedIntoTheClassRange)
{
    SelectClass(VehicleClass);
    ASSERT_NO_FATAL_FAILURE(Tick(0));  // Alpha loco on
    SelectClass(C::Crossing);
    ASSERT_NO_FATAL_FAILURE(Tick(2));  // X1 off
    LogCapture log;
    ChooseCommand(frame, SaveCommand);
    EXPECT_FALSE(window->IsChanged());
    // The world does not use it, as the locks let it go: no warning, an info line.
    EXPECT_TRUE(log.Warnings().empty());
    EXPECT_EQ(log.Infos(),
              std::vector<wxString>{"The file X1 was taken out of the saved game: the world does not use it."});

    SaveGameFile saved(path, Catalogue());
    ASSERT_TRUE(saved.IsOk()) << saved.GetProblem();
    const ObjDataListBlock& table = *saved.GetObjDataList();
    EXPECT_EQ(table.GetSlotName(FirstVehicle), "LOCOZ");
    EXPECT_EQ(table.GetSlotName(FirstVehicle + 1), "GHOST");
    EXPECT_EQ(table.GetSlotName(FirstVehicle + 2), "LOCOA");
    EXPECT_EQ(table.GetSlotClass(FirstVehicle + 2), VehicleClass);
    EXPECT_EQ(table.GetSlotName(size_t(ObjectClassFirstSlot(C::Crossing))), "");
    EXPECT_EQ(table.GetSelected(VehicleClass), NameList({"LOCOZ", "GHOST", "LOCOA"}));
    EXPECT_EQ(table.GetSelected(C::Crossing), NameList({"GONE1", "GONE2"}));
}

TEST_F(ObjDataPageTest, TheKeyboardCursorShowsAndTicksObjectsAsThePointerDoes)
{
    ASSERT_NE(page, nullptr);
    SelectClass(VehicleClass);
    objects->SetFocus();
    // Arriving, the cursor stands on the object the details show.
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == objects && objects->GetCurrentItem() == 0; }));
    sim.Char(WXK_DOWN);
    ASSERT_TRUE(WaitFor([&] { return Caption() == "Mail coach"; }));
    EXPECT_EQ(objects->GetHighlightedItem(), 1);
    EXPECT_EQ(Labels(classPage->GetUsesList()), NameList({"Mail"}));
    sim.Char(WXK_SPACE);
    ASSERT_TRUE(WaitFor([&] { return objects->IsChecked(1); }));
    EXPECT_EQ(Table().GetSelected(VehicleClass), NameList({"LOCOZ", "GHOST", "COACHM"}));
    EXPECT_EQ(Status(1), "3/224 items selected");
    sim.Char(WXK_END);  // the last: the object the game directory lacks
    ASSERT_TRUE(WaitFor([&] { return Caption() == "GHOST (not in the game directory)"; }));
    EXPECT_EQ(classPage->GetUsesList()->GetCount(), 0);
    sim.Char(WXK_UP);
    ASSERT_TRUE(WaitFor([&] { return Caption() == "Zeta loco"; }));
    EXPECT_EQ(Labels(classPage->GetUsesList()), NameList({"Standard track", "Passengers"}));
}

// Objects that share a description: each item names its file after it, and
// the details always name the file.
class SharedDescriptionPageTest : public ObjDataPageTest {
protected:
    static ObjectCatalogue SharedCatalogue()
    {
        std::vector<ObjDataFile> entries = GameEntries();
        entries.push_back(CatalogueEntry(VehicleClass, "PCAR2", "Passenger Carriage"));
        entries.push_back(CatalogueEntry(VehicleClass, "PCAR1", "Passenger Carriage"));
        entries.push_back(CatalogueEntry(VehicleClass, "PCAR3", "passenger carriage"));
        return MakeCatalogue(std::move(entries));
    }
    SharedDescriptionPageTest() : ObjDataPageTest(SharedCatalogue()) {}
};

TEST_F(SharedDescriptionPageTest, ItemsOfOneDescriptionNameTheirFiles)
{
    const wxString dash = wxString(" ") + wxUniChar(0x2014) + " ";
    SelectClass(VehicleClass);
    const wxString labels[] = {"Alpha loco",
                               "Mail coach",
                               "Passenger Carriage" + dash + "PCAR1",
                               "Passenger Carriage" + dash + "PCAR2",
                               "passenger carriage" + dash + "PCAR3",
                               "Zeta loco",
                               "GHOST (not in the game directory)"};
    EXPECT_EQ(ToNames(Labels(objects)), Names(std::begin(labels), std::end(labels)));
    ASSERT_NO_FATAL_FAILURE(Enter(3));
    EXPECT_EQ(Caption(), "Passenger Carriage");
    EXPECT_EQ(classPage->GetFileText()->GetText(), "PCAR2");
    // The filter finds them by the name the label now shows.
    ASSERT_NO_FATAL_FAILURE(TypeFilter("pcar"));
    EXPECT_EQ(objects->GetCount(), 3);
    EXPECT_EQ(Status(0), "3 of 7 shown, 2/224 ticked (1 not in the game directory)");
}

// A class of thousands, narrowed by the filter: each row the pointer meets is
// the narrowed list's, wherever it is scrolled.
class LongClassPageTest : public ObjDataPageTest {
protected:
    LongClassPageTest() : ObjDataPageTest(LongCatalogue()) {}
};

TEST_F(LongClassPageTest, ThePointerOverARowOfAFilteredLongListMeetsThatObject)
{
    ASSERT_NE(page, nullptr);
    SelectClass(VehicleClass);
    ASSERT_EQ(objects->GetCount(), 3 + RailcarCount + 1);  // and GHOST, which the game directory lacks
    TypeFilter("railcar 1");
    ASSERT_EQ(objects->GetCount(), 1000);
    EXPECT_EQ(objects->GetString(0), "Railcar 1000");
    EXPECT_EQ(Status(0), "1,000 of 3,004 shown, 2/224 ticked (1 not in the game directory)");  // thousands grouped

    objects->EnsureVisible(900);  // far down the narrowed list
    Enter(900);
    EXPECT_EQ(Caption(), "Railcar 1900");
    EXPECT_EQ(objects->GetHighlightedItem(), 900);
    EXPECT_EQ(Labels(classPage->GetUsesList()), NameList({"Standard track"}));
    Tick(900);
    EXPECT_TRUE(Table().GetSelected(VehicleClass).Index("RC1900") != wxNOT_FOUND);

    // Narrowed again, the list shows its top; the same place on the screen
    // is now another object's row.
    const wxPoint place = ItemPoint(objects, 900);
    TypeFilter("railcar 19");
    ASSERT_EQ(objects->GetCount(), 100);
    EXPECT_EQ(objects->GetViewStart().y, 0);
    sim.MouseMove(wxPoint(5, 5));
    sim.MouseMove(place);
    ASSERT_TRUE(WaitFor([&] { return Caption() == objects->GetString(objects->ItemAt(objects->ScreenToClient(place))); }));
    EXPECT_TRUE(objects->IsChecked(0));  // Railcar 1900, ticked above
}

}  // namespace
