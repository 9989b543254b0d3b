#include <algorithm>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <dlfcn.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/renderer.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "GuiTestSupport.h"
#include "pages/LocoCheckListBox.h"

namespace {

// Takes the notifications through a static event table, as the pages do.
class Receiver : public wxPanel {
public:
    struct Seen {
        int index;
        bool checkChange;
        int countThen;  // the list's checked count when the notification came
        wxObject* object;
        int id;
        CheckListBoxEvent::Refusal refusal;
    };
    explicit Receiver(wxWindow* parent) : wxPanel(parent) {}

    LocoCheckListBox* list = nullptr;
    std::vector<Seen> seen;
    // Called for each refusal, as a page that shows a message box for it.
    std::function<void()> onRefusal;

    int Enters(int index) const
    {
        int n = 0;
        for (const Seen& s : seen)
            n += !s.checkChange && !s.refusal && s.index == index;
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
    std::vector<Seen> Refusals() const
    {
        std::vector<Seen> refusals;
        for (const Seen& s : seen)
            if (s.refusal != CheckListBoxEvent::NotRefused)
                refusals.push_back(s);
        return refusals;
    }

private:
    void OnCheckListBox(CheckListBoxEvent& event)
    {
        EXPECT_EQ(event.IsRefused(), event.GetRefusal() != CheckListBoxEvent::NotRefused);
        EXPECT_FALSE(event.IsRefused() && event.IsCheckChange());
        seen.push_back({event.GetItemIndex(), event.IsCheckChange(), list->GetCheckedCount(),
                        event.GetEventObject(), event.GetId(), event.GetRefusal()});
        if (event.IsRefused() && onRefusal)
            onRefusal();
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
    LocoCheckListBox* Build(const std::vector<bool>& checked, wxWindowID id = wxID_ANY)
    {
        list = new LocoCheckListBox(receiver, id);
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
        const wxRect rect = list->GetItemRect(index);
        return list->ClientToScreen(wxPoint(rect.x + 8, rect.y + rect.height / 2));  // on the box's indicator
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
    // Gives the list the keyboard focus, its cursor on item index, and
    // waits until it has it.
    void Focus(int index)
    {
        list->SetCurrentItem(index);
        list->SetFocus();
        ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == list; }));
    }
    // Whether row index shows the background colour back beside its label,
    // and somewhere in the label the text colour fore.
    bool ShowsColours(int index, const wxColour& back, const wxColour& fore) const
    {
        const wxRect rect = list->GetItemRect(index);
        const wxImage row = GrabScreen(wxRect(list->ClientToScreen(rect.GetTopLeft()), rect.GetSize()));
        if (!row.IsOk() || !Near(row, row.GetWidth() - 4, rect.height / 2, back, 8))
            return false;
        for (int y = 0; y < row.GetHeight(); ++y)
            for (int x = rect.height; x < rect.height + 60; ++x)
                if (Near(row, x, y, fore, 90))
                    return true;
        return false;
    }
    static bool Near(const wxImage& image, int x, int y, const wxColour& colour, int tolerance)
    {
        return std::abs(image.GetRed(x, y) - colour.Red()) + std::abs(image.GetGreen(x, y) - colour.Green())
                   + std::abs(image.GetBlue(x, y) - colour.Blue())
               <= tolerance;
    }
    static int Luminance(const wxColour& colour) { return (colour.Red() + colour.Green() + colour.Blue()) / 3; }
    // The darkest pixel of row index's label, as a grey level; from and to
    // are pixels from the label's start, within the row.
    int DarkestInLabel(int index, int from = 0, int to = 60) const
    {
        const wxRect rect = list->GetItemRect(index);
        const wxImage row = GrabScreen(wxRect(list->ClientToScreen(rect.GetTopLeft()), rect.GetSize()));
        int darkest = 255;
        for (int y = 0; y < row.GetHeight(); ++y)
            for (int x = rect.height + from; x < rect.height + to && x < row.GetWidth(); ++x)
                darkest = std::min(darkest, (row.GetRed(x, y) + row.GetGreen(x, y) + row.GetBlue(x, y)) / 3);
        return darkest;
    }
    std::vector<bool> States() const { return CheckStates(*list); }

