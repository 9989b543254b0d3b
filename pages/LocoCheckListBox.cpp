#include "pages/LocoCheckListBox.h"

#include <algorithm>
#include <limits>

#include <wx/access.h>
#include <wx/arrstr.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dynlib.h>
#include <wx/modalhook.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/time.h>

namespace {

constexpr int VerticalScrollRate = 20;  // until there are items to give the real step
// Space above and below the taller of check box and text, as GTK's check
// buttons have it.
constexpr int ItemPadding = 3;
// Between the check box's square and the label.
constexpr int LabelGap = 2;
// Room for a few rows and a vertical scroll bar with its arrows.
constexpr int MinimumWidth = 100, MinimumHeight = 80;
// Type-ahead letters further apart than this start a new search.
constexpr long TypeAheadPause = 1000;  // ms

bool StartsWithNoCase(const wxString& label, const wxString& start)
{
    return label.length() >= start.length() && label.Left(start.length()).CmpNoCase(start) == 0;
}

bool IsOneLetterRepeated(const wxString& typed)
{
    return typed.find_first_not_of(typed[0]) == wxString::npos;
}

// The keys that toggle the keyboard cursor's item: Space, and Return where
// the platform's own check boxes take it (GTK's do, Windows' do not).
bool IsToggleKey(int code)
{
#ifdef __WXGTK__
    if (code == WXK_RETURN || code == WXK_NUMPAD_ENTER)
        return true;
#endif
    return code == WXK_SPACE;
}

#ifdef __WXGTK3__
// wx offers no accessible objects on GTK. GTK's own (ATK) take a name and a
// description, which screen readers say when the list has the focus and
// again when they change. GTK is loaded with wx, so its functions are found
// in the running program rather than linked.
class AtkText {
public:
    AtkText()
    {
        wxDynamicLibrary program;
        program.Attach(wxDynamicLibrary::GetProgramHandle());
        bool ok = true;
        m_accessible = reinterpret_cast<Accessible>(program.GetSymbol("gtk_widget_get_accessible", &ok));
        m_setName = reinterpret_cast<SetText>(program.GetSymbol("atk_object_set_name", &ok));
        m_setDescription = reinterpret_cast<SetText>(program.GetSymbol("atk_object_set_description", &ok));
        program.Detach();
        if (!ok)
            m_accessible = nullptr;
    }
    void Set(GtkWidget* widget, const wxString& name, const wxString& description) const
    {
        if (!m_accessible || !widget)
            return;
        void* accessible = m_accessible(widget);
        m_setName(accessible, name.utf8_str());
        m_setDescription(accessible, description.utf8_str());
    }

private:
    using Accessible = void* (*)(GtkWidget*);
    using SetText = void (*)(void*, const char*);
    Accessible m_accessible = nullptr;
    SetText m_setName = nullptr;
    SetText m_setDescription = nullptr;
};
#endif

}  // namespace

// A toggle key held down since its press. A modal dialog that comes up
// meanwhile (the message box of a refusal) takes the key's release, which
// the list then never sees, and focus events around it are not to be relied
// on (a window manager may send none); so the dialog's coming ends the hold,
// and the next press toggles again.
class LocoCheckListBox::ToggleKeyHold : public wxModalDialogHook {
public:
    ToggleKeyHold() { Register(); }  // the base's destructor unregisters
    bool IsHeld() const { return m_held; }

protected:
    int Enter(wxDialog*) override
    {
        m_held = false;
        return wxID_NONE;  // the dialog goes ahead
    }

private:
    bool m_held = true;
};

#if wxUSE_ACCESSIBILITY
// Each row is a child element with its label and its checked state.
class CheckListAccessible : public wxWindowAccessible {
public:
    explicit CheckListAccessible(LocoCheckListBox* list) : wxWindowAccessible(list), m_list(list) {}

