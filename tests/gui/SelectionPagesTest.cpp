// Selections that travel between saved games, in the editor: the preview of
// taking another save's objects or a list's, its OK and Cancel, the list
// written and read; and the filters of the "ObjData" page, shared by every
// window, with their count line and the keyboard after them.
#include <functional>
#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/ffile.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "GuiTestSupport.h"
#include "app/ImportPreviewDialog.h"
#include "app/MainFrame.h"
#include "app/SaveGameWindow.h"
#include "format/ObjDataListBlock.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"
#include "pages/LocoCheckListBox.h"
#include "pages/ObjDataClassPage.h"
#include "pages/ObjDataPage.h"
#include "pages/ObjectFilter.h"
#include "pages/WrappingText.h"
#include "support/ChunkEncoders.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"

namespace {

namespace C = ObjectClasses;
// The fixtures put their vehicles in this slot and the ones right after it.
const size_t FirstVehicle = size_t(ObjectClassFirstSlot(VehicleClass));

// The preview dialog, answered by a function that may look at it and change its mode first.
class ExpectPreview : public wxExpectModalBase<ImportPreviewDialog, ExpectPreview> {
public:
    // The answer may capture a test's locals by reference, as it runs while the wxTEST_DIALOG
    // statement is still being carried out.
    explicit ExpectPreview(std::function<int(ImportPreviewDialog&)> answer) : m_answer(std::move(answer)) {}

protected:
    // Called instead of showing the dialog. The dialog is already built, so the answer can read
    // and change it, and the id it returns is what ShowModal gives its caller.
    int OnInvoked(ImportPreviewDialog* dialog) const override { return m_answer(*dialog); }

private:
    std::function<int(ImportPreviewDialog&)> m_answer;
};

Bytes Header(int objectClass, const std::string& name)
{
    return ObjectBuilder(objectClass, name).Header();
}

// LOCO1 requires TRACK1; the window's save carries LOCO2 and LOCO3, the
// other save LOCO1, LOCO3 and GONE, which the game directory lacks.
ObjectCatalogue ImportCatalogue()
{
    // LOCO1 is the one entry with a requirement, so taking it must bring in TRACK1 as well. GONE
    // is left out on purpose: a save can carry it, but it cannot be added from here.
    std::vector<ObjDataFile> entries;
    entries.push_back(CatalogueEntry(C::Track, "TRACK1", "Track one"));
    entries.push_back(CatalogueEntry("LOCO1", ObjectBuilder(VehicleClass, "LOCO1"), "Loco one",
                                     std::vector<ObjectReference>{Requires(C::Track, "TRACK1")}));
    entries.push_back(CatalogueEntry(VehicleClass, "LOCO2", "Loco two"));
    entries.push_back(CatalogueEntry(VehicleClass, "LOCO3", "Loco three"));
    return MakeCatalogue(std::move(entries));
}

class SelectionImportTest : public SaveWindowTest {
protected:
    // Runs before SetUp, so the catalogue is in place by the time the save is opened.
    SelectionImportTest() { StartWith(ImportCatalogue()); }

    void SetUp() override
    {
        const wxString own = SaveBuilder()
                                 .Slot(FirstVehicle, Header(VehicleClass, "LOCO2"))
                                 .Slot(FirstVehicle + 1, Header(VehicleClass, "LOCO3"))
                                 .Write(Work(), "OWN.SV5");
        // LOCO3 is in both saves and so counts as already carried. GONE is written by name, as
        // there is no catalogue entry behind it.
        other = SaveBuilder()
                    .Slot(FirstVehicle, Header(VehicleClass, "LOCO1"))
                    .Slot(FirstVehicle + 1, Header(VehicleClass, "LOCO3"))
                    .SlotObject(FirstVehicle + 2, 0x80 | VehicleClass, "GONE")
                    .Write(Work(), "OTHER.SV5");
        ASSERT_NO_FATAL_FAILURE(OpenSave(own, wxRect(0, 40, 900, 650)));
    }

    ObjDataListBlock& Table() const { return *window->GetFile().GetObjDataList(); }
    wxArrayString Vehicles() const { return Table().GetSelected(VehicleClass); }

