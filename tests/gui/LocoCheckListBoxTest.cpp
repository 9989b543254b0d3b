#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "GuiTestSupport.h"
#include "pages/LocoCheckListBox.h"

namespace {

const char TooMany[] = "Too many items selected!";

// Takes the notifications through a static event table, as the pages do.
class Receiver : public wxPanel {
public:
    struct Seen {
        int index;
        bool checkChange;
        int countThen;  // the list's checked count when the notification came
        wxObject* object;
        int id;
    };
    explicit Receiver(wxWindow* parent) : wxPanel(parent) {}

    LocoCheckListBox* list = nullptr;
    std::vector<Seen> seen;

    int Enters(int index) const
    {
        int n = 0;
        for (const Seen& s : seen)
            n += !s.checkChange && s.index == index;
        return n;
    }
    std::vector<Seen> Changes() const
    {
        std::vector<Seen> changes;
        for (const Seen& s : seen)
            if (s.checkChange)
                changes.push_back(s);
        return changes;
    }

private:
    void OnCheckListBox(CheckListBoxEvent& event)
    {
        seen.push_back({event.GetItemIndex(), event.IsCheckChange(), list->GetCheckedCount(),
                        event.GetEventObject(), event.GetId()});
    }
    wxDECLARE_EVENT_TABLE();
};

wxBEGIN_EVENT_TABLE(Receiver, wxPanel)
    EVT_LOCO_CHECKLISTBOX(Receiver::OnCheckListBox)
wxEND_EVENT_TABLE()

// A frame with a list on the left and, on the right, a plain panel that the
// pointer visits to know that everything before has been handled: the
// display delivers events in order. These tests move the real pointer, so
// ctest runs them alone (tests/CMakeLists.txt).
class CheckListTest : public testing::Test {
protected:
    CheckListTest()
    {
        NoDoubleClicks();
        frame = new wxFrame(nullptr, wxID_ANY, "Check list", wxPoint(20, 20), wxSize(420, 320));
        receiver = new Receiver(frame);
        fence = new wxPanel(receiver, wxID_ANY, wxDefaultPosition, wxSize(120, -1));
        fence->Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) {
            ++fenceEnters;
            event.Skip();
        });
    }
    ~CheckListTest() override
    {
        frame->Destroy();
        DeletePendingWindows();
    }

    // The list with one item per entry of checked, labelled "Item i", the
    // client pointer of item i being &clientData[i].
    LocoCheckListBox* Build(int cap, const std::vector<bool>& checked, wxWindowID id = 6000)
    {
        list = new LocoCheckListBox(receiver, id, cap);
        receiver->list = list;
        for (size_t i = 0; i < checked.size(); ++i)
            list->Append(wxString::Format("Item %zu", i), &clientData[i], checked[i]);
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        sizer->Add(list, 1, wxEXPAND);
        sizer->Add(fence, 0, wxEXPAND);
        receiver->SetSizer(sizer);
        frame->Show();
        frame->Raise();
        receiver->Layout();
        Fence();
        return list;
    }

    wxPoint ItemPoint(int index) const
    {
        const wxRect rect = list->GetCheckBox(index)->GetScreenRect();
        return wxPoint(rect.x + 8, rect.y + rect.height / 2);  // on the box's indicator
    }
    // Moves the pointer onto item index and waits for its enter notification.
    void Enter(int index)
    {
        const int before = receiver->Enters(index);
        sim.MouseMove(ItemPoint(index));
        ASSERT_TRUE(WaitFor([&] { return receiver->Enters(index) > before; })) << "no enter for item " << index;
    }
    // Clicks item index and waits until the click has been handled.
    void Click(int index)
    {
        Enter(index);
        sim.MouseClick();
        Fence();
    }
    void Fence()
    {
        const int before = fenceEnters;
        const wxRect rect = fence->GetScreenRect();
        sim.MouseMove(1270, 1010);
        sim.MouseMove(rect.x + rect.width / 2, rect.y + rect.height / 2);
        ASSERT_TRUE(WaitFor([&] { return fenceEnters > before; })) << "the pointer never reached the fence";
    }
    // Gives a list item the keyboard focus and waits until it has it.
    void Focus(int index)
    {
        wxCheckBox* box = list->GetCheckBox(index);
        box->SetFocus();
        ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == box; }));
    }
    std::vector<bool> States() const
    {
        std::vector<bool> states;
        for (int i = 0; i < list->GetCount(); ++i)
            states.push_back(list->IsChecked(i));
        return states;
    }

    wxUIActionSimulator sim;
    wxFrame* frame;
    Receiver* receiver;
    wxPanel* fence;
    int fenceEnters = 0;
    LocoCheckListBox* list = nullptr;
    int clientData[64] = {};
};