    wxAccStatus GetChildCount(int* count) override
    {
        *count = m_list->GetCount();
        return wxACC_OK;
    }
    wxAccStatus GetChild(int childId, wxAccessible** child) override
    {
        *child = childId == wxACC_SELF ? this : nullptr;  // rows are simple elements
        return wxACC_OK;
    }
    wxAccStatus GetName(int childId, wxString* name) override
    {
        if (!IsRow(childId))
            return wxACC_NOT_IMPLEMENTED;
        *name = m_list->GetString(childId - 1);
        return wxACC_OK;
    }
    wxAccStatus GetRole(int childId, wxAccRole* role) override
    {
        *role = IsRow(childId) ? wxROLE_SYSTEM_CHECKBUTTON : wxROLE_SYSTEM_LIST;
        return wxACC_OK;
    }
    wxAccStatus GetState(int childId, long* state) override
    {
        if (!IsRow(childId))
            return wxACC_NOT_IMPLEMENTED;
        const int index = childId - 1;
        *state = wxACC_STATE_SYSTEM_FOCUSABLE;
        if (m_list->IsChecked(index))
            *state |= wxACC_STATE_SYSTEM_CHECKED;
        if (m_list->IsLocked(index) || !m_list->IsCheckable(index))
            *state |= wxACC_STATE_SYSTEM_UNAVAILABLE;
        if (index == m_list->GetCurrentItem() && m_list->HasFocus())
            *state |= wxACC_STATE_SYSTEM_FOCUSED;
        return wxACC_OK;
    }
    wxAccStatus GetFocus(int* childId, wxAccessible** child) override
    {
        *child = nullptr;
        *childId = m_list->HasFocus() ? m_list->GetCurrentItem() + 1 : wxACC_SELF;
        return wxACC_OK;
    }
    wxAccStatus GetLocation(wxRect& rect, int elementId) override
    {
        if (!IsRow(elementId))
            return wxWindowAccessible::GetLocation(rect, elementId);
        rect = m_list->GetItemRect(elementId - 1);
        rect.SetPosition(m_list->ClientToScreen(rect.GetPosition()));
        return wxACC_OK;
    }
    wxAccStatus HitTest(const wxPoint& point, int* childId, wxAccessible** child) override
    {
        *child = nullptr;
        *childId = m_list->ItemAt(m_list->ScreenToClient(point)) + 1;
        return wxACC_OK;
    }

private:
    bool IsRow(int childId) const { return childId > 0 && childId <= m_list->GetCount(); }

    LocoCheckListBox* m_list;
};
#endif

wxIMPLEMENT_DYNAMIC_CLASS(CheckListBoxEvent, wxCommandEvent);
wxDEFINE_EVENT(CheckListBoxEventType, CheckListBoxEvent);

CheckListBoxEvent::CheckListBoxEvent(LocoCheckListBox* box, int index, bool checkChange, Refusal refusal)
    : wxCommandEvent(CheckListBoxEventType, 0), m_index(index), m_checkChange(checkChange), m_refusal(refusal)
{
    SetEventObject(box);
}

wxBEGIN_EVENT_TABLE(LocoCheckListBox, wxScrolledWindow)
    EVT_PAINT(LocoCheckListBox::OnPaint)
    EVT_MOUSE_EVENTS(LocoCheckListBox::OnMouse)
    EVT_KEY_DOWN(LocoCheckListBox::OnKeyDown)
    EVT_KEY_UP(LocoCheckListBox::OnKeyUp)
    EVT_CHAR(LocoCheckListBox::OnChar)
    EVT_SET_FOCUS(LocoCheckListBox::OnFocus)
    EVT_KILL_FOCUS(LocoCheckListBox::OnFocus)
    EVT_SCROLLWIN(LocoCheckListBox::OnScroll)
    EVT_CHECKBOX(wxID_ANY, LocoCheckListBox::OnCheckBox)
    EVT_SYS_COLOUR_CHANGED(LocoCheckListBox::OnSysColourChanged)
    EVT_DPI_CHANGED(LocoCheckListBox::OnDPIChanged)
wxEND_EVENT_TABLE()