    wxString other;
};

// Plain numbers in the order the tests write them in braces. Required objects are counted within
// added too: taking LOCO1 with its TRACK1 gives added 2, required 1.
struct Counts {
    size_t added, required, cannot, takenOut, carried;
    bool operator==(const Counts& o) const
    {
        return added == o.added && required == o.required && cannot == o.cannot && takenOut == o.takenOut
               && carried == o.carried;
    }
};

// Copies the numbers out, so they can still be compared after the dialog has changed mode or gone.
Counts CountsOf(const ImportOutcome& outcome)
{
    return {outcome.Added(), outcome.Required(), outcome.Cannot(), outcome.TakenOut(), outcome.AlreadyCarried()};
}

}  // namespace

// The preview works it out in both modes and changes nothing; Cancel leaves
// the save as it was, OK makes it as one edit.
TEST_F(SelectionImportTest, ThePreviewShowsBothModesAndOnlyOkChangesTheSave)
{
    const wxArrayString before = Vehicles();
    Counts add{}, match{};
    wxString summary, report, title;
    bool result = true;
    wxTEST_DIALOG(result = window->TakeObjectsFrom(other), ExpectPreview([&](ImportPreviewDialog& dialog) {
                      title = dialog.GetTitle();
                      // Read before the mode is touched, so this also pins the mode the dialog
                      // opens in: the one that takes nothing out.
                      add = CountsOf(dialog.GetOutcome());
                      dialog.SetMode(ImportMode::Match);
                      match = CountsOf(dialog.GetOutcome());
                      summary = dialog.GetSummary()->GetLabel();
                      report = dialog.GetReport()->GetValue();
                      return wxID_CANCEL;
                  }));
    // It started as true, so the false must come from the cancelled call.
    EXPECT_FALSE(result);
    EXPECT_EQ(title, "Take objects from OTHER.SV5");
    EXPECT_EQ(add, (Counts{2, 1, 1, 0, 1}));  // LOCO1 with TRACK1; GONE; LOCO3
    // Match differs from add in one number: LOCO2 is in this save but not in the other, so
    // takenOut goes from 0 to 1.
    EXPECT_EQ(match, (Counts{2, 1, 1, 1, 1}));  // and LOCO2 goes
    EXPECT_EQ(summary, "In all: add 2 (1 required), cannot add 1, take out 1, 1 already carried");
    // The spaces belong to the report's columns, and the line names the object that brought TRACK1
    // in, so the user sees why it is there.
    EXPECT_NE(report.find("  add       TRACK1 (Track one), required by LOCO1\n"), wxString::npos) << report;
    EXPECT_NE(report.find("  cannot    GONE: not in the game directory"), wxString::npos) << report;
    EXPECT_NE(report.find("  take out  LOCO2 (Loco two)\n"), wxString::npos) << report;
    // Cancelled: not a tick changed, nothing noted, no mark in the title.
    EXPECT_EQ(ToNames(Vehicles()), ToNames(before));
    EXPECT_EQ(window->GetFile().GetChangeCount(), 0u);
    EXPECT_FALSE(window->IsChanged());
    EXPECT_EQ(window->GetTitle(), path);

    // The page is brought up before the import, so the ticks checked at the end show that a page
    // already on screen follows the edit.
    ObjDataClassPage* classPage = ShowPage<ObjDataPage>("ObjData")->GetClassPage();
    classPage->SetClass(VehicleClass);
    wxTEST_DIALOG(result = window->TakeObjectsFrom(other), ExpectPreview([](ImportPreviewDialog& dialog) {
                      dialog.SetMode(ImportMode::Match);
                      return wxID_OK;
                  }));
    EXPECT_TRUE(result);
    // LOCO2 is gone, LOCO3 stays, and LOCO1 comes after it, not in the place LOCO2 had.
    EXPECT_EQ(ToNames(Vehicles()), (Names{"LOCO3", "LOCO1"}));
    EXPECT_EQ(ToNames(Table().GetSelected(C::Track)), Names{"TRACK1"});
    // Three objects changed, LOCO1 and TRACK1 in and LOCO2 out, yet they count as a single edit.
    EXPECT_EQ(window->GetFile().GetChangeCount(), 1u);  // one edit
    EXPECT_EQ(window->GetTitle(), "*" + path);
    // The page shows the new ticks at once.
    EXPECT_EQ(CheckStates(*classPage->GetObjectList()), (std::vector<bool>{true, true, false}));
    // LOCO1 and LOCO3; TRACK1 belongs to another class and is not counted here.
    EXPECT_EQ(classPage->GetStatusBar()->GetStatusText(1), "2/224 items selected");
}