// ---- The cap, with real clicks -------------------------------------------

struct ClickStep {
    int item;
    bool checkedAfter;
    int countAfter;
    bool refused;  // swallowed, with one message for the press and one for the release
};
struct CapCase {
    const char* name;
    int cap;
    std::vector<bool> initial;
    std::vector<ClickStep> steps;
};

void PrintTo(const CapCase& c, std::ostream* out)
{
    *out << c.name;
}

class CapClicks : public CheckListTest, public testing::WithParamInterface<CapCase> {};

TEST_P(CapClicks, ChecksOnlyBelowTheCapAndSaysSoOtherwise)
{
    const CapCase& c = GetParam();
    Build(c.cap, c.initial);
    int expectedCount = 0;
    for (bool b : c.initial)
        expectedCount += b;
    ASSERT_EQ(list->GetCheckedCount(), expectedCount);

    for (const ClickStep& step : c.steps) {
        SCOPED_TRACE(testing::Message() << "click on item " << step.item);
        const std::vector<bool> before = States();
        const size_t changesBefore = receiver->Changes().size();
        LogCapture log;
        Click(step.item);

        EXPECT_EQ(list->IsChecked(step.item), step.checkedAfter);
        EXPECT_EQ(list->GetCheckedCount(), step.countAfter);
        std::vector<bool> after = before;
        after[size_t(step.item)] = step.checkedAfter;
        EXPECT_EQ(States(), after);  // no other item moved
        if (step.refused) {
            EXPECT_EQ(log.Errors(), std::vector<wxString>(2, TooMany));
            EXPECT_EQ(receiver->Changes().size(), changesBefore);
        } else {
            EXPECT_TRUE(log.Errors().empty());
            ASSERT_EQ(receiver->Changes().size(), changesBefore + 1);
            EXPECT_EQ(receiver->Changes().back().index, step.item);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CheckList, CapClicks, testing::Values(
    CapCase{"BelowTheCap", 3, {true, false, false, false},
            {{1, true, 2, false}, {2, true, 3, false}}},
    CapCase{"AtTheCapCheckingIsRefusedUncheckingAllowed", 2, {true, true, false},
            {{2, false, 2, true}, {0, false, 1, false}, {2, true, 2, false}, {0, false, 2, true}}},
    CapCase{"AboveTheCapFromCheckedAppends", 1, {true, true, true, false},
            {{3, false, 3, true}, {0, false, 2, false}, {3, false, 2, true}, {1, false, 1, false},
             {3, false, 1, true}, {2, false, 0, false}, {3, true, 1, false}}},
    CapCase{"CapZero", 0, {false, true},
            {{0, false, 1, true}, {1, false, 0, false}, {1, false, 0, true}, {0, false, 0, true}}},
    CapCase{"UncheckAndCheckTheSameItemAgain", 1, {false, false},
            {{0, true, 1, false}, {0, false, 0, false}, {0, true, 1, false}, {1, false, 1, true}}}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- Which events the filter swallows and which it reports ---------------

enum class Situation { BelowCap, AtCapUnchecked, AtCapChecked, NotCheckable };
struct EventKind {
    const char* name;
    wxEventType type;
    bool isKey;
};

// The events a user's pointer and keyboard send to a box, sent to the very box.
const EventKind Kinds[] = {
    {"LeftDown", wxEVT_LEFT_DOWN, false},     {"LeftUp", wxEVT_LEFT_UP, false},
    {"LeftDouble", wxEVT_LEFT_DCLICK, false}, {"RightDown", wxEVT_RIGHT_DOWN, false},
    {"MiddleUp", wxEVT_MIDDLE_UP, false},     {"Wheel", wxEVT_MOUSEWHEEL, false},
    {"KeyDown", wxEVT_KEY_DOWN, true},        {"Char", wxEVT_CHAR, true},
    {"KeyUp", wxEVT_KEY_UP, true},            {"Motion", wxEVT_MOTION, false},
    {"Enter", wxEVT_ENTER_WINDOW, false},     {"Leave", wxEVT_LEAVE_WINDOW, false},
};

bool IsPassing(wxEventType type)
{
    return type == wxEVT_MOTION || type == wxEVT_ENTER_WINDOW || type == wxEVT_LEAVE_WINDOW;
}

TEST_F(CheckListTest, SwallowsInputOnlyAtTheCapOrWhenNotCheckableAndNeverLogsPointerPassing)
{
    struct Row {
        Situation situation;
        int cap;
        std::vector<bool> initial;
        int item;
        bool swallowed;
        bool logsButtonsAndKeys;
    };
    const Row rows[] = {
        {Situation::BelowCap, 2, {true, false}, 1, false, false},
        {Situation::AtCapUnchecked, 1, {true, false}, 1, true, true},
        {Situation::AtCapChecked, 1, {true, false}, 0, false, false},
        {Situation::NotCheckable, 5, {false, false}, 1, true, false},
    };
    Build(0, {});
    for (const Row& row : rows) {
        list->Clear();
        list->SetMaxChecked(row.cap);
        list->SetCheckable(row.situation != Situation::NotCheckable);
        for (size_t i = 0; i < row.initial.size(); ++i)
            list->Append("Item", nullptr, row.initial[i]);
        wxCheckBox* box = list->GetCheckBox(row.item);
        for (const EventKind& kind : Kinds) {
            SCOPED_TRACE(testing::Message() << "situation " << int(row.situation) << ", " << kind.name);
            receiver->seen.clear();
            LogCapture log;
            bool handled;
            if (kind.isKey) {
                wxKeyEvent event(kind.type);
                event.m_keyCode = WXK_SPACE;
                event.SetEventObject(box);
                handled = box->GetEventHandler()->ProcessEvent(event);
            } else {
                wxMouseEvent event(kind.type);
                event.SetEventObject(box);
                handled = box->GetEventHandler()->ProcessEvent(event);
            }
            EXPECT_EQ(handled, row.swallowed);
            const bool logs = row.logsButtonsAndKeys && !IsPassing(kind.type);
            EXPECT_EQ(log.Errors(), std::vector<wxString>(logs ? 1 : 0, TooMany));
            EXPECT_FALSE(list->IsChecked(row.item) != row.initial[size_t(row.item)]);
            // Entering reports the item in every situation, before the cap is looked at.
            EXPECT_EQ(receiver->Enters(row.item), kind.type == wxEVT_ENTER_WINDOW ? 1 : 0);
        }
    }
}

TEST_F(CheckListTest, RealPointerMovesAtTheCapLogNothing)
{
    Build(1, {true, false, false, false});
    LogCapture log;
    for (int i : {1, 2, 3, 1, 0, 2})
        Enter(i);
    // Moving within an item, too.
    const wxPoint p = ItemPoint(2);
    sim.MouseMove(p.x + 20, p.y);
    Fence();
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_EQ(States(), (std::vector<bool>{true, false, false, false}));
}

TEST_F(CheckListTest, KeysAtTheCapAreRefusedWithTheMessage)
{
    Build(1, {true, false});
    Focus(1);
    LogCapture log;
    sim.Char(WXK_SPACE);
    ASSERT_TRUE(WaitFor([&] { return log.Errors().size() >= 2; }));
    Fence();
    EXPECT_FALSE(list->IsChecked(1));
    EXPECT_EQ(list->GetCheckedCount(), 1);
    EXPECT_EQ(log.Errors(), std::vector<wxString>(2, TooMany));  // key down and key up
    EXPECT_TRUE(receiver->Changes().empty());
}

// ---- Non-checkable lists -------------------------------------------------

TEST_F(CheckListTest, ANonCheckableListIgnoresClicksAndKeysSilentlyButReportsEntering)
{
    Build(100000, {false, true, false});
    list->SetCheckable(false);
    LogCapture log;
    for (int i = 0; i < 3; ++i)
        Click(i);
    Focus(0);
    sim.Char(WXK_SPACE);
    Fence();

    EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(list->GetCheckedCount(), 1);
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_TRUE(receiver->Changes().empty());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(receiver->Enters(i), 1) << "item " << i;
    // Checking by program still works.
    list->Check(0, true);
    EXPECT_TRUE(list->IsChecked(0));
    EXPECT_EQ(list->GetCheckedCount(), 2);
}

// ---- Notifications -------------------------------------------------------

TEST_F(CheckListTest, EnterComesBeforeTheCheckChangeWhichSeesTheCountAlreadyMoved)
{
    Build(5, {false, false, true}, 1234);
    receiver->seen.clear();
    Click(1);
    Click(2);

    ASSERT_EQ(receiver->seen.size(), 4u);
    const struct { int index; bool checkChange; int countThen; } expected[] = {
        {1, false, 1}, {1, true, 2}, {2, false, 2}, {2, true, 1}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(receiver->seen[i].index, expected[i].index);
        EXPECT_EQ(receiver->seen[i].checkChange, expected[i].checkChange);
        EXPECT_EQ(receiver->seen[i].countThen, expected[i].countThen);
        EXPECT_EQ(receiver->seen[i].object, list);
        EXPECT_EQ(receiver->seen[i].id, 0);  // whatever the list's own id
    }
}

TEST_F(CheckListTest, AKeyboardToggleBringsOnlyTheCheckChange)
{
    Build(5, {false, false});
    Focus(1);
    receiver->seen.clear();
    sim.Char(WXK_SPACE);
    ASSERT_TRUE(WaitFor([&] { return list->IsChecked(1); }));
    Fence();

    ASSERT_EQ(receiver->seen.size(), 1u);
    EXPECT_EQ(receiver->seen[0].index, 1);
    EXPECT_TRUE(receiver->seen[0].checkChange);
    EXPECT_EQ(receiver->seen[0].countThen, 1);
}

TEST_F(CheckListTest, AClickFromABoxThatIsNoItemIsReportedWithIndexMinusOne)
{
    Build(5, {false});
    auto* stray = new wxCheckBox(list, 6000, "Stray");
    receiver->seen.clear();
    wxCommandEvent click(wxEVT_CHECKBOX, 6000);
    click.SetEventObject(stray);
    click.SetInt(1);
    stray->GetEventHandler()->ProcessEvent(click);

    ASSERT_EQ(receiver->seen.size(), 1u);
    EXPECT_EQ(receiver->seen[0].index, -1);
    EXPECT_TRUE(receiver->seen[0].checkChange);
}

TEST(CheckListBoxEventTest, IsKnownByNameAndCanBeMadeEmpty)
{
    const wxClassInfo* info = wxClassInfo::FindClass("CheckListBoxEvent");
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->GetBaseClassName1(), L"wxCommandEvent");
    wxObject* made = info->CreateObject();
    auto* event = dynamic_cast<CheckListBoxEvent*>(made);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetEventType(), CheckListBoxEventType);
    EXPECT_EQ(event->GetId(), 0);
    EXPECT_EQ(event->GetEventObject(), nullptr);
    EXPECT_EQ(event->GetItemIndex(), 0);
    EXPECT_FALSE(event->IsCheckChange());
    delete made;
}

// ---- Check by program ----------------------------------------------------

TEST_F(CheckListTest, CheckByProgramMovesTheCountIgnoresTheCapAndNotifiesNobody)
{
    Build(1, {true, false, false});
    receiver->seen.clear();
    const struct { int item; bool value; int countAfter; } steps[] = {
        {1, true, 2}, {2, true, 3}, {2, true, 3}, {0, false, 2}, {0, false, 2}, {1, false, 1}};
    for (const auto& step : steps) {
        list->Check(step.item, step.value);
        EXPECT_EQ(list->IsChecked(step.item), step.value);
        EXPECT_EQ(list->GetCheckedCount(), step.countAfter);
    }
    Fence();
    EXPECT_TRUE(receiver->seen.empty());
}

// ---- Clear, SetItems and the items' data ---------------------------------

TEST_F(CheckListTest, ClearStartsIndicesAgainWithTheCurrentCheckableFlag)
{
    Build(3, {true, true, false});
    EXPECT_EQ(list->GetClientData(2), &clientData[2]);
    EXPECT_EQ(list->GetString(1), "Item 1");

    list->SetCheckable(false);
    list->Clear();
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(list->GetCheckedCount(), 0);
    EXPECT_TRUE(list->GetChildren().empty());

    int a = 0, b = 0;
    list->Append("New A", &a, false);
    list->Append("New B", &b, true);
    receiver->Layout();
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetCheckedCount(), 1);
    EXPECT_EQ(list->GetClientData(0), &a);
    EXPECT_EQ(list->GetString(1), "New B");
    EXPECT_FALSE(list->IsCheckable(0));
    EXPECT_FALSE(list->IsCheckable(1));

    LogCapture log;
    receiver->seen.clear();
    Click(0);
    Click(1);
    EXPECT_EQ(States(), (std::vector<bool>{false, true}));
    EXPECT_TRUE(log.Errors().empty());
    ASSERT_EQ(receiver->seen.size(), 2u);
    EXPECT_EQ(receiver->seen[0].index, 0);
    EXPECT_EQ(receiver->seen[1].index, 1);

    // The cap outlives Clear too.
    list->SetCheckable(true);
    list->Append("New C", nullptr, false);
    EXPECT_TRUE(list->IsCheckable(0));
    EXPECT_TRUE(list->IsCheckable(2));
    receiver->Layout();
    Click(0);
    EXPECT_TRUE(list->IsChecked(0));
    EXPECT_EQ(list->GetCheckedCount(), 2);
}

TEST_F(CheckListTest, SetItemsReplacesTheItemsWithUncheckedLabels)
{
    Build(10, {true, true});
    list->SetItems(NameList({"One", "Two", "Three"}));
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->GetCheckedCount(), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(list->IsChecked(i));
        EXPECT_EQ(list->GetClientData(i), nullptr);
    }
    EXPECT_EQ(list->GetString(2), "Three");
    list->SetItems(wxArrayString());
    EXPECT_EQ(list->GetCount(), 0);
}