// wxWANTS_CHARS brings the arrow keys on every platform; the list passes Tab
// on itself.
LocoCheckListBox::LocoCheckListBox(wxWindow* parent, wxWindowID id)
    : wxScrolledWindow(parent, id, wxDefaultPosition, wxDefaultSize,
                       wxSUNKEN_BORDER | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE)
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    SetScrollRate(0, VerticalScrollRate);
    MeasureItems();
    // Never smaller than a scroll bar can be drawn in, from the first: GTK
    // places a window at the size it has before its parent's first layout.
    SetInitialSize(FromDIP(wxSize(MinimumWidth, MinimumHeight)));
#if wxUSE_ACCESSIBILITY
    SetAccessible(new CheckListAccessible(this));
#endif
}

LocoCheckListBox::~LocoCheckListBox() = default;

void LocoCheckListBox::MeasureItems()
{
    m_boxPictures.clear();
    const wxSize box = wxRendererNative::Get().GetCheckBoxSize(this);
    m_itemHeight = std::max(box.GetHeight(), GetCharHeight()) + 2 * ItemPadding;
}

void LocoCheckListBox::OnSysColourChanged(wxSysColourChangedEvent& event)
{
    event.Skip();
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    Remeasure();
}

void LocoCheckListBox::OnDPIChanged(wxDPIChangedEvent& event)
{
    event.Skip();
    Remeasure();
}

void LocoCheckListBox::Remeasure()
{
    MeasureItems();
    if (!m_items.empty() && m_batchDepth == 0)
        LayoutItems();
    Refresh();
}

void LocoCheckListBox::Append(const wxString& label, void* clientData, bool checked)
{
    uint8_t flags = m_defaultCheckable ? Checkable : 0;
    if (checked)
        flags |= Checked;
    m_items.push_back(Item{label, clientData, flags});
    if (m_batchDepth == 0)
        LayoutItems();
    if (checked)
        ++m_checkedCount;
}

void LocoCheckListBox::LayoutItems()
{
    // One scroll step per item; setting the scroll bars shows the top.
    SetScrollbars(0, m_items.empty() ? 0 : m_itemHeight, 0, GetCount(), 0, 0, true);
    if (HasFocus())
        PlaceCursor();
    Refresh();
}

// With the focus, the cursor stands on an item: the highlighted one, or the
// first. It is reported once it moves.
void LocoCheckListBox::PlaceCursor()
{
    if (m_cursor < 0 && !m_items.empty()) {
        SetCurrentItem(std::max(m_highlighted, 0));
        EnsureVisible(m_cursor);
    }
}

void LocoCheckListBox::ResetItemState()
{
    m_highlighted = -1;
    m_hover = -1;
    m_cursor = -1;
    m_pressed = -1;
    m_typed.clear();
}

void LocoCheckListBox::Clear()
{
    m_items.clear();
    DestroyChildren();  // anything else put into the list
    ResetItemState();
    SetScrollbars(0, 0, 0, 0, 0, 0);
    m_checkedCount = 0;
    UpdateAccessibleText();
}

// The items end as Clear and Append would leave them: unchecked, plain,
// without client pointers, with the default checkable flag, their indices
// from 0.
void LocoCheckListBox::SetItems(const wxArrayString& labels)
{
    CheckListBatch batch(this);
    m_items.clear();
    ResetItemState();
    m_checkedCount = 0;
    const uint8_t flags = m_defaultCheckable ? Checkable : 0;
    m_items.reserve(labels.size());
    for (const wxString& label : labels)
        m_items.push_back(Item{label, nullptr, flags});
    UpdateAccessibleText();
}

void LocoCheckListBox::SetItemFlag(int index, Flag flag, bool on)
{
    uint8_t& flags = m_items[size_t(index)].flags;
    const uint8_t changed = on ? uint8_t(flags | flag) : uint8_t(flags & ~flag);
    if (changed == flags)
        return;
    flags = changed;
    RefreshItem(index);
}

void LocoCheckListBox::Check(int index, bool checked)
{
    if (IsChecked(index) != checked)
        m_checkedCount += checked ? 1 : -1;
    SetItemFlag(index, Checked, checked);
    if (index == m_cursor)
        UpdateAccessibleText();
}