    wxUIActionSimulator sim;
    wxFrame* frame;
    Receiver* receiver;
    wxPanel* fence;
    int fenceEnters = 0;
    LocoCheckListBox* list = nullptr;
    int clientData[64] = {};
};

// ---- Clicks, with and without asking before a tick ---------------------

struct ClickStep {
    int item;
    bool checkedAfter;
    int countAfter;
    bool asked;  // the list changed nothing and asked its owner
};
struct ClickCase {
    const char* name;
    bool askBeforeTick;
    std::vector<bool> initial;
    std::vector<ClickStep> steps;
};

void PrintTo(const ClickCase& c, std::ostream* out)
{
    *out << c.name;
}

class Clicks : public CheckListTest, public testing::WithParamInterface<ClickCase> {};

TEST_P(Clicks, ToggleTheItemOrAskForATickAndMoveNoOther)
{
    const ClickCase& c = GetParam();
    Build(c.initial);
    list->SetAskBeforeTick(c.askBeforeTick);
    int expectedCount = 0;
    for (bool b : c.initial)
        expectedCount += b;
    ASSERT_EQ(list->GetCheckedCount(), expectedCount);

    for (const ClickStep& step : c.steps) {
        SCOPED_TRACE(testing::Message() << "click on item " << step.item);
        const std::vector<bool> before = States();
        const size_t changesBefore = receiver->Changes().size();
        const size_t refusalsBefore = receiver->Refusals().size();
        LogCapture log;
        Click(step.item);

        EXPECT_EQ(list->IsChecked(step.item), step.checkedAfter);
        EXPECT_EQ(list->GetCheckedCount(), step.countAfter);
        std::vector<bool> after = before;
        after[size_t(step.item)] = step.checkedAfter;
        EXPECT_EQ(States(), after);  // no other item moved
        EXPECT_TRUE(log.Errors().empty());  // the list itself never says anything
        if (step.asked) {
            EXPECT_EQ(receiver->Changes().size(), changesBefore);
            ASSERT_EQ(receiver->Refusals().size(), refusalsBefore + 1);  // once, for the press and release
            EXPECT_EQ(receiver->Refusals().back().index, step.item);
            EXPECT_EQ(receiver->Refusals().back().refusal, CheckListBoxEvent::TickAsked);
        } else {
            EXPECT_EQ(receiver->Refusals().size(), refusalsBefore);
            ASSERT_EQ(receiver->Changes().size(), changesBefore + 1);
            EXPECT_EQ(receiver->Changes().back().index, step.item);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CheckList, Clicks, testing::Values(
    ClickCase{"APlainListTogglesEveryClick", false, {true, false, false, false},
              {{1, true, 2, false}, {2, true, 3, false}, {3, true, 4, false}, {0, false, 3, false},
               {0, true, 4, false}}},
    ClickCase{"AnAskingListAsksForTicksAndUnchecksAtOnce", true, {true, true, false},
              {{2, false, 2, true}, {0, false, 1, false}, {2, false, 1, true}, {0, false, 1, true},
               {1, false, 0, false}}},
    ClickCase{"AnAskingListWithNothingChecked", true, {false, false},
              {{0, false, 0, true}, {1, false, 0, true}, {0, false, 0, true}}}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- Which events the list refuses and which it reports -----------------

enum class Situation { Plain, AskedUnchecked, AskedChecked, NotCheckable };
struct EventKind {
    const char* name;
    wxEventType type;
    bool isKey;
    bool completesToggle;  // sent after the kinds before it, where the item may change
};

// The events a user's pointer and keyboard send to an item: pointer events
// at the item's row, key events (Space) with the keyboard cursor on it.
const EventKind Kinds[] = {
    {"LeftDown", wxEVT_LEFT_DOWN, false, false},     {"LeftUp", wxEVT_LEFT_UP, false, true},
    {"LeftDouble", wxEVT_LEFT_DCLICK, false, false}, {"RightDown", wxEVT_RIGHT_DOWN, false, false},
    {"MiddleUp", wxEVT_MIDDLE_UP, false, false},     {"Wheel", wxEVT_MOUSEWHEEL, false, false},
    {"KeyDown", wxEVT_KEY_DOWN, true, true},         {"Char", wxEVT_CHAR, true, false},
    {"KeyUp", wxEVT_KEY_UP, true, false},            {"Motion", wxEVT_MOTION, false, false},
    {"Enter", wxEVT_ENTER_WINDOW, false, false},     {"Leave", wxEVT_LEAVE_WINDOW, false, false},
};

// Moving over items and turning the wheel: never refused, never said.
bool IsPassing(wxEventType type)
{
    return type == wxEVT_MOTION || type == wxEVT_ENTER_WINDOW || type == wxEVT_LEAVE_WINDOW
           || type == wxEVT_MOUSEWHEEL;
}

TEST_F(CheckListTest, SwallowsInputOnlyWhenNotCheckableAndAsksOnlyForATick)
{
    struct Row {
        Situation situation;
        bool askBeforeTick;
        std::vector<bool> initial;
        int item;
        bool swallowed;
        bool asks;  // the event that would complete a toggle asks instead
    };
    const Row rows[] = {
        {Situation::Plain, false, {true, false}, 1, false, false},
        {Situation::AskedUnchecked, true, {true, false}, 1, false, true},
        {Situation::AskedChecked, true, {true, false}, 0, false, false},
        {Situation::NotCheckable, true, {false, false}, 1, true, false},
    };
    Build({});
    for (const Row& row : rows) {
        list->Clear();
        list->SetAskBeforeTick(row.askBeforeTick);
        list->SetCheckable(row.situation != Situation::NotCheckable);
        for (size_t i = 0; i < row.initial.size(); ++i)
            list->Append("Item", nullptr, row.initial[i]);
        list->SetCurrentItem(row.item);
        const wxRect rect = list->GetItemRect(row.item);
        const wxPoint at(rect.x + 8, rect.y + rect.height / 2);
        const bool initial = row.initial[size_t(row.item)];
        for (const EventKind& kind : Kinds) {
            SCOPED_TRACE(testing::Message() << "situation " << int(row.situation) << ", " << kind.name);
            // The pointer off the list, so that each pointer event meets the item afresh.
            wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
            leave.SetEventObject(list);
            list->GetEventHandler()->ProcessEvent(leave);
            receiver->seen.clear();
            LogCapture log;
            bool handled;
            if (kind.isKey) {
                wxKeyEvent event(kind.type);
                event.m_keyCode = WXK_SPACE;
                event.SetEventObject(list);
                handled = list->GetEventHandler()->ProcessEvent(event);
            } else {
                wxMouseEvent event(kind.type);
                event.SetPosition(at);
                event.SetEventObject(list);
                handled = list->GetEventHandler()->ProcessEvent(event);
            }
            // Moving and the wheel pass on (the wheel still scrolls); refused input ends here.
            if (IsPassing(kind.type)) {
                EXPECT_FALSE(handled);
            } else if (row.swallowed) {
                EXPECT_TRUE(handled);
            }
            EXPECT_TRUE(log.Errors().empty());
            const bool asks = row.asks && kind.completesToggle;
            const bool toggles = !row.swallowed && !row.asks && kind.completesToggle;
            EXPECT_EQ(list->IsChecked(row.item), initial != toggles);
            EXPECT_EQ(receiver->Changes().size(), toggles ? 1u : 0u);
            EXPECT_EQ(receiver->Refusals().size(), asks ? 1u : 0u);
            list->Check(row.item, initial);
            // The pointer over the item reports it in every situation, before anything else.
            const bool reported = !kind.isKey && kind.type != wxEVT_LEAVE_WINDOW;
            EXPECT_EQ(receiver->Enters(row.item), reported ? 1 : 0);
            if (reported && !receiver->seen.empty()) {
                EXPECT_FALSE(receiver->seen.front().checkChange);
            }
        }
    }
}

TEST_F(CheckListTest, RealPointerMovesOverAnAskingListAskNothing)
{
    Build({true, false, false, false});
    list->SetAskBeforeTick(true);
    LogCapture log;
    for (int i : {1, 2, 3, 1, 0, 2})
        Enter(i);
    // Moving within an item, too.
    const wxPoint p = ItemPoint(2);
    sim.MouseMove(p.x + 20, p.y);
    Fence();
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_TRUE(receiver->Refusals().empty());
    EXPECT_EQ(States(), (std::vector<bool>{true, false, false, false}));
}

// ---- Non-checkable lists -------------------------------------------------

TEST_F(CheckListTest, ANonCheckableListIgnoresClicksAndKeysSilentlyButReportsEntering)
{
    Build({false, true, false});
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
    Build({false, false, true}, 1234);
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
    Build({false, false});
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
    Build({false});
    auto* stray = new wxCheckBox(list, wxID_ANY, "Stray");
    receiver->seen.clear();
    wxCommandEvent click(wxEVT_CHECKBOX, stray->GetId());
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

TEST_F(CheckListTest, CheckByProgramMovesTheCountAsksNobodyAndNotifiesNobody)
{
    Build({true, false, false});
    list->SetAskBeforeTick(true);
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
    Build({true, true, false});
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

    // Checkable again: the items present and those appended later.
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
    Build({true, true});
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
    Build({});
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
    Build(std::vector<bool>(30, false));
    const int step = list->GetItemRect(0).GetHeight();
    ASSERT_GT(step, 0);
    int x = -1, y = -1;
    list->GetScrollPixelsPerUnit(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, step);
    EXPECT_EQ(list->GetVirtualSize().GetHeight(), 30 * step);
    EXPECT_FALSE(Scrolls(list, wxHORIZONTAL));

    list->Scroll(0, 4);
    EXPECT_EQ(list->GetViewStart(), wxPoint(0, 4));
    EXPECT_EQ(list->GetItemRect(4).y, 0);  // item 4 is now at the top

    list->Append("Item 30", nullptr, false);
    EXPECT_EQ(list->GetViewStart(), wxPoint(0, 0));
    EXPECT_EQ(list->GetItemRect(0).y, 0);
    EXPECT_EQ(list->GetVirtualSize().GetHeight(), 31 * step);
    for (int i = 1; i < 31; ++i)
        EXPECT_EQ(list->GetItemRect(i).y, i * step) << "item " << i;
}

TEST_F(CheckListTest, ABatchOfAppendsEndsAsPlainAppendsWould)
{
    Build({});
    std::vector<wxRect> plain;
    for (int i = 0; i < 25; ++i)
        list->Append(wxString::Format("Item %d", i), &clientData[i], i % 4 == 0);
    for (int i = 0; i < 25; ++i)
        plain.push_back(list->GetItemRect(i));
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
        EXPECT_EQ(list->GetItemRect(i), plain[size_t(i)]) << "item " << i;
        EXPECT_EQ(list->GetClientData(i), &clientData[i]);
    }
    // Items from a batch are items like any other: a tick is asked for.
    list->SetAskBeforeTick(true);
    Click(1);
    EXPECT_FALSE(list->IsChecked(1));
    EXPECT_EQ(receiver->Refusals().size(), 1u);
    Click(0);
    EXPECT_FALSE(list->IsChecked(0));
    Click(1);
    EXPECT_EQ(receiver->Refusals().size(), 2u);
    EXPECT_EQ(receiver->Enters(1), 2);
}

TEST_F(CheckListTest, HighlightItemShowsExactlyOneItemInSelectionColours)
{
    Build(std::vector<bool>(5, false));
    const wxColour plainBack = list->GetBackgroundColour();
    const wxColour plainFore = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    const wxColour highBack = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    const wxColour highFore = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    EXPECT_EQ(plainBack, wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    ASSERT_NE(highBack, plainBack);

    const int sequence[] = {2, 4, 4, -1, 0, 5};
    for (int target : sequence) {
        SCOPED_TRACE(target);
        list->HighlightItem(target);
        EXPECT_EQ(list->GetHighlightedItem(), target < 5 ? target : -1);
        for (int i = 0; i < 5; ++i) {
            const bool high = i == target;
            EXPECT_TRUE(WaitFor([&] { return ShowsColours(i, high ? highBack : plainBack, high ? highFore : plainFore); }))
                << "item " << i;
        }
    }
}

// ---- The keyboard --------------------------------------------------------

TEST_F(CheckListTest, TheKeyboardCursorMovesWithTheKeysAndIsReportedLikeThePointer)
{
    auto* before = new wxTextCtrl(receiver, wxID_ANY);
    Build(std::vector<bool>(40, false));
    const int rows = list->GetClientSize().GetHeight() / list->GetItemRect(0).GetHeight();
    ASSERT_LT(rows, 30);
    receiver->GetSizer()->Prepend(before, 0, wxALIGN_TOP);
    receiver->Layout();
    before->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == before; }));
    list->SetCurrentItem(-1);
    list->HighlightItem(3);
    receiver->seen.clear();
    // Arriving, the cursor takes the highlighted item; it is reported once it moves.
    sim.Char(WXK_TAB);
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == list; }));
    EXPECT_EQ(list->GetCurrentItem(), 3);

