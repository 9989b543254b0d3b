#include "pages/LocoCheckListBox.h"

#include <algorithm>

#include <wx/arrstr.h>
#include <wx/checkbox.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/sizer.h>

namespace {

constexpr wxWindowID ItemId = 6000;      // every item's check box
constexpr int VerticalScrollRate = 20;   // until the first item gives the real step

// An item's check box. GTK 3 themes draw a ticked box's fill as part of its
// background, and a background colour of the box's own replaces that fill,
// leaving a white tick on white: no tick can be seen. A box in the list's
// plain colours therefore leaves its look to the theme (it is transparent,
// so the list's colour shows through); it still reports the colours it was
// given. The highlight colours are applied, and show the tick.
class ItemCheckBox : public wxCheckBox {
public:
    ItemCheckBox(wxWindow* parent, const wxString& label)
        : wxCheckBox(parent, ItemId, label, wxDefaultPosition, wxDefaultSize, 0)
    {
    }

#ifdef __WXGTK3__
protected:
    void DoApplyWidgetStyle(GtkRcStyle* style) override
    {
        if (GetBackgroundColour() != GetParent()->GetBackgroundColour())
            wxCheckBox::DoApplyWidgetStyle(style);
    }
#endif
};

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(CheckListBoxEvent, wxCommandEvent);
wxDEFINE_EVENT(CheckListBoxEventType, CheckListBoxEvent);

CheckListBoxEvent::CheckListBoxEvent(LocoCheckListBox* box, int index, bool checkChange)
    : wxCommandEvent(CheckListBoxEventType, 0), m_index(index), m_checkChange(checkChange)
{
    SetEventObject(box);
}

wxBEGIN_EVENT_TABLE(LocoCheckListBox, wxScrolledWindow)
    EVT_CHECKBOX(ItemId, LocoCheckListBox::OnCheckBox)
wxEND_EVENT_TABLE()

LocoCheckListBox::LocoCheckListBox(wxWindow* parent, wxWindowID id, int maxChecked)
    : wxScrolledWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxSUNKEN_BORDER),
      m_sizer(new wxBoxSizer(wxVERTICAL)),
      m_maxChecked(maxChecked)
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    SetScrollRate(0, VerticalScrollRate);
    SetSizer(m_sizer);
    Layout();
}

LocoCheckListBox::~LocoCheckListBox()
{
    // wx insists that pushed handlers are gone before a window is destroyed;
    // the check boxes themselves go with the base class.
    PopFilters();
}

void LocoCheckListBox::PopFilters()
{
    for (wxCheckBox* box : m_checkBoxes)
        box->PopEventHandler(true);
}

void LocoCheckListBox::Append(const wxString& label, void* clientData, bool checked)
{
    auto* box = new ItemCheckBox(this, label);
    box->SetValue(checked);
    box->PushEventHandler(new CheckBoxEventHandler(this, GetCount()));
    box->SetBackgroundColour(GetBackgroundColour());
    m_sizer->Add(box, 0, wxEXPAND, 0);
    m_checkable.push_back(m_defaultCheckable);
    m_checkBoxes.push_back(box);
    m_clientData.push_back(clientData);
    if (m_batchDepth == 0)
        LayoutItems();
    if (checked)
        ++m_checkedCount;
}

void LocoCheckListBox::LayoutItems()
{
    // The virtual height comes first, so that the sizer lays every item out
    // at its full height.
    const int step = m_checkBoxes.empty() ? 0 : m_checkBoxes.front()->GetSize().GetHeight();
    SetScrollbars(0, step, 0, GetCount(), 0, 0, true);
    Layout();
    Refresh();
}

void LocoCheckListBox::Clear()
{
    m_clientData.clear();
    PopFilters();
    // Out of the sizer first, so that no box searches it on its way out.
    m_sizer->Clear(false);
    DestroyChildren();
    m_checkBoxes.clear();
    m_checkable.clear();
    m_highlighted = -1;
    SetScrollbars(0, 0, 0, 0, 0, 0);
    m_checkedCount = 0;
}