void LocoCheckListBox::SetCheckable(bool checkable)
{
    m_defaultCheckable = checkable;
    for (Item& item : m_items)
        item.flags = checkable ? uint8_t(item.flags | Checkable) : uint8_t(item.flags & ~Checkable);
}

void LocoCheckListBox::SetLocked(int index, bool locked)
{
    SetItemFlag(index, Locked, locked);
    if (index == m_cursor)
        UpdateAccessibleText();
}

void LocoCheckListBox::SetMuted(int index, bool muted)
{
    SetItemFlag(index, Muted, muted);
}

void LocoCheckListBox::SetDimmedPart(int index, size_t from, size_t length)
{
    Item& item = m_items[size_t(index)];
    const size_t end = std::min(item.label.length(), size_t(std::numeric_limits<uint16_t>::max()));
    item.dimFrom = uint16_t(std::min(from, end));
    item.dimLength = uint16_t(std::min(length, end - item.dimFrom));
    RefreshItem(index);
}

void LocoCheckListBox::HighlightItem(int index)
{
    const int highlighted = index >= 0 && index < GetCount() ? index : -1;
    if (highlighted == m_highlighted)
        return;
    RefreshItem(m_highlighted);
    m_highlighted = highlighted;
    RefreshItem(m_highlighted);
}

void LocoCheckListBox::SetCurrentItem(int index)
{
    RefreshItem(m_cursor);
    m_cursor = index >= 0 && index < GetCount() ? index : -1;
    RefreshItem(m_cursor);
    UpdateAccessibleText();
}

wxRect LocoCheckListBox::GetItemRect(int index) const
{
    const wxPoint top = CalcScrolledPosition(wxPoint(0, index * m_itemHeight));
    return wxRect(top.x, top.y, GetClientSize().GetWidth(), m_itemHeight);
}

int LocoCheckListBox::ItemAt(const wxPoint& point) const
{
    if (!wxRect(GetClientSize()).Contains(point))
        return -1;
    const int index = CalcUnscrolledPosition(point).y / m_itemHeight;
    return index < GetCount() ? index : -1;
}

void LocoCheckListBox::EnsureVisible(int index)
{
    int step = 0;
    GetScrollPixelsPerUnit(nullptr, &step);
    if (index < 0 || index >= GetCount() || step != m_itemHeight)
        return;  // no item, or a batch has not set the scroll bars yet
    const int top = GetViewStart().y;
    const int rows = std::max(1, GetClientSize().GetHeight() / m_itemHeight);
    if (index < top)
        Scroll(-1, index);
    else if (index >= top + rows)
        Scroll(-1, index - rows + 1);
}

void LocoCheckListBox::RefreshItem(int index)
{
    if (index >= 0 && index < GetCount())
        RefreshRect(GetItemRect(index), false);
}

void LocoCheckListBox::BeginBatch()
{
    if (m_batchDepth++ == 0)
        Freeze();
}

void LocoCheckListBox::EndBatch()
{
    if (--m_batchDepth > 0)
        return;
    LayoutItems();
    Thaw();
}

// ---- Drawing ---------------------------------------------------------------

void LocoCheckListBox::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    DoPrepareDC(dc);
    dc.SetFont(GetFont());
    const wxRect update = GetUpdateClientRect();
    const int top = CalcUnscrolledPosition(update.GetTopLeft()).y;
    const int bottom = CalcUnscrolledPosition(update.GetBottomLeft()).y;
    const int width = GetClientSize().GetWidth();
    const int last = std::min(GetCount() - 1, bottom / m_itemHeight);
    for (int i = std::max(0, top / m_itemHeight); i <= last; ++i)
        DrawItem(dc, i, wxRect(0, i * m_itemHeight, width, m_itemHeight));
}