// The menu command asks for the other save, then previews.
TEST_F(SelectionImportTest, TheFileMenuTakesObjectsFromAnotherSave)
{
    ExpectFileDialog::Seen seen;
    // Two dialogs in this order: the file dialog names the other save, then the preview is
    // accepted in the mode it opens in. That mode takes nothing out, so LOCO2 is still among the
    // vehicles below.
    wxTEST_DIALOG(ChooseCommand(frame, TakeObjectsCommand), ExpectFileDialog(other, wxID_OK, &seen),
                  ExpectPreview([](ImportPreviewDialog&) { return wxID_OK; }));
    EXPECT_EQ(seen.message, "Take objects from another saved game");
    EXPECT_EQ(ToNames(Vehicles()), (Names{"LOCO2", "LOCO3", "LOCO1"}));
    EXPECT_EQ(window->GetFile().GetChangeCount(), 1u);
}

// A list written from one save and read into another: the same preview,
// its unknown lines named with their numbers; a refused file is one message.
TEST_F(SelectionImportTest, AListIsWrittenAndReadBackWithItsUnknownLinesReported)
{
    const wxString list = Work().File("OWN.txt");
    ASSERT_TRUE(window->ExportSelectionTo(list));
    wxString text;
    ASSERT_TRUE(wxFFile(list).ReadAll(&text));
    EXPECT_TRUE(text.StartsWith("# kestrin-selection 1\n")) << text;
    // The tab after the name shows that a further field follows it. The list written by hand below
    // leaves that field out and is still read.
    EXPECT_NE(text.find("Vehicles\tLOCO2\t"), wxString::npos) << text;

    // Another list: one object, a line of a class that does not exist.
    const wxString wrong = Work().File("WANTED.txt");
    {
        // The inner block closes the file, so its text is on disk before the import reads it.
        wxFFile out(wrong, "w");
        out.Write("# kestrin-selection 1\nVehicles\tLOCO1\nTrams\tTRAM1\n");
    }
    wxString report, summary;
    bool result = false;
    wxTEST_DIALOG(result = window->ImportSelectionFrom(wrong), ExpectPreview([&](ImportPreviewDialog& dialog) {
                      report = dialog.GetReport()->GetValue();
                      summary = dialog.GetSummary()->GetLabel();
                      return wxID_OK;
                  }));
    // A line that names no object does not refuse the list; the rest of it is still taken.
    EXPECT_TRUE(result);
    EXPECT_TRUE(report.StartsWith("WANTED.txt, line 3: ")) << report;
    EXPECT_TRUE(summary.EndsWith("; 1 line of the list names no object")) << summary;
    EXPECT_EQ(ToNames(Vehicles()), (Names{"LOCO2", "LOCO3", "LOCO1"}));

    // Read back, the first list takes the save back to what it carried: match mode.
    wxTEST_DIALOG(result = window->ImportSelectionFrom(list), ExpectPreview([](ImportPreviewDialog& dialog) {
                      dialog.SetMode(ImportMode::Match);
                      return wxID_OK;
                  }));
    EXPECT_TRUE(result);
    // LOCO1 came from the other list and is not in this one, so match mode takes it out again.
    EXPECT_EQ(ToNames(Vehicles()), (Names{"LOCO2", "LOCO3"}));

    const wxString junk = Work().File("JUNK.txt");
    {
        wxFFile out(junk, "wb");
        // The length is given because the data holds zero bytes, where a plain C string would end;
        // binary mode keeps the line ends as they are.
        out.Write(std::string("\x89PNG\r\n\x1a\n\0\0\xff\xfe", 12).data(), 12);
    }
    LogCapture log;
    EXPECT_FALSE(window->ImportSelectionFrom(junk));  // no dialog: wxTEST_DIALOG would fail on one
    // The capture starts right before the import, so this counts that call's messages alone.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(log.Errors()[0].StartsWith("Cannot read JUNK.txt: ")) << log.Errors()[0];
}