void LocoCheckListBox::SetItems(const wxArrayString& labels)
{
    CheckListBatch batch(this);
    Clear();
    for (const wxString& label : labels)
        Append(label, nullptr, false);
}

wxString LocoCheckListBox::GetString(int index) const
{
    return m_checkBoxes[size_t(index)]->GetLabel();
}

void LocoCheckListBox::Check(int index, bool checked)
{
    wxCheckBox* box = m_checkBoxes[size_t(index)];
    if (box->GetValue() != checked)
        m_checkedCount += checked ? 1 : -1;
    box->SetValue(checked);
}

bool LocoCheckListBox::IsChecked(int index) const
{
    return m_checkBoxes[size_t(index)]->GetValue();
}

void LocoCheckListBox::SetCheckable(bool checkable)
{
    m_defaultCheckable = checkable;
    std::fill(m_checkable.begin(), m_checkable.end(), checkable);
}

void LocoCheckListBox::HighlightItem(int index)
{
    // Only the item that was highlighted and the new one can change colour:
    // every other item still has the plain colours, and setting them again
    // on thousands of native boxes would cost each pointer move dearly.
    const bool isItem = index >= 0 && index < GetCount();
    if (m_highlighted >= 0 && m_highlighted != index) {
        wxCheckBox* box = m_checkBoxes[size_t(m_highlighted)];
        box->SetBackgroundColour(GetBackgroundColour());
        box->SetForegroundColour(GetForegroundColour());
        box->Refresh(true);
    }
    if (isItem) {
        wxCheckBox* box = m_checkBoxes[size_t(index)];
        box->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
        box->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
        box->Refresh(true);
    }
    m_highlighted = isItem ? index : -1;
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

void LocoCheckListBox::OnCheckBox(wxCommandEvent& event)
{
    // The native box has already changed its state.
    m_checkedCount += event.IsChecked() ? 1 : -1;
    const auto found = std::find(m_checkBoxes.begin(), m_checkBoxes.end(), event.GetEventObject());
    const int index = found == m_checkBoxes.end() ? -1 : int(found - m_checkBoxes.begin());
    CheckListBoxEvent notification(this, index, true);
    GetEventHandler()->ProcessEvent(notification);
    // Not skipped: the click ends here.
}

wxBEGIN_EVENT_TABLE(CheckBoxEventHandler, wxEvtHandler)
    EVT_ENTER_WINDOW(CheckBoxEventHandler::OnEnterWindow)
wxEND_EVENT_TABLE()

void CheckBoxEventHandler::OnEnterWindow(wxMouseEvent&)
{
    // Through this filter, so that it passes the box, the control and then
    // the control's parents.
    CheckListBoxEvent notification(m_box, m_index, false);
    ProcessEvent(notification);
}

bool CheckBoxEventHandler::ProcessEvent(wxEvent& event)
{
    // The order of these steps matters: the enter notification goes out
    // before the cap is looked at, for every item.
    wxEvtHandler::ProcessEvent(event);
    if (!event.IsKindOf(wxCLASSINFO(wxMouseEvent)) && !event.IsKindOf(wxCLASSINFO(wxKeyEvent))) {
        event.Skip();
        return false;
    }
    if (!m_box->m_checkable[size_t(m_index)])
        return true;  // the box never sees the user's input
    if (m_box->m_checkBoxes[size_t(m_index)]->GetValue()) {
        event.Skip();  // unchecking is always allowed
        return false;
    }
    if (m_box->m_checkedCount < m_box->m_maxChecked) {
        event.Skip();
        return false;
    }
    const wxEventType type = event.GetEventType();
    if (type != wxEVT_MOTION && type != wxEVT_ENTER_WINDOW && type != wxEVT_LEAVE_WINDOW)
        wxLogError("Too many items selected!");
    return true;
}
