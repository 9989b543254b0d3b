// Required objects in the editor: a tick on the "ObjData" page brings what
// the object requires, or is refused as a whole; saving asks about carried
// objects that lack what they require. Driven with the pointer and the menu;
// what happened is read back through the core, from memory and from disk.
#include <functional>

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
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
#include "format/RequiredObjects.h"
#include "pages/LocoCheckListBox.h"
#include "pages/ObjDataClassPage.h"
#include "pages/ObjDataPage.h"
#include "pages/WrappingText.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"

namespace {

namespace C = ObjectClasses;
constexpr int LongListVehicles = 12;

// A game directory where a loco needs its track and the track its tunnel;
// two grounds need each other and a cliff;
// a second track needs a bridge besides; one loco needs a track the
// directory lacks; and a dozen old locos need that missing track too, but
// the first needs the first track and a track mod the directory lacks.
wxString WriteGameDirectory(const TempDir& game)
{
    std::vector<ObjectBuilder> objects = {
        ObjectBuilder(C::Tunnel, "TUNNEL1").Description("Tunnel"),
        ObjectBuilder(C::Bridge, "BRIDGE1").Description("Bridge"),
        ObjectBuilder(C::Track, "TRACK1").Description("Track one").Uses({{C::Tunnel, "TUNNEL1"}}),
        ObjectBuilder(C::Track, "TRACK2").Description("Track two").Uses({{C::Tunnel, "TUNNEL1"}}).Byte(36, 1).Ref(
            C::Bridge, "BRIDGE1"),
        ObjectBuilder(C::Vehicle, "LOCO").Description("Loco").Uses({{C::Track, "TRACK1"}}),
        ObjectBuilder(C::Vehicle, "LOCO2").Description("Lost loco").Uses({{C::Track, "TRACK9"}}),
        ObjectBuilder(C::Vehicle, "LOCO3").Description("Old loco").Uses({{C::Track, "TRACK1"}}),
        ObjectBuilder(C::CliffFace, "CLIFF1").Description("Cliff"),
        ObjectBuilder(C::Ground, "GROUNDA").Description("Ground A").Uses({{C::CliffFace, "CLIFF1"}, {C::Ground, "GROUNDB"}}),
        ObjectBuilder(C::Ground, "GROUNDB").Description("Ground B").Uses({{C::CliffFace, "CLIFF1"}, {C::Ground, "GROUNDA"}}),
        ObjectBuilder(C::Climate, "CLIMATE1").Description("Temperate"),
        ObjectBuilder(C::Climate, "CLIMATE2").Description("Alpine"),
    };
    objects.push_back(ObjectBuilder(C::Vehicle, "OLD1").Uses({{C::Track, "TRACK1"}, {C::TrackMod, "TREX9"}}));
    for (int i = 2; i <= LongListVehicles; ++i)
        objects.push_back(ObjectBuilder(C::Vehicle, "OLD" + std::to_string(i)).Uses({{C::Track, "TRACK9"}}));
    WriteObjDataDir(game.Path(), objects);
    return game.Path();
}

// A saved game carrying LOCO3 (without its track), with every bridge slot
// taken by objects the game directory lacks.
SaveBuilder StandardSave()
{
    SaveBuilder save;
    save.SlotObject(size_t(ObjectClassFirstSlot(C::Vehicle)), 0x80 | C::Vehicle, "LOCO3");
    for (int i = 0; i < ObjectClassCapacity(C::Bridge); ++i)
        save.SlotObject(size_t(ObjectClassFirstSlot(C::Bridge) + i), 0x80 | C::Bridge, "GONE" + std::to_string(i));
    return save;
}

class RequiredObjectsPageTest : public SaveWindowTest {
protected:
    RequiredObjectsPageTest()
    {
        NoDoubleClicks();
        StartWith(ReadCatalogueOf(WriteGameDirectory(game)));
    }

    // Opens the saved game and shows its "ObjData" page.
    void Open(const SaveBuilder& save, const wxString& name = "GAME.SV5")
    {
        ASSERT_NO_FATAL_FAILURE(OpenSave(save.Write(Work(), name), wxRect(0, 40, 1000, 700)));
        page = ShowPage<ObjDataPage>("ObjData");
        ASSERT_NE(page, nullptr);
        classPage = page->GetClassPage();
        objects = classPage->GetObjectList();
        window->Raise();
        ASSERT_TRUE(WaitFor([this] { return objects->IsShownOnScreen() && AllocatedAsSized(objects); }));
    }

    ObjDataListBlock& Table() { return *window->GetFile().GetObjDataList(); }