namespace {

struct Vehicle {
    const char* name;
    const char* description;
    int mode, type, flags, designed;
};
// Two rail engines, a bus, a tram, an aircraft and a ship, read from files.
const Vehicle Vehicles[] = {
    {"RAIL1", "Steam engine", 0, 0, 0, 1900}, {"RAIL2", "Diesel engine", 0, 0, 0, 1960},
    {"BUS1", "Bus", 1, 1, 0x200, 1930},       {"TRAM1", "Tram", 1, 3, 0, 1905},
    {"PLANE1", "Plane", 2, 4, 0, 1950},       {"SHIP1", "Ship", 3, 5, 0, 1920},
};

class FilterTest : public SaveWindowTest {
protected:
    // Unlike the import tests, this one writes real object files and reads the catalogue from
    // them, so the filters work on values that went through the reader. The order matters: files,
    // catalogue, save, then the page.
    void SetUp() override
    {
        // The track takes index 0, so the vehicles start at 1: objects[1] below is RAIL1 and
        // objects[3] is BUS1.
        std::vector<ObjectBuilder> objects = {ObjectBuilder(C::Track, "TRACK1").Description("Track one")};
        for (const Vehicle& v : Vehicles)
            objects.push_back(ObjectBuilder(VehicleClass, v.name)
                                  .Description(v.description)
                                  .Byte(VehicleModeOffset, uint8_t(v.mode))
                                  .Byte(3, uint8_t(v.type))
                                  .Word(VehicleFlagsOffset, uint16_t(v.flags))
                                  .Word(0x114, uint16_t(v.designed)));
        const wxString game = Work().File("game");
        WriteObjDataDir(game, objects);
        StartWith(ReadCatalogueOf(game));
        // The steam engine and the bus carried, and GONE, which the directory lacks.
        save = SaveBuilder()
                   .Slot(FirstVehicle, objects[1].Header())
                   .Slot(FirstVehicle + 1, objects[3].Header())
                   .SlotObject(FirstVehicle + 2, 0x80 | VehicleClass, "GONE")
                   .Write(Work(), "GAME.SV5");
        ASSERT_NO_FATAL_FAILURE(OpenSave(save, wxRect(0, 40, 1000, 700)));
        page = ShowPage<ObjDataPage>("ObjData");
        ASSERT_NE(page, nullptr);
        classPage = page->GetClassPage();
        // The class number serves as the line in the class list.
        ChooseListLine(page->GetClassList(), VehicleClass);
        window->Raise();
        // The keyboard test sends real key presses, so the list must be on screen before a test
        // goes on.
        ASSERT_TRUE(WaitFor([this] { return classPage->GetObjectList()->IsShownOnScreen(); }));
    }

    static void SetYear(wxSpinCtrl* spin, int year)
    {
        // SetValue on a wxSpinCtrl sends no event, so the page would not hear of the new year. The
        // event a user's change would cause is therefore made and sent by hand.
        spin->SetValue(year);
        wxSpinEvent event(wxEVT_SPINCTRL, spin->GetId());
        event.SetEventObject(spin);
        event.SetPosition(year);
        spin->GetEventHandler()->ProcessEvent(event);
    }
    // Takes the page as an argument so that a second window's list can be read the same way.
    static std::vector<wxString> Labels(const ObjDataClassPage* classPage)
    {
        std::vector<wxString> labels;
        const LocoCheckListBox* list = classPage->GetObjectList();
        for (int i = 0; i < list->GetCount(); ++i)
            labels.push_back(list->GetString(i));
        return labels;
    }
    std::vector<wxString> Labels() const { return Labels(classPage); }
    // The first field has the count of what is shown; the second, read in the import test, has the
    // selected items.
    wxString Count() const { return classPage->GetStatusBar()->GetStatusText(0); }

    wxString save;
    ObjDataPage* page = nullptr;
    ObjDataClassPage* classPage = nullptr;
};

}  // namespace