// The check box sits in a square as high as the row, the label beside it. A
// highlighted row takes the selection colours whether muted or not, so that
// its label stays readable.
void LocoCheckListBox::DrawItem(wxDC& dc, int index, const wxRect& rect)
{
    const bool highlighted = index == m_highlighted;
    if (highlighted) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
        dc.DrawRectangle(rect);
    }
    int flags = IsChecked(index) ? int(wxCONTROL_CHECKED) : 0;
    if (IsLocked(index))
        flags |= int(wxCONTROL_DISABLED);
    const wxBitmap& box = CheckBoxPicture(
        flags, highlighted ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT) : GetBackgroundColour());
    const int side = rect.GetHeight();
    dc.DrawBitmap(box, rect.x, rect.y);

    wxSystemColour text = wxSYS_COLOUR_WINDOWTEXT;
    if (highlighted)
        text = wxSYS_COLOUR_HIGHLIGHTTEXT;
    else if (IsMuted(index))
        text = wxSYS_COLOUR_GRAYTEXT;
    const Item& item = m_items[size_t(index)];
    const int y = rect.y + (side - dc.GetCharHeight()) / 2;
    int x = rect.x + side + LabelGap;
    dc.SetTextForeground(wxSystemSettings::GetColour(text));
    if (item.dimLength == 0 || highlighted) {
        dc.DrawText(item.label, x, y);
        DrawFocus(dc, index, rect);
        return;
    }
    // Before the muted part, the muted part, after it; a highlighted row
    // keeps one colour, which the selection colours are chosen to be read in.
    const size_t dimEnd = size_t(item.dimFrom) + item.dimLength;
    const wxString parts[] = {item.label.Left(item.dimFrom), item.label.Mid(item.dimFrom, item.dimLength),
                              item.label.Mid(dimEnd)};
    for (size_t part = 0; part < 3; ++part) {
        if (parts[part].empty())
            continue;
        dc.SetTextForeground(wxSystemSettings::GetColour(part == 1 ? wxSYS_COLOUR_GRAYTEXT : text));
        dc.DrawText(parts[part], x, y);
        x += dc.GetTextExtent(parts[part]).GetWidth();
    }
    DrawFocus(dc, index, rect);
}

void LocoCheckListBox::DrawFocus(wxDC& dc, int index, const wxRect& rect)
{
    if (index == m_cursor && HasFocus())
        wxRendererNative::Get().DrawFocusRect(this, dc, rect);
}

// Drawing a check box through GTK costs about a millisecond, a copy of its
// picture next to nothing; a list on screen shows a few looks many times.
// The picture is the row's square, the box in its middle: the theme may draw
// a little beyond the box.
const wxBitmap& LocoCheckListBox::CheckBoxPicture(int flags, const wxColour& background)
{
    for (const BoxPicture& picture : m_boxPictures)
        if (picture.flags == flags && picture.background == background)
            return picture.bitmap;
    wxRendererNative& renderer = wxRendererNative::Get();
    const wxSize box = renderer.GetCheckBoxSize(this, flags);
    const int side = m_itemHeight;
    wxBitmap bitmap(side, side, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(background));
        dc.Clear();
        renderer.DrawCheckBox(this, dc, wxRect((side - box.x) / 2, (side - box.y) / 2, box.x, box.y), flags);
    }
    m_boxPictures.push_back(BoxPicture{flags, background, bitmap});
    return m_boxPictures.back().bitmap;
}

// ---- The user's changes ----------------------------------------------------

LocoCheckListBox::Verdict LocoCheckListBox::JudgeToggle(int index) const
{
    if (!IsCheckable(index))
        return Verdict::Ignored;
    if (IsLocked(index))
        return Verdict::Locked;
    if (m_askBeforeTick && !IsChecked(index))
        return Verdict::Asked;
    return Verdict::Allowed;
}