    // Chooses a class in the class list as a user's click would report it.
    void SelectClass(int objectClass) { ChooseListLine(page->GetClassList(), objectClass); }
    // The object list's item of a catalogue object, or -1.
    int ItemOf(const char* name) const
    {
        const ObjDataFile* entry = Catalogue().FindObject(name);
        for (int i = 0; i < objects->GetCount(); ++i)
            if (objects->GetClientData(i) == entry)
                return i;
        return -1;
    }
    bool Ticked(const char* name) const { return objects->IsChecked(ItemOf(name)); }
    // The ticked labels of a detail list, sorted.
    static wxArrayString TickedLabels(LocoCheckListBox* list)
    {
        wxArrayString labels;
        for (int i = 0; i < list->GetCount(); ++i)
            if (list->IsChecked(i))
                labels.Add(list->GetString(i));
        labels.Sort();
        return labels;
    }
    wxString Caption() const { return classPage->GetCaption()->GetText(); }

    // Moves the pointer onto an object's item; the page shows its details.
    void Enter(const char* name)
    {
        const int index = ItemOf(name);
        ASSERT_GE(index, 0) << name;
        ASSERT_TRUE(WaitFor([&] { return objects->IsShownOnScreen() && AllocatedAsSized(objects); }));
        const wxRect rect = objects->GetItemRect(index);
        sim.MouseMove(wxPoint(5, 5));  // off the list first, so that entering is news
        sim.MouseMove(objects->ClientToScreen(wxPoint(rect.x + 8, rect.y + rect.height / 2)));
        const wxString description = objects->GetString(index);
        ASSERT_TRUE(WaitFor([&] { return Caption() == description; })) << "no details for " << name;
    }
    // Clicks an object's item and waits until its tick has turned.
    void Tick(const char* name)
    {
        const bool before = Ticked(name);
        Enter(name);
        sim.MouseClick();
        ASSERT_TRUE(WaitFor([&] { return Ticked(name) != before; })) << name;
    }
    // Clicks an object's item whose tick is refused; waits for the message.
    void RefusedTick(const char* name, const LogCapture& log)
    {
        Enter(name);
        sim.MouseClick();
        ASSERT_TRUE(WaitFor([&] { return !log.Errors().empty(); })) << "no refusal for " << name;
    }

    std::vector<wxArrayString> Selections()
    {
        std::vector<wxArrayString> lists;
        for (int c = 0; c < ObjectClassCount; ++c)
            lists.push_back(Table().GetSelected(c));
        return lists;
    }