    const struct { int key; int cursor; } steps[] = {
        {WXK_DOWN, 4},           {WXK_DOWN, 5},   {WXK_UP, 4},        {WXK_END, 39},
        {WXK_PAGEUP, 39 - (rows - 1)}, {WXK_HOME, 0}, {WXK_PAGEDOWN, rows - 1}, {WXK_HOME, 0},
    };
    std::vector<int> expected;
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "key " << step.key);
        sim.Char(step.key);
        ASSERT_TRUE(WaitFor([&] { return list->GetCurrentItem() == step.cursor; }));
        expected.push_back(step.cursor);
        // Scrolled into view, whole.
        const wxRect rect = list->GetItemRect(step.cursor);
        EXPECT_GE(rect.GetTop(), 0);
        EXPECT_LE(rect.GetBottom(), list->GetClientSize().GetHeight() - 1);
    }
    sim.Char(WXK_UP);  // at the top already: nothing moves, nothing is reported
    Fence();
    EXPECT_EQ(list->GetCurrentItem(), 0);
    std::vector<int> reported;
    for (const Receiver::Seen& s : receiver->seen) {
        EXPECT_FALSE(s.checkChange);
        reported.push_back(s.index);
    }
    EXPECT_EQ(reported, expected);
    EXPECT_EQ(States(), std::vector<bool>(40, false));
}

