#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/event.h>
#include <wx/longlong.h>
#include <wx/scrolwin.h>

class wxArrayString;
class wxDC;
class LocoCheckListBox;

// What a LocoCheckListBox tells its parents: the user changed an item's check
// state, the pointer (or the keyboard cursor) entered an item, or the list
// refused the user's change of an item. The event object is the control; the
// id is always 0, so receivers tell several controls apart by the object.
class CheckListBoxEvent : public wxCommandEvent {
public:
    // Why the user's change of an item was refused, when it was.
    enum Refusal { NotRefused, LockedItem, TickAsked };

    CheckListBoxEvent(LocoCheckListBox* box = nullptr, int index = 0, bool checkChange = false,
                      Refusal refusal = NotRefused);

    // The item concerned; -1 when a click came from a check box that is no item.
    int GetItemIndex() const { return m_index; }
    // True: the user changed the check state; false: the pointer or the
    // keyboard cursor entered the item, or the change was refused.
    bool IsCheckChange() const { return m_checkChange; }
    // True: the user tried to change the item and the list changed nothing.
    bool IsRefused() const { return m_refusal != NotRefused; }
    Refusal GetRefusal() const { return m_refusal; }

    wxEvent* Clone() const override { return new CheckListBoxEvent(*this); }

private:
    int m_index;
    bool m_checkChange;
    Refusal m_refusal;

    wxDECLARE_DYNAMIC_CLASS(CheckListBoxEvent);
};

wxDECLARE_EVENT(CheckListBoxEventType, CheckListBoxEvent);

typedef void (wxEvtHandler::*CheckListBoxEventFunction)(CheckListBoxEvent&);

// Event table entry for the notifications of every LocoCheckListBox below a
// window, whatever its id: EVT_LOCO_CHECKLISTBOX(MyPage::OnCheckListBox).
// (wx's own EVT_CHECKLISTBOX belongs to wxCheckListBox.)
#define EVT_LOCO_CHECKLISTBOX(func) \
    wx__DECLARE_EVT0(CheckListBoxEventType, wxEVENT_HANDLER_CAST(CheckListBoxEventFunction, func))

// A vertical, scrolling list of labelled check boxes; its owner may have
// every tick asked of it first (SetAskBeforeTick). The list is virtual: no
// window per item; the rows on screen are drawn from the items with the
// platform's check box, so a class of many thousand objects costs no more to
// show than a few.
//
// The pointer and the keyboard: the item under the pointer is reported as
// entered; Up, Down, Page Up, Page Down, Home and End move a keyboard cursor
// that is reported the same way; typed letters move it to the next label that
// starts with them; Space toggles the cursor's item; Tab leaves the list.
class LocoCheckListBox : public wxScrolledWindow {
public:
    LocoCheckListBox(wxWindow* parent, wxWindowID id);
    ~LocoCheckListBox() override;

    void Append(const wxString& label, void* clientData, bool checked);
    void Clear();
    void SetItems(const wxArrayString& labels);

    // Indices run from 0 to GetCount() - 1; the control does not check them.
    void* GetClientData(int index) const { return m_items[size_t(index)].clientData; }
    wxString GetString(int index) const { return m_items[size_t(index)].label; }
    // Sets the state by program: no notification, and no lock applies.
    void Check(int index, bool checked);
    bool IsChecked(int index) const { return ItemHas(index, Checked); }
    // Whether the user may change the items, present and appended later.
    void SetCheckable(bool checkable);
    // Shows item index in the system selection colours, all others plainly;
    // none highlighted when index is no item's.
    void HighlightItem(int index);

    // A locked item shows its state as a disabled check box does, and the
    // user cannot change it: a click or Space brings a refused notification
    // (CheckListBoxEvent::LockedItem) instead.
    void SetLocked(int index, bool locked);
    bool IsLocked(int index) const { return ItemHas(index, Locked); }
    // A muted item's label is drawn in the system's muted text colour; it is
    // otherwise an ordinary item.
    void SetMuted(int index, bool muted);
    bool IsMuted(int index) const { return ItemHas(index, Muted); }
    // Draws length characters of item index's label, from position from on,
    // in the muted text colour: a note that tells the item from another of
    // the same label ("Passenger Carriage — OG_PCAR2"). Labels run to at most
    // 65,535 characters for it.
    void SetDimmedPart(int index, size_t from, size_t length);
    // Asked before a tick, the list does not check an item the user checks:
    // it sends a refused notification (CheckListBoxEvent::TickAsked), after
    // which its owner checks the item by program, or does not. Unchecking is
    // the user's as ever.
    void SetAskBeforeTick(bool ask) { m_askBeforeTick = ask; }