// ---- Scrolling and layout ------------------------------------------------

// Whether the list has something to scroll in that direction, as wx and the
// native scroll bar see it.
bool Scrolls(LocoCheckListBox* list, int orient)
{
    return list->HasScrollbar(orient) && list->GetScrollRange(orient) > list->GetScrollThumb(orient);
}

TEST_F(CheckListTest, AnEmptyListHasNoScrollBars)
{
    Build(5, {});
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_FALSE(Scrolls(list, wxVERTICAL));
    EXPECT_FALSE(Scrolls(list, wxHORIZONTAL));
    list->HighlightItem(0);  // changes nothing, and does not fail

    for (int i = 0; i < 40; ++i)
        list->Append("Item", nullptr, false);
    EXPECT_TRUE(Scrolls(list, wxVERTICAL));
    EXPECT_EQ(list->GetScrollRange(wxVERTICAL), 40);
    EXPECT_FALSE(Scrolls(list, wxHORIZONTAL));

    list->Clear();
    EXPECT_FALSE(Scrolls(list, wxVERTICAL));
    EXPECT_FALSE(Scrolls(list, wxHORIZONTAL));
    int x = -1, y = -1;
    list->GetScrollPixelsPerUnit(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(CheckListTest, OneScrollStepIsOneItemAndAppendShowsTheTop)
{
    Build(5, std::vector<bool>(30, false));
    const int step = list->GetCheckBox(0)->GetSize().GetHeight();
    ASSERT_GT(step, 0);
    int x = -1, y = -1;
    list->GetScrollPixelsPerUnit(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, step);
    EXPECT_EQ(list->GetVirtualSize().GetHeight(), 30 * step);
    EXPECT_FALSE(Scrolls(list, wxHORIZONTAL));

    list->Scroll(0, 4);
    EXPECT_EQ(list->GetViewStart(), wxPoint(0, 4));
    EXPECT_EQ(list->GetCheckBox(4)->GetPosition().y, 0);  // item 4 is now at the top

    list->Append("Item 30", nullptr, false);
    EXPECT_EQ(list->GetViewStart(), wxPoint(0, 0));
    EXPECT_EQ(list->GetCheckBox(0)->GetPosition().y, 0);
    EXPECT_EQ(list->GetVirtualSize().GetHeight(), 31 * step);
    for (int i = 1; i < 31; ++i)
        EXPECT_EQ(list->GetCheckBox(i)->GetPosition().y, i * step) << "item " << i;
}

TEST_F(CheckListTest, ABatchOfAppendsEndsAsPlainAppendsWould)
{
    Build(7, {});
    std::vector<wxRect> plain;
    for (int i = 0; i < 25; ++i)
        list->Append(wxString::Format("Item %d", i), &clientData[i], i % 4 == 0);
    for (int i = 0; i < 25; ++i)
        plain.push_back(list->GetCheckBox(i)->GetRect());
    const int plainCount = list->GetCheckedCount();
    list->Scroll(0, 3);

    list->Clear();
    {
        CheckListBatch batch(list);
        for (int i = 0; i < 25; ++i)
            list->Append(wxString::Format("Item %d", i), &clientData[i], i % 4 == 0);
        EXPECT_TRUE(list->IsFrozen());
    }
    EXPECT_FALSE(list->IsFrozen());
    EXPECT_EQ(list->GetCheckedCount(), plainCount);
    EXPECT_EQ(list->GetViewStart(), wxPoint(0, 0));
    int x = -1, y = -1;
    list->GetScrollPixelsPerUnit(&x, &y);
    EXPECT_EQ(y, plain[0].height);
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(list->GetCheckBox(i)->GetRect(), plain[size_t(i)]) << "item " << i;
        EXPECT_EQ(list->GetClientData(i), &clientData[i]);
    }
    // Items from a batch are items like any other: the cap holds for them.
    LogCapture log;
    Click(1);
    EXPECT_FALSE(list->IsChecked(1));
    EXPECT_EQ(log.Errors().size(), 2u);
    Click(0);
    Click(1);
    EXPECT_TRUE(list->IsChecked(1));
    EXPECT_EQ(receiver->Enters(1), 2);
}

TEST_F(CheckListTest, HighlightItemShowsExactlyOneItemInSelectionColours)
{
    Build(5, std::vector<bool>(5, false));
    const wxColour plainBack = list->GetBackgroundColour();
    const wxColour highBack = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    const wxColour highFore = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    EXPECT_EQ(plainBack, wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));

    const int sequence[] = {2, 4, 4, -1, 0, 5};
    std::vector<bool> wasHighlighted(5, false);
    for (int target : sequence) {
        SCOPED_TRACE(target);
        list->HighlightItem(target);
        for (int i = 0; i < 5; ++i) {
            wxCheckBox* box = list->GetCheckBox(i);
            if (i == target) {
                EXPECT_EQ(box->GetBackgroundColour(), highBack) << "item " << i;
                EXPECT_EQ(box->GetForegroundColour(), highFore) << "item " << i;
            } else {
                EXPECT_EQ(box->GetBackgroundColour(), plainBack) << "item " << i;
                EXPECT_NE(box->GetForegroundColour(), highFore) << "item " << i;
                if (wasHighlighted[size_t(i)]) {
                    EXPECT_EQ(box->GetForegroundColour(), list->GetForegroundColour()) << "item " << i;
                }
            }
        }
        if (target >= 0 && target < 5)
            wasHighlighted[size_t(target)] = true;
    }
}

}  // namespace