TEST_F(CheckListTest, TypedLettersFindTheNextLabelStartingWithThem)
{
    Build({});
    list->SetItems(NameList({"Alpha", "Beta", "Bravo", "Charlie", "bronze", "Delta"}));
    Focus(0);
    struct Step { const char* typed; int cursor; };
    const Step steps[] = {
        {"b", 1},     // the next label starting with b, in any case
        {"ro", 4},    // "bro": from the cursor on
        {"x", 4},     // "brox" starts nothing: the cursor stays
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.typed);
        sim.Text(step.typed);
        Fence();
        EXPECT_EQ(list->GetCurrentItem(), step.cursor);
    }
    EXPECT_EQ(receiver->Enters(4), 1);

    // One letter again and again steps through the labels that start with it.
    list->SetItems(NameList({"Alpha", "Beta", "Bravo", "Charlie", "bronze", "Delta"}));
    Focus(0);
    for (int expected : {1, 2, 4, 1}) {
        sim.Char('b');
        ASSERT_TRUE(WaitFor([&] { return list->GetCurrentItem() == expected; }));
    }
}

TEST_F(CheckListTest, TabLeavesAnAskingListAndSpaceAloneAsks)
{
    auto* before = new wxTextCtrl(receiver, wxID_ANY);
    Build({false, false, true});
    list->SetAskBeforeTick(true);
    auto* after = new wxButton(receiver, wxID_ANY, "After");
    receiver->GetSizer()->Prepend(before, 0, wxALIGN_TOP);
    receiver->GetSizer()->Add(after, 0, wxALIGN_TOP);
    receiver->Layout();
    LogCapture log;
    Focus(0);

    sim.Char(WXK_DOWN);
    ASSERT_TRUE(WaitFor([&] { return list->GetCurrentItem() == 1; }));
    sim.Char(WXK_TAB);
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == after; })) << "Tab stayed in the list";
    Focus(1);
    sim.Char(WXK_TAB, wxMOD_SHIFT);
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == before; })) << "Shift+Tab stayed in the list";
    Fence();
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_TRUE(receiver->Refusals().empty());
    EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));

    // Only the toggle key asks, once for its press and release.
    Focus(1);
    sim.Char(WXK_SPACE);
    ASSERT_TRUE(WaitFor([&] { return !receiver->Refusals().empty(); }));
    Fence();
    EXPECT_EQ(receiver->Refusals().size(), 1u);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(receiver->Changes().empty());
}