void LocoCheckListBox::UserToggle(int index)
{
    switch (JudgeToggle(index)) {
    case Verdict::Ignored:
        return;
    case Verdict::Locked:
        Notify(index, false, CheckListBoxEvent::LockedItem);
        return;
    case Verdict::Asked:
        Notify(index, false, CheckListBoxEvent::TickAsked);
        return;
    case Verdict::Allowed:
        break;
    }
    const bool checked = !IsChecked(index);
    m_checkedCount += checked ? 1 : -1;
    SetItemFlag(index, Checked, checked);
    if (index == m_cursor)
        UpdateAccessibleText();
    Notify(index, true, CheckListBoxEvent::NotRefused);
}

// Processed at once: it climbs to the parents as a command event, and the
// receiver sees the count already updated.
void LocoCheckListBox::Notify(int index, bool checkChange, CheckListBoxEvent::Refusal refusal)
{
    CheckListBoxEvent notification(this, index, checkChange, refusal);
    GetEventHandler()->ProcessEvent(notification);
}

void LocoCheckListBox::OnCheckBox(wxCommandEvent&)
{
    // A check box that someone put into the list is no item.
    Notify(-1, true, CheckListBoxEvent::NotRefused);
}

// ---- The pointer -----------------------------------------------------------

void LocoCheckListBox::SetHover(int index)
{
    if (index == m_hover)
        return;
    m_hover = index;
    if (index >= 0)
        Notify(index, false, CheckListBoxEvent::NotRefused);
}

// After a scroll the pointer stands over another item without moving.
void LocoCheckListBox::HoverAtPointer()
{
    const wxPoint point = ScreenToClient(wxGetMousePosition());
    if (wxRect(GetClientSize()).Contains(point))
        SetHover(ItemAt(point));
}

void LocoCheckListBox::OnScroll(wxScrollWinEvent& event)
{
    event.Skip();  // the scrolling itself comes after this handler
    CallAfter(&LocoCheckListBox::HoverAtPointer);
}

// The pointer's item is reported before anything else happens to it. In a
// list the user may not change, every button event on an item ends here;
// moving over items and the wheel never do.
void LocoCheckListBox::OnMouse(wxMouseEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEAVE_WINDOW) {
        // The highlight of the item under the pointer goes with the pointer,
        // unless the keyboard's cursor stands on that item.
        if (m_hover >= 0 && m_hover == m_highlighted && m_hover != m_cursor)
            HighlightItem(-1);
        m_hover = -1;
        event.Skip();
        return;
    }
    // GTK may leave the pointer's leaving unsaid when a click has just
    // ended; entering says that the pointer was away, whatever came before.
    if (type == wxEVT_ENTER_WINDOW)
        m_hover = -1;
    const int index = ItemAt(event.GetPosition());
    SetHover(index);
    if (index < 0 || index >= GetCount() || type == wxEVT_MOTION || type == wxEVT_ENTER_WINDOW
        || type == wxEVT_MOUSEWHEEL) {
        event.Skip();
        return;
    }
    const bool press = type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK;
    if (press) {
        SetCurrentItem(index);
        SetFocus();
    }
    if (RefusesInput(JudgeToggle(index)))
        return;
    if (press) {
        m_pressed = index;
    } else if (type == wxEVT_LEFT_UP) {
        // As a check box does: a press and a release on the same item.
        const bool click = m_pressed == index;
        m_pressed = -1;
        if (click)
            UserToggle(index);
    } else {
        event.Skip();
    }
}

// ---- The keyboard ----------------------------------------------------------

void LocoCheckListBox::MoveCursor(int index)
{
    if (m_items.empty())
        return;
    const int was = m_cursor;
    SetCurrentItem(std::clamp(index, 0, GetCount() - 1));
    EnsureVisible(m_cursor);
    if (m_cursor != was)
        Notify(m_cursor, false, CheckListBoxEvent::NotRefused);
}