// The cases run one after another on the same page. Each sets all five controls, so nothing of the
// case before it remains.
TEST_F(FilterTest, EachFilterNarrowsTheListWithTheTextAndCountsWhatItShows)
{
    EXPECT_TRUE(classPage->GetKindChoice()->IsShownOnScreen());
    EXPECT_EQ(classPage->GetDesignedFrom()->GetValue(), 1900);  // the catalogue's first and last years
    EXPECT_EQ(classPage->GetDesignedTo()->GetValue(), 1960);
    // The six vehicles of the directory and GONE, which is listed because the save carries it. The
    // track is of another class.
    EXPECT_EQ(Count(), "7 Vehicles (1 not in the game directory)");
    // A null count means the count line is not checked. In the last case, with no filter set,
    // shown is not used and the number of lines is checked instead.
    struct Case {
        const char* why;
        ShowObjects show;
        int kind;  // line of the kind choice: 0 all, 1 rail, 2 road, 3 tram, 4 air, 5 water
        int from, to;
        const char* text;
        std::vector<wxString> shown;
        const char* count;
    };
    // GONE comes after the others, out of alphabetical order, and drops out once a kind or
    // narrower years are chosen. Both years are included: 1920 to 1950 keeps the ship of 1920 and
    // the plane of 1950. Bus and tram share mode 1, yet road lists the one and tram the other. The
    // text "dies" finds "Diesel engine", so case does not matter.
    const Case cases[] = {
        {"ticked",
         ShowObjects::Ticked,
         0,
         1900,
         1960,
         "",
         {"Bus", "Steam engine", "GONE (not in the game directory)"},
         "3 of 7 shown, 3/224 ticked (1 not in the game directory)"},
        {"not ticked",
         ShowObjects::NotTicked,
         0,
         1900,
         1960,
         "",
         {"Diesel engine", "Plane", "Ship", "Tram"},
         "4 of 7 shown, 3/224 ticked (1 not in the game directory)"},
        {"not in the game directory",
         ShowObjects::NotInGameDirectory,
         0,
         1900,
         1960,
         "",
         {"GONE (not in the game directory)"},
         "1 of 7 shown, 3/224 ticked (1 not in the game directory)"},
        {"packed: none",
         ShowObjects::Packed,
         0,
         1900,
         1960,
         "",
         {},
         "0 of 7 shown, 3/224 ticked (1 not in the game directory)"},
        {"rail", ShowObjects::All, 1, 1900, 1960, "", {"Diesel engine", "Steam engine"}, nullptr},
        {"rail and the text", ShowObjects::All, 1, 1900, 1960, "dies", {"Diesel engine"}, nullptr},
        {"tram", ShowObjects::All, 3, 1900, 1960, "", {"Tram"}, nullptr},
        {"road, not the tram", ShowObjects::All, 2, 1900, 1960, "", {"Bus"}, nullptr},
        {"water", ShowObjects::All, 5, 1900, 1960, "", {"Ship"}, nullptr},
        {"designed 1920 to 1950", ShowObjects::All, 0, 1920, 1950, "", {"Bus", "Plane", "Ship"}, nullptr},
        {"years and not ticked", ShowObjects::NotTicked, 0, 1920, 1950, "", {"Plane", "Ship"}, nullptr},
        {"all again", ShowObjects::All, 0, 1900, 1960, "", {}, "7 Vehicles (1 not in the game directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The values of ShowObjects double as the line numbers of this choice.
        ChooseChoiceLine(classPage->GetShowChoice(), int(c.show));
        ChooseChoiceLine(classPage->GetKindChoice(), c.kind);
        SetYear(classPage->GetDesignedFrom(), c.from);
        SetYear(classPage->GetDesignedTo(), c.to);
        classPage->GetFilter()->SetValue(c.text);
        if (c.show != ShowObjects::All || c.kind != 0 || c.from != 1900 || c.to != 1960 || *c.text) {
            EXPECT_EQ(Labels(), c.shown);
        } else {
            EXPECT_EQ(Labels().size(), 7u);
        }
        if (c.count) {
            EXPECT_EQ(Count(), c.count);
        }
    }
}

// The filter stays when the class changes and in another window; classes
// without vehicles have no kind or years.
TEST_F(FilterTest, TheFiltersStayAcrossClassesAndWindows)
{
    ChooseChoiceLine(classPage->GetShowChoice(), int(ShowObjects::NotTicked));
    ChooseChoiceLine(classPage->GetKindChoice(), 1);
    // Both rail engines pass the kind, but the save carries the steam engine, so it is ticked and
    // left out.
    EXPECT_EQ(Labels(), (std::vector<wxString>{"Diesel engine"}));
    ChooseListLine(page->GetClassList(), C::Track);
    // Tracks have no kind, so the choice goes away; its setting must survive that, as the return
    // to vehicles shows.
    ASSERT_TRUE(WaitFor([&] { return !classPage->GetKindChoice()->IsShown(); }));
    EXPECT_EQ(classPage->GetShowChoice()->GetSelection(), int(ShowObjects::NotTicked));
    EXPECT_EQ(Labels(), (std::vector<wxString>{"Track one"}));  // not ticked; no kind among tracks
    EXPECT_EQ(Count(), "1 of 1 shown, 0/8 ticked");
    ChooseListLine(page->GetClassList(), VehicleClass);
    EXPECT_EQ(Labels(), (std::vector<wxString>{"Diesel engine"}));

    // Another window's page shows the same filters, and follows a change made here.
    const wxString copy = Work().File("COPY.SV5");
    // A copy under its own name gives the second window a different file with the same ticks.
    ASSERT_TRUE(wxCopyFile(save, copy));
    auto* second = dynamic_cast<SaveGameWindow*>(frame->OpenFile(copy, 0));
    ASSERT_NE(second, nullptr);
    ObjDataClassPage* secondPage = second->GetObjDataPage()->GetClassPage();
    ChooseListLine(second->GetObjDataPage()->GetClassList(), VehicleClass);
    EXPECT_EQ(secondPage->GetKindChoice()->GetSelection(), 1);
    EXPECT_EQ(Labels(secondPage), (std::vector<wxString>{"Diesel engine"}));
    // Changed in the first window alone; the checks that follow read the second one.
    ChooseChoiceLine(classPage->GetShowChoice(), int(ShowObjects::Ticked));
    EXPECT_EQ(secondPage->GetShowChoice()->GetSelection(), int(ShowObjects::Ticked));
    // Ticked and rail together: the bus is ticked but not rail, and GONE has no known kind, so the
    // steam engine is left.
    EXPECT_EQ(Labels(secondPage), (std::vector<wxString>{"Steam engine"}));
}

// After a filter, the keyboard walks and ticks the objects listed, and the
// details follow it.
TEST_F(FilterTest, TheKeyboardWorksOnTheFilteredList)
{
    ChooseChoiceLine(classPage->GetShowChoice(), int(ShowObjects::NotTicked));
    SetYear(classPage->GetDesignedFrom(), 1920);
    // Not ticked leaves the diesel engine, plane, ship and tram; from 1920 on, the tram of 1905
    // goes too.
    EXPECT_EQ(Labels(), (std::vector<wxString>{"Diesel engine", "Plane", "Ship"}));
    EXPECT_EQ(classPage->GetCaption()->GetText(), "Diesel engine");
    LocoCheckListBox* objects = classPage->GetObjectList();
    objects->SetFocus();
    // The simulator's keys go to whatever has the focus, so both the focus and the starting line
    // must be settled before the first one is sent.
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == objects && objects->GetCurrentItem() == 0; }));
    wxUIActionSimulator sim;
    sim.Char(WXK_DOWN);
    // Key presses arrive through the event loop, so their effect is waited for before the next key
    // is sent.
    ASSERT_TRUE(WaitFor([&] { return classPage->GetCaption()->GetText() == "Plane"; }));
    sim.Char(WXK_SPACE);
    ASSERT_TRUE(WaitFor([&] { return objects->IsChecked(1); }));
    const ObjDataListBlock& table = *window->GetFile().GetObjDataList();
    EXPECT_EQ(ToNames(table.GetSelected(VehicleClass)), (Names{"RAIL1", "BUS1", "GONE", "PLANE1"}));
    // The plane is now ticked but stays listed under "not ticked": the ticked count goes from 3 to
    // 4 while 3 are still shown. The line does not vanish from under the keyboard.
    EXPECT_EQ(Count(), "3 of 7 shown, 4/224 ticked (1 not in the game directory)");
    sim.Char(WXK_END);
    ASSERT_TRUE(WaitFor([&] { return classPage->GetCaption()->GetText() == "Ship"; }));
}