// What GTK's accessibility toolkit tells screen readers about a window: its
// name and description.
std::pair<wxString, wxString> AccessibleText(wxWindow* window)
{
    using Accessible = void* (*)(void*);
    using GetText = const char* (*)(void*);
    const auto accessible = reinterpret_cast<Accessible>(dlsym(RTLD_DEFAULT, "gtk_widget_get_accessible"));
    const auto name = reinterpret_cast<GetText>(dlsym(RTLD_DEFAULT, "atk_object_get_name"));
    const auto description = reinterpret_cast<GetText>(dlsym(RTLD_DEFAULT, "atk_object_get_description"));
    if (!accessible || !name || !description)
        return {"no GTK", ""};
    void* object = accessible(window->m_wxwindow);
    const auto text = [](const char* utf8) { return utf8 ? wxString::FromUTF8(utf8) : wxString(); };
    return {text(name(object)), text(description(object))};
}

TEST_F(CheckListTest, ScreenReadersHearTheCursorsItemAndItsState)
{
    using Text = std::pair<wxString, wxString>;
    Build({true, false});
    list->SetLocked(0, true);
    Focus(0);
    EXPECT_EQ(AccessibleText(list), (Text{"Item 0", "checked, locked"}));
    sim.Char(WXK_DOWN);
    ASSERT_TRUE(WaitFor([&] { return list->GetCurrentItem() == 1; }));
    EXPECT_EQ(AccessibleText(list), (Text{"Item 1", "not checked"}));
    sim.Char(WXK_SPACE);
    ASSERT_TRUE(WaitFor([&] { return list->IsChecked(1); }));
    EXPECT_EQ(AccessibleText(list), (Text{"Item 1", "checked"}));
    list->Clear();
    EXPECT_EQ(AccessibleText(list), (Text{"", ""}));
}

