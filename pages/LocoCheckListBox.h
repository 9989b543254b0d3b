#pragma once

#include <vector>

#include <wx/event.h>
#include <wx/scrolwin.h>

class wxArrayString;
class wxBoxSizer;
class wxCheckBox;
class LocoCheckListBox;

// What a LocoCheckListBox tells its parents: the user changed an item's check
// state, or the pointer entered an item. The event object is the control; the
// id is always 0, so receivers tell several controls apart by the object.
class CheckListBoxEvent : public wxCommandEvent {
public:
    CheckListBoxEvent(LocoCheckListBox* box = nullptr, int index = 0, bool checkChange = false);

    // The item concerned; -1 when a click came from a check box that is no item.
    int GetItemIndex() const { return m_index; }
    // True: the user changed the check state; false: the pointer entered the item.
    bool IsCheckChange() const { return m_checkChange; }

    wxEvent* Clone() const override { return new CheckListBoxEvent(*this); }

private:
    int m_index;
    bool m_checkChange;

    wxDECLARE_DYNAMIC_CLASS(CheckListBoxEvent);
};

wxDECLARE_EVENT(CheckListBoxEventType, CheckListBoxEvent);

typedef void (wxEvtHandler::*CheckListBoxEventFunction)(CheckListBoxEvent&);

// Event table entry for the notifications of every LocoCheckListBox below a
// window, whatever its id: EVT_LOCO_CHECKLISTBOX(MyPage::OnCheckListBox).
// (wx's own EVT_CHECKLISTBOX belongs to wxCheckListBox.)
#define EVT_LOCO_CHECKLISTBOX(func) \
    wx__DECLARE_EVT0(CheckListBoxEventType, wxEVENT_HANDLER_CAST(CheckListBoxEventFunction, func))

// A vertical, scrolling list of labelled check boxes that keeps the user from
// checking more than a cap of items. One native check box per item.
class LocoCheckListBox : public wxScrolledWindow {
public:
    LocoCheckListBox(wxWindow* parent, wxWindowID id, int maxChecked);
    ~LocoCheckListBox() override;

    void Append(const wxString& label, void* clientData, bool checked);
    void Clear();
    void SetItems(const wxArrayString& labels);
    void SetMaxChecked(int maxChecked) { m_maxChecked = maxChecked; }

    // Indices run from 0 to GetCount() - 1; the control does not check them.
    void* GetClientData(int index) const { return m_clientData[size_t(index)]; }
    wxString GetString(int index) const;
    // Sets the state by program: no notification, and the cap does not apply.
    void Check(int index, bool checked);
    bool IsChecked(int index) const;
    // Whether the user may change the items, present and appended later.
    void SetCheckable(bool checkable);
    // Shows item index in the system selection colours, all others plainly;
    // none highlighted when index is no item's.
    void HighlightItem(int index);

    int GetCount() const { return int(m_checkBoxes.size()); }
    int GetCheckedCount() const { return m_checkedCount; }
    int GetMaxChecked() const { return m_maxChecked; }
    // Whether the user may change item index.
    bool IsCheckable(int index) const { return m_checkable[size_t(index)]; }

    // Many Appends at once: between BeginBatch and the matching EndBatch the
    // control stays frozen and lays itself out and sets its scroll bars once,
    // at EndBatch, instead of after every Append. Batches nest. Afterwards the
    // items are as plain Appends would have left them.
    void BeginBatch();
    void EndBatch();

    // For the item filters.
    wxCheckBox* GetCheckBox(int index) const { return m_checkBoxes[size_t(index)]; }

private:
    friend class CheckBoxEventHandler;

    void OnCheckBox(wxCommandEvent& event);
    // Lays the items out and sets one scroll step per item, showing the top.
    void LayoutItems();
    void PopFilters();

    wxBoxSizer* m_sizer;
    std::vector<void*> m_clientData;
    std::vector<wxCheckBox*> m_checkBoxes;
    std::vector<bool> m_checkable;
    bool m_defaultCheckable = true;
    int m_maxChecked;
    int m_checkedCount = 0;

    int m_batchDepth = 0;
    int m_highlighted = -1;  // the item in highlight colours, or -1

    wxDECLARE_EVENT_TABLE();
};

// Keeps a LocoCheckListBox in one batch while it lives.
class CheckListBatch {
public:
    explicit CheckListBatch(LocoCheckListBox* box) : m_box(box) { m_box->BeginBatch(); }
    ~CheckListBatch() { m_box->EndBatch(); }
    CheckListBatch(const CheckListBatch&) = delete;
    CheckListBatch& operator=(const CheckListBatch&) = delete;

private:
    LocoCheckListBox* m_box;
};

// The filter pushed onto each item's check box: it sees every event of the
// box first, reports the pointer entering the item and swallows the input
// that would check an item beyond the cap.
class CheckBoxEventHandler : public wxEvtHandler {
public:
    CheckBoxEventHandler(LocoCheckListBox* box, int index) : m_index(index), m_box(box) {}

    bool ProcessEvent(wxEvent& event) override;

private:
    void OnEnterWindow(wxMouseEvent& event);

    int m_index;
    LocoCheckListBox* m_box;

    wxDECLARE_EVENT_TABLE();
};