    TempDir game;
    ObjDataPage* page = nullptr;
    ObjDataClassPage* classPage = nullptr;
    LocoCheckListBox* objects = nullptr;
    wxUIActionSimulator sim;
};

TEST_F(RequiredObjectsPageTest, ATickBringsWhatTheObjectRequiresInTheirOwnClasses)
{
    ASSERT_NO_FATAL_FAILURE(Open(StandardSave()));
    // What a carried object requires shows its user ticked before it is carried itself.
    SelectClass(C::Track);
    Enter("TRACK1");
    EXPECT_EQ(classPage->GetUsedByList()->GetCount(), 3);  // Loco, Old loco, OLD1
    EXPECT_EQ(TickedLabels(classPage->GetUsedByList()), NameList({"Old loco"}));
    EXPECT_EQ(CheckStates(*classPage->GetUsesList()), (std::vector<bool>{false}));

    SelectClass(C::Vehicle);
    Tick("LOCO");
    EXPECT_EQ(Table().GetSelected(C::Vehicle), NameList({"LOCO3", "LOCO"}));
    EXPECT_EQ(Table().GetSelected(C::Track), NameList({"TRACK1"}));
    EXPECT_EQ(Table().GetSelected(C::Tunnel), NameList({"TUNNEL1"}));
    EXPECT_TRUE(window->IsChanged());
    EXPECT_EQ(CheckStates(*classPage->GetUsesList()), (std::vector<bool>{true}));  // its track came along

    SelectClass(C::Track);
    EXPECT_TRUE(Ticked("TRACK1"));
    EXPECT_FALSE(Ticked("TRACK2"));
    EXPECT_EQ(classPage->GetStatusBar()->GetStatusText(1),
              wxString::Format("1/%d items selected", ObjectClassCapacity(C::Track)));
    Enter("TRACK1");
    EXPECT_EQ(TickedLabels(classPage->GetUsedByList()), NameList({"Loco", "Old loco"}));
    EXPECT_EQ(CheckStates(*classPage->GetUsesList()), (std::vector<bool>{true}));

    // The locos carried need the track: its tick is locked, the details say
    // why, and a click on it is refused with the reason.
    EXPECT_TRUE(objects->IsLocked(ItemOf("TRACK1")));
    EXPECT_FALSE(objects->IsLocked(ItemOf("TRACK2")));
    EXPECT_EQ(classPage->GetLockText()->GetText(), "Cannot be taken away: needed by Old loco and Loco");
    {
        LogCapture log;
        RefusedTick("TRACK1", log);
        EXPECT_EQ(log.Errors(),
                  std::vector<wxString>{"Track one (TRACK1) cannot be taken out of the saved game: needed by Old loco "
                                        "and Loco."});
        EXPECT_TRUE(Ticked("TRACK1"));
        EXPECT_EQ(Table().GetSelected(C::Track), NameList({"TRACK1"}));
        EXPECT_EQ(Table().GetSelected(C::Tunnel), NameList({"TUNNEL1"}));
    }
    // The lock follows the edits: with one loco gone, one still needs it.
    SelectClass(C::Vehicle);
    Tick("LOCO");
    SelectClass(C::Track);
    EXPECT_TRUE(objects->IsLocked(ItemOf("TRACK1")));
    Enter("TRACK1");
    EXPECT_EQ(classPage->GetLockText()->GetText(), "Cannot be taken away: needed by Old loco");
}

TEST_F(RequiredObjectsPageTest, InAClassOfOneSlotATickReplacesTheObjectThere)
{
    ASSERT_NO_FATAL_FAILURE(Open(StandardSave().SlotObject(size_t(ObjectClassFirstSlot(C::Climate)), 0x80 | C::Climate,
                                                           "CLIMATE1")));
    SelectClass(C::Climate);
    EXPECT_TRUE(Ticked("CLIMATE1"));
    {
        LogCapture log;
        Tick("CLIMATE2");
        EXPECT_TRUE(log.Errors().empty());
    }
    EXPECT_FALSE(Ticked("CLIMATE1"));
    EXPECT_EQ(Table().GetSelected(C::Climate), NameList({"CLIMATE2"}));
    EXPECT_TRUE(window->IsChanged());
    // The last climate: the game needs one.
    EXPECT_TRUE(objects->IsLocked(ItemOf("CLIMATE2")));
}

TEST_F(RequiredObjectsPageTest, AnObjectOfTheShownClassThatComesAlongIsTickedOrCountedWhenHidden)
{
    ASSERT_NO_FATAL_FAILURE(Open(StandardSave()));
    SelectClass(C::Ground);
    classPage->GetFilter()->SetValue("Ground A");  // sends the text event the page filters on
    ASSERT_EQ(objects->GetCount(), 1);
    Tick("GROUNDA");
    EXPECT_EQ(Table().GetSelected(C::Ground), NameList({"GROUNDB", "GROUNDA"}));
    EXPECT_EQ(Table().GetSelected(C::CliffFace), NameList({"CLIFF1"}));
    const int cap = ObjectClassCapacity(C::Ground);
    EXPECT_EQ(classPage->GetStatusBar()->GetStatusText(1), wxString::Format("2/%d items selected", cap));

    classPage->GetFilter()->SetValue("");
    EXPECT_TRUE(Ticked("GROUNDA"));
    EXPECT_TRUE(Ticked("GROUNDB"));
    // Each requires the other: neither goes while the other is carried.
    {
        LogCapture log;
        RefusedTick("GROUNDA", log);
        EXPECT_TRUE(Contains(log.Errors()[0], "needed by Ground B")) << log.Errors()[0];
    }
    EXPECT_TRUE(Ticked("GROUNDA"));
    EXPECT_EQ(Table().GetSelected(C::Ground), NameList({"GROUNDB", "GROUNDA"}));
    EXPECT_EQ(classPage->GetStatusBar()->GetStatusText(1), wxString::Format("2/%d items selected", cap));
}

TEST_F(RequiredObjectsPageTest, ATickThatCannotBringWhatItRequiresIsRefusedWhole)
{
    ASSERT_NO_FATAL_FAILURE(Open(StandardSave()));
    struct Case {
        const char* why;
        int objectClass;
        const char* tick;
        const char* message;
        const char* other;  // an item of the same class
    };
    const Case cases[] = {
        {"the game directory lacks the track", C::Vehicle, "LOCO2",
         "Lost loco (LOCO2) needs TRACK9, which is not in the game directory.", "LOCO"},
        {"the bridges are full, though the tunnel would fit", C::Track, "TRACK2",
         "Track two (TRACK2) needs Bridge (BRIDGE1), but the Bridges have no free slot left.", "TRACK1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SelectClass(c.objectClass);
        const std::vector<wxArrayString> before = Selections();
        LogCapture log;
        ASSERT_NO_FATAL_FAILURE(RefusedTick(c.tick, log));
        Enter(c.other);  // the display delivers in order: the click is over
        EXPECT_EQ(log.Errors(), std::vector<wxString>{c.message});
        EXPECT_FALSE(Ticked(c.tick));
        EXPECT_EQ(Selections(), before);
        EXPECT_FALSE(window->IsChanged());
    }
}

// Each answer to the save question after one change: the tunnel ticked by hand.
TEST_F(RequiredObjectsPageTest, SavingAsksOnceAboutWhatCarriedObjectsLack)
{
    struct Case {
        const char* why;
        int answer;
        bool written;
        bool trackOnDisk;
    };
    const Case cases[] = {
        {"Yes adds the track, then saves", wxID_YES, true, true},
        {"No saves as it is", wxID_NO, true, false},
        {"Cancel does not save", wxID_CANCEL, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_NO_FATAL_FAILURE(Open(StandardSave(), wxString::Format("ANSWER%d.SV5", c.answer)));
        const Bytes original = ReadAll(path);
        SelectClass(C::Tunnel);
        Tick("TUNNEL1");
        SelectClass(C::Track);
        EXPECT_FALSE(Ticked("TRACK1"));

        ExpectQuestion::Seen seen;
        wxTEST_DIALOG(ChooseCommand(frame, SaveCommand), ExpectQuestion(c.answer, &seen));
        EXPECT_EQ(seen.count, 1);
        EXPECT_EQ(seen.message, "These objects need objects the saved game does not carry:\n\n"
                                "LOCO3 needs TRACK1\n\n"
                                "Add the ones the game directory has?");
        EXPECT_EQ(seen.style & (wxYES_NO | wxCANCEL), wxYES_NO | wxCANCEL);
        EXPECT_EQ(seen.parent, window);
        EXPECT_EQ(window->IsChanged(), !c.written);
        EXPECT_EQ(Ticked("TRACK1"), c.trackOnDisk);  // the shown class follows an addition

        if (!c.written) {
            EXPECT_EQ(ReadAll(path), original);
            EXPECT_FALSE(FileExists(path + ".BAK"));
            EXPECT_EQ(Table().GetSelected(C::Tunnel), NameList({"TUNNEL1"}));  // the change stays, unsaved
        } else {
            SaveGameFile saved(path, Catalogue());
            ASSERT_TRUE(saved.IsOk()) << saved.GetProblem();
            const ObjDataListBlock& table = *saved.GetObjDataList();
            EXPECT_EQ(table.GetSlotName(size_t(ObjectClassFirstSlot(C::Tunnel))), "TUNNEL1");
            EXPECT_EQ(table.GetSlotName(size_t(ObjectClassFirstSlot(C::Track))), c.trackOnDisk ? "TRACK1" : "");
            EXPECT_EQ(FindLackingObjects(table).size(), c.trackOnDisk ? 0u : 1u);
        }
        if (window->IsChanged()) {
            wxTEST_DIALOG(window->Close(), ExpectQuestion(wxID_NO));
        } else {
            window->Close();
        }
        DeletePendingWindows();
    }
}

TEST_F(RequiredObjectsPageTest, TheSaveQuestionCountsALongListAndYesWarnsAboutWhatCannotBeAdded)
{
    SaveBuilder save = StandardSave();
    for (int i = 1; i <= LongListVehicles; ++i)
        save.SlotObject(size_t(ObjectClassFirstSlot(C::Vehicle) + i), 0x80 | C::Vehicle, "OLD" + std::to_string(i));
    ASSERT_NO_FATAL_FAILURE(Open(save));
    window->SetChanged();  // with nothing changed, File/Save writes nothing and asks nothing

    ExpectQuestion::Seen seen;
    LogCapture log;
    wxTEST_DIALOG(ChooseCommand(frame, SaveCommand), ExpectQuestion(wxID_YES, &seen));
    // One line per object: what Yes adds, then what the game directory lacks.
    wxString expected = "These objects need objects the saved game does not carry:\n\n"
                        "LOCO3 needs TRACK1\n"
                        "OLD1 needs TRACK1; not in the game directory: TREX9\n";
    for (int i = 2; i <= 8; ++i)
        expected << "OLD" << i << " needs TRACK9 (not in the game directory)\n";
    expected << "and 4 more objects\n\nAdd the ones the game directory has?";
    EXPECT_EQ(seen.message, expected);

    // The track and its tunnel come; each old loco's missing track is named.
    EXPECT_EQ(Table().GetSelected(C::Track), NameList({"TRACK1"}));
    EXPECT_EQ(Table().GetSelected(C::Tunnel), NameList({"TUNNEL1"}));
    ASSERT_EQ(log.Warnings().size(), size_t(LongListVehicles));
    EXPECT_EQ(log.Warnings()[0], "Not added: OLD1 needs TREX9, which is not in the game directory.");
    EXPECT_FALSE(window->IsChanged());
    SaveGameFile saved(path, Catalogue());
    ASSERT_TRUE(saved.IsOk()) << saved.GetProblem();
    EXPECT_EQ(FindLackingObjects(*saved.GetObjDataList()).size(), size_t(LongListVehicles));
}

}  // namespace