// ---- Long lists ----------------------------------------------------------

TEST_F(CheckListTest, ScrollingUnderAStillPointerReportsTheItemNowUnderIt)
{
    Build(std::vector<bool>(40, false));
    Enter(2);
    for (int i = 0; i < 3; ++i) {  // as the scroll bar sends them
        wxScrollWinEvent scroll(wxEVT_SCROLLWIN_LINEDOWN, 0, wxVERTICAL);
        scroll.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(scroll);
    }
    ASSERT_TRUE(WaitFor([&] { return receiver->Enters(5) == 1; })) << "view starts at " << list->GetViewStart().y;
    EXPECT_EQ(list->GetViewStart().y, 3);
    EXPECT_EQ(receiver->Enters(3), 0);  // passed over while scrolling, never under the pointer when it settled
    sim.MouseClick();  // where the pointer stands
    Fence();
    EXPECT_EQ(States(), [] { std::vector<bool> states(40, false); states[5] = true; return states; }());
}



TEST_F(CheckListTest, ALongListAnswersAClickOnItsLastItemAfterScrolling)
{
    constexpr int Count = 16000;
    Build({});
    {
        CheckListBatch batch(list);
        for (int i = 0; i < Count; ++i)
            list->Append(wxString::Format("Item %d", i), nullptr, false);
    }
    EXPECT_EQ(list->GetScrollRange(wxVERTICAL), Count);
    list->Scroll(0, Count);  // as far as it goes
    ASSERT_TRUE(WaitFor([&] {
        const wxRect last = list->GetItemRect(Count - 1);
        return last.GetBottom() < list->GetClientSize().GetHeight() && last.GetTop() >= 0;
    }));
    receiver->seen.clear();
    Click(Count - 1);
    EXPECT_TRUE(list->IsChecked(Count - 1));
    EXPECT_EQ(list->GetCheckedCount(), 1);
    ASSERT_EQ(receiver->Changes().size(), 1u);
    EXPECT_EQ(receiver->Changes()[0].index, Count - 1);
}

// ---- Locked and muted items, and asking before a tick -------------------