    int GetCount() const { return int(m_items.size()); }
    int GetCheckedCount() const { return m_checkedCount; }
    // Whether the user may change item index.
    bool IsCheckable(int index) const { return ItemHas(index, Checkable); }

    // The item shown in selection colours, or -1.
    int GetHighlightedItem() const { return m_highlighted; }
    // The keyboard cursor's item, or -1.
    int GetCurrentItem() const { return m_cursor; }
    // Puts the keyboard cursor on an item by program (none for -1), without
    // a notification and without scrolling.
    void SetCurrentItem(int index);
    // Where item index is drawn, in client coordinates; above or below the
    // client area when it is scrolled out of view.
    wxRect GetItemRect(int index) const;
    // The item at a point in client coordinates, or -1.
    int ItemAt(const wxPoint& point) const;
    // Scrolls as little as needed to show item index whole.
    void EnsureVisible(int index);

    // Many Appends at once: between BeginBatch and the matching EndBatch the
    // control stays frozen and sets its scroll bars once, at EndBatch,
    // instead of after every Append. Batches nest. Afterwards the items are
    // as plain Appends would have left them.
    void BeginBatch();
    void EndBatch();

private:
    enum Flag : uint8_t { Checked = 1, Checkable = 2, Locked = 4, Muted = 8 };
    // Kept small: a list may hold many thousand items.
    struct Item {
        wxString label;
        void* clientData;
        uint8_t flags;
        uint16_t dimFrom = 0;  // the part of the label drawn muted
        uint16_t dimLength = 0;
    };
    // What a user's toggle of an item would meet.
    enum class Verdict { Allowed, Ignored, Locked, Asked };
    // The platform's check box in one look on one background, drawn once.
    struct BoxPicture {
        int flags;
        wxColour background;
        wxBitmap bitmap;
    };

    bool ItemHas(int index, Flag flag) const { return (m_items[size_t(index)].flags & flag) != 0; }
    void SetItemFlag(int index, Flag flag, bool on);
    Verdict JudgeToggle(int index) const;
    // The user's toggle of item index: done, or refused as the verdict says.
    void UserToggle(int index);
    // True when the user's input ends here: the item cannot be changed.
    static bool RefusesInput(Verdict verdict) { return verdict == Verdict::Ignored; }
    void Notify(int index, bool checkChange, CheckListBoxEvent::Refusal refusal);
    // The pointer over item index (or none, -1): a new item is reported.
    void SetHover(int index);
    void HoverAtPointer();
    void MoveCursor(int index);
    void PlaceCursor();
    // The first label after the cursor, or at it when more letters were
    // typed, that starts with the typed letters; -1 when none does.
    int FindTyped() const;
    void RefreshItem(int index);
    // Sets one scroll step per item, showing the top.
    void LayoutItems();
    void ResetItemState();
    void UpdateAccessibleText();
    void DrawItem(wxDC& dc, int index, const wxRect& rect);
    void DrawFocus(wxDC& dc, int index, const wxRect& rect);
    const wxBitmap& CheckBoxPicture(int flags, const wxColour& background);
    // The row height and the check box pictures afresh, for a new theme or resolution.
    void MeasureItems();
    void Remeasure();

    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnFocus(wxFocusEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnCheckBox(wxCommandEvent& event);
    void OnSysColourChanged(wxSysColourChangedEvent& event);
    void OnDPIChanged(wxDPIChangedEvent& event);

    std::vector<Item> m_items;
    bool m_defaultCheckable = true;
    bool m_askBeforeTick = false;
    int m_checkedCount = 0;
    int m_itemHeight = 0;
    std::vector<BoxPicture> m_boxPictures;

    int m_batchDepth = 0;
    int m_highlighted = -1;  // the item in highlight colours, or -1
    int m_hover = -1;        // the item under the pointer, or -1
    int m_cursor = -1;       // the keyboard cursor's item, or -1
    int m_pressed = -1;      // the item the left button went down on, or -1
    class ToggleKeyHold;
    std::unique_ptr<ToggleKeyHold> m_toggleKeyHold;  // while a toggle key is down
    wxString m_typed;        // type-ahead letters
    wxLongLong m_typedAt;    // when the last of them came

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