void LocoCheckListBox::OnKeyDown(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    if (code == WXK_TAB && !event.ControlDown() && !event.AltDown()) {
        Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
        return;
    }
    if (event.GetModifiers() != wxMOD_NONE) {
        event.Skip();
        return;
    }
    // With no cursor yet, the first move lands on the highlighted item.
    const int from = m_cursor >= 0 ? m_cursor : std::max(m_highlighted, 0);
    const int step = m_cursor >= 0 ? 1 : 0;
    const int page = std::max(1, GetClientSize().GetHeight() / m_itemHeight - 1);
    switch (code) {
    case WXK_UP:
    case WXK_NUMPAD_UP:
        MoveCursor(from - step);
        return;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        MoveCursor(from + step);
        return;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        MoveCursor(from - page * step);
        return;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        MoveCursor(from + page * step);
        return;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        MoveCursor(0);
        return;
    case WXK_END:
    case WXK_NUMPAD_END:
        MoveCursor(GetCount() - 1);
        return;
    default:
        break;
    }
    if (IsToggleKey(code) && m_cursor >= 0) {
        // A key held down repeats; the item toggles once. The hold begins
        // before the toggle, whose refusal may bring up a message box.
        if (!m_toggleKeyHold || !m_toggleKeyHold->IsHeld()) {
            m_toggleKeyHold = std::make_unique<ToggleKeyHold>();
            UserToggle(m_cursor);
        }
        return;
    }
    event.Skip();
}

void LocoCheckListBox::OnKeyUp(wxKeyEvent& event)
{
    if (IsToggleKey(event.GetKeyCode()))
        m_toggleKeyHold.reset();
    if (IsToggleKey(event.GetKeyCode()) && m_cursor >= 0 && RefusesInput(JudgeToggle(m_cursor)))
        return;
    event.Skip();
}

void LocoCheckListBox::OnChar(wxKeyEvent& event)
{
    // The key down of a toggle key has acted already; its character is
    // refused as the key itself is.
    if (IsToggleKey(event.GetKeyCode())) {
        if (!(m_cursor >= 0 && RefusesInput(JudgeToggle(m_cursor))))
            event.Skip();
        return;
    }
    const wxChar typed = event.GetUnicodeKey();
    if (typed <= ' ' || event.ControlDown() || event.AltDown()) {  // WXK_NONE, 0, is one of them
        event.Skip();
        return;
    }
    const wxLongLong now = wxGetUTCTimeMillis();
    if (now - m_typedAt > TypeAheadPause)
        m_typed.clear();
    m_typedAt = now;
    m_typed += typed;
    int found = FindTyped();
    // The same letter again steps to the next label that starts with it.
    if (found < 0 && IsOneLetterRepeated(m_typed)) {
        m_typed = wxString(typed);
        found = FindTyped();
    }
    if (found >= 0)
        MoveCursor(found);
}

int LocoCheckListBox::FindTyped() const
{
    const int count = GetCount();
    if (count == 0 || m_typed.empty())
        return -1;
    const int start = m_cursor < 0 ? 0 : m_typed.length() > 1 ? m_cursor : m_cursor + 1;
    for (int k = 0; k < count; ++k) {
        const int index = (start + k) % count;
        if (StartsWithNoCase(m_items[size_t(index)].label, m_typed))
            return index;
    }
    return -1;
}

void LocoCheckListBox::OnFocus(wxFocusEvent& event)
{
    event.Skip();
    m_toggleKeyHold.reset();
    if (event.GetEventType() == wxEVT_SET_FOCUS)
        PlaceCursor();
    RefreshItem(m_cursor);
    UpdateAccessibleText();
}

// ---- Accessibility ---------------------------------------------------------

// The keyboard cursor's item, for screen readers: its label and its state.
void LocoCheckListBox::UpdateAccessibleText()
{
#if wxUSE_ACCESSIBILITY
    if (HasFocus() && m_cursor >= 0)
        wxAccessible::NotifyEvent(wxACC_EVENT_OBJECT_FOCUS, this, wxOBJID_CLIENT, m_cursor + 1);
#endif
#ifdef __WXGTK3__
    static const AtkText atk;
    wxString name, state;
    if (m_cursor >= 0) {
        name = GetString(m_cursor);
        state = IsChecked(m_cursor) ? "checked" : "not checked";
        if (IsLocked(m_cursor))
            state += ", locked";
    }
    atk.Set(m_wxwindow, name, state);
#endif
}