TEST_F(CheckListTest, ALockedItemRefusesClicksAndSpaceWithANotificationButNotTheProgram)
{
    Build({true, false, false});
    list->SetLocked(0, true);
    list->SetLocked(1, true);
    EXPECT_TRUE(list->IsLocked(0));
    EXPECT_FALSE(list->IsLocked(2));
    LogCapture log;
    receiver->seen.clear();
    Click(0);
    Click(1);
    Focus(0);
    sim.Char(WXK_SPACE);
    ASSERT_TRUE(WaitFor([&] { return receiver->Refusals().size() == 3; }));
    Fence();

    EXPECT_EQ(States(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(list->GetCheckedCount(), 1);
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_TRUE(receiver->Changes().empty());
    const std::vector<Receiver::Seen> refusals = receiver->Refusals();
    const int indices[] = {0, 1, 0};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(refusals[i].index, indices[i]);
        EXPECT_EQ(refusals[i].refusal, CheckListBoxEvent::LockedItem);
        EXPECT_FALSE(refusals[i].checkChange);
    }
    // The pointer's reports are no refusals: each item entered once.
    EXPECT_EQ(receiver->Enters(0), 1);
    EXPECT_EQ(receiver->Enters(1), 1);

    // The program still checks a locked item; unlocked, the user may again.
    list->Check(1, true);
    EXPECT_EQ(list->GetCheckedCount(), 2);
    list->SetLocked(1, false);
    Click(1);
    EXPECT_FALSE(list->IsChecked(1));
    EXPECT_EQ(receiver->Changes().size(), 1u);
}

// A refusal's message box comes while Space is down and takes its release,
// which the list then never hears of: the next Space must act all the same,
// however the box was closed.
TEST_F(CheckListTest, SpaceAfterARefusalsMessageBoxRefusesAgain)
{
    Build({true, false});
    list->SetLocked(0, true);
    int boxes = 0;
    receiver->onRefusal = [&] {
        wxMessageDialog box(frame, "Item 0 cannot be taken away.", "Kestrin");
        box.ShowModal();
        ++boxes;
    };
    Focus(0);
    receiver->seen.clear();
    const auto pressSpace = [&] {
        const int before = int(receiver->Refusals().size());
        sim.KeyDown(WXK_SPACE);  // its release is the box's
        ASSERT_TRUE(WaitFor([&] { return int(receiver->Refusals().size()) > before; })) << "Space did nothing";
    };
    for (const int answer : {wxID_OK, wxID_CANCEL, wxID_OK}) {  // Return, Escape, a click
        SCOPED_TRACE(answer);
        wxTEST_DIALOG(pressSpace(), ExpectQuestion(answer));
    }
    sim.KeyUp(WXK_SPACE);
    Fence();
    EXPECT_EQ(boxes, 3);
    EXPECT_EQ(States(), (std::vector<bool>{true, false}));

    // A key held down still toggles once: its repeats come with no box between.
    receiver->seen.clear();
    Focus(1);
    sim.KeyDown(WXK_SPACE);
    sim.KeyDown(WXK_SPACE);
    sim.KeyDown(WXK_SPACE);
    sim.KeyUp(WXK_SPACE);
    Fence();
    EXPECT_EQ(receiver->Changes().size(), 1u);
    EXPECT_EQ(States(), (std::vector<bool>{true, true}));
}

// The highlight of the item under the pointer goes when the pointer leaves
// the list; that of the keyboard's item stays.
TEST_F(CheckListTest, TheHoverHighlightFollowsThePointerOut)
{
    Build({false, false, false});
    Enter(1);
    list->HighlightItem(1);  // as a page does for the item entered
    Fence();  // the pointer leaves for the panel beside the list
    EXPECT_EQ(list->GetHighlightedItem(), -1);

    Focus(2);
    Enter(2);
    list->HighlightItem(2);
    Fence();
    EXPECT_EQ(list->GetHighlightedItem(), 2);
}

// The part of a label that tells two items of one description apart is
// drawn muted, the rest as ever.
TEST_F(CheckListTest, ADimmedPartOfALabelIsDrawnMuted)
{
    Build({false});
    list->Append(wxString("Wagon ") + wxUniChar(0x2014) + " OG_WAGON2", nullptr, false);
    const size_t plainPart = wxString("Wagon").length();
    list->SetDimmedPart(1, plainPart, wxString::npos);
    list->SetCurrentItem(-1);
    const int split = list->GetTextExtent("Wagon").GetWidth() + 2;  // after the gap before the label
    const int end = list->GetTextExtent(list->GetString(1)).GetWidth() + 2;
    const int plain = Luminance(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    const int muted = Luminance(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    ASSERT_GT(std::abs(plain - muted), 40);
    EXPECT_TRUE(WaitFor([&] { return std::abs(DarkestInLabel(1, 0, split) - plain) < 20; }))
        << DarkestInLabel(1, 0, split);
    EXPECT_TRUE(WaitFor([&] { return std::abs(DarkestInLabel(1, split + 4, end) - muted) < 20; }))
        << DarkestInLabel(1, split + 4, end);
}

TEST_F(CheckListTest, SetItemsAndClearForgetLockedAndMutedItems)
{
    Build({false, false});
    list->SetLocked(0, true);
    list->SetMuted(1, true);
    EXPECT_TRUE(list->IsMuted(1));
    list->SetItems(NameList({"One", "Two"}));
    EXPECT_FALSE(list->IsLocked(0));
    EXPECT_FALSE(list->IsMuted(1));
    list->SetLocked(1, true);
    list->SetMuted(0, true);
    list->Clear();
    list->Append("Three", nullptr, false);
    list->Append("Four", nullptr, false);
    EXPECT_FALSE(list->IsLocked(1));
    EXPECT_FALSE(list->IsMuted(0));
}

TEST_F(CheckListTest, AMutedItemIsAnOrdinaryItem)
{
    Build({false, false});
    list->SetMuted(0, true);
    LogCapture log;
    Click(0);
    EXPECT_TRUE(list->IsChecked(0));
    Click(0);
    EXPECT_FALSE(list->IsChecked(0));
    EXPECT_EQ(receiver->Changes().size(), 2u);
    list->SetAskBeforeTick(true);  // asked for as any other item's tick
    Click(0);
    EXPECT_FALSE(list->IsChecked(0));
    EXPECT_EQ(receiver->Refusals().size(), 1u);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(CheckListTest, AskingBeforeATickLeavesTheTickToTheOwner)
{
    Build({true, false});
    list->SetAskBeforeTick(true);
    LogCapture log;
    receiver->seen.clear();
    Click(1);
    Focus(1);
    sim.Char(WXK_SPACE);
    ASSERT_TRUE(WaitFor([&] { return receiver->Refusals().size() == 2; }));
    Fence();
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_EQ(States(), (std::vector<bool>{true, false}));
    for (const Receiver::Seen& refusal : receiver->Refusals()) {
        EXPECT_EQ(refusal.index, 1);
        EXPECT_EQ(refusal.refusal, CheckListBoxEvent::TickAsked);
        EXPECT_EQ(refusal.countThen, 1);
    }
    EXPECT_TRUE(receiver->Changes().empty());

    // The owner ticks by program, replacing the one there as for a class of one slot.
    list->Check(0, false);
    list->Check(1, true);
    EXPECT_EQ(list->GetCheckedCount(), 1);
    // Unchecking is the user's and asks nobody.
    Click(1);
    EXPECT_FALSE(list->IsChecked(1));
    Click(1);
    EXPECT_FALSE(list->IsChecked(1));
    EXPECT_EQ(receiver->Changes().size(), 1u);
    EXPECT_EQ(receiver->Refusals().size(), 3u);
}

// ---- What the screen shows -----------------------------------------------

// The platform's check box as the renderer draws it on the list's background,
// in a square as high as a row.
wxImage RenderedCheckBox(wxWindow* window, int side, int flags)
{
    wxBitmap bitmap(side, side, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(window->GetBackgroundColour()));
        dc.Clear();
        const wxSize box = wxRendererNative::Get().GetCheckBoxSize(window, flags);
        wxRendererNative::Get().DrawCheckBox(window, dc, wxRect((side - box.x) / 2, (side - box.y) / 2, box.x, box.y),
                                             flags);
    }
    return bitmap.ConvertToImage();
}

int Differences(const wxImage& a, const wxImage& b)
{
    if (a.GetSize() != b.GetSize())
        return -1;
    int differ = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            differ += std::abs(a.GetRed(x, y) - b.GetRed(x, y)) + std::abs(a.GetGreen(x, y) - b.GetGreen(x, y))
                          + std::abs(a.GetBlue(x, y) - b.GetBlue(x, y))
                      > 24;
    return differ;
}

TEST_F(CheckListTest, RowsShowThePlatformsCheckBoxAndMutedLabels)
{
    Build({true, false, true, false});
    list->SetLocked(2, true);
    list->SetMuted(3, true);
    list->SetCurrentItem(-1);  // no focus rectangle
    const int side = list->GetItemRect(0).GetHeight();
    struct Look { int item; int flags; const char* what; };
    const Look looks[] = {
        {0, wxCONTROL_CHECKED, "checked"},
        {1, 0, "unchecked"},
        {2, wxCONTROL_CHECKED | wxCONTROL_DISABLED, "locked"},
        {3, 0, "muted"},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.what);
        const wxImage expected = RenderedCheckBox(list, side, look.flags);
        const wxPoint corner = list->ClientToScreen(list->GetItemRect(look.item).GetTopLeft());
        int differ = -1;
        EXPECT_TRUE(WaitFor([&] { return (differ = Differences(GrabScreen(wxRect(corner, wxSize(side, side))), expected)) == 0; }))
            << differ << " pixels differ";
    }
    // The looks differ from one another, so the comparison tells them apart.
    EXPECT_GT(Differences(RenderedCheckBox(list, side, wxCONTROL_CHECKED), RenderedCheckBox(list, side, 0)), 10);
    EXPECT_GT(Differences(RenderedCheckBox(list, side, wxCONTROL_CHECKED),
                          RenderedCheckBox(list, side, wxCONTROL_CHECKED | wxCONTROL_DISABLED)), 10);

    // The muted label in the muted text colour: as dark as that and no darker,
    // where an ordinary label reaches the ordinary text colour.
    const wxColour plain = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    const wxColour muted = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    ASSERT_GT(std::abs(Luminance(plain) - Luminance(muted)), 40);
    EXPECT_TRUE(WaitFor([&] { return std::abs(DarkestInLabel(1) - Luminance(plain)) < 20; })) << DarkestInLabel(1);
    EXPECT_TRUE(WaitFor([&] { return std::abs(DarkestInLabel(3) - Luminance(muted)) < 20; })) << DarkestInLabel(3);
}

}  // namespace
