#pragma once

#include <unordered_set>
#include <vector>

#include <wx/panel.h>

class wxChoice;
class wxCommandEvent;
class wxFlexGridSizer;
class wxSizer;
class wxSpinCtrl;
class wxSpinEvent;
class wxStaticText;
class wxStatusBar;
class wxTextCtrl;
class CheckListBoxEvent;
class LocoCheckListBox;
class ObjDataFile;
class ObjDataListBlock;
class ObjectPictureView;
class SaveGameFile;
class SharedObjectFilter;
class WrappingText;
class wxSizeEvent;

// The right side of the "ObjData" page: the catalogue objects of one class,
// checked when the saved game carries them, with the objects that the one
// under the pointer uses and is used by, and a status bar. A text above the
// list narrows it to objects whose description or name holds the text; the
// program's shared filters beside it narrow it by state, and vehicles by
// kind and year. Beside the caption stands the object's picture.
class ObjDataClassPage : public wxPanel {
public:
    // The edits go to game, whose object table must be there.
    ObjDataClassPage(wxWindow* parent, SaveGameFile& game, int objectClass, SharedObjectFilter& filters);
    ~ObjDataClassPage() override;

    // Shows the objects of objectClass, narrowed by the filter text.
    void SetClass(int objectClass);
    // Rewrites both status fields.
    void UpdateStatus();
    // Fills the detail area for the object list's item at index.
    void ShowDetails(int index);

    int GetClass() const { return m_class; }
    LocoCheckListBox* GetObjectList() const { return m_objectList; }
    LocoCheckListBox* GetUsesList() const { return m_usesList; }
    LocoCheckListBox* GetUsedByList() const { return m_usedByList; }
    // The details of the object shown: its description, its file's name,
    // a vehicle's years, and why it cannot be taken away; each breaks its
    // lines at the column's width.
    WrappingText* GetCaption() const { return m_caption; }
    WrappingText* GetFileText() const { return m_fileText; }
    WrappingText* GetYearsText() const { return m_yearsText; }
    WrappingText* GetLockText() const { return m_lockText; }
    ObjectPictureView* GetPicture() const { return m_picture; }
    wxStatusBar* GetStatusBar() const { return m_statusBar; }
    wxTextCtrl* GetFilter() const { return m_filter; }
    // The shared filters' controls; the vehicle ones are shown for vehicles only.
    wxChoice* GetShowChoice() const { return m_show; }
    wxChoice* GetKindChoice() const { return m_kind; }
    wxSpinCtrl* GetDesignedFrom() const { return m_designedFrom; }
    wxSpinCtrl* GetDesignedTo() const { return m_designedTo; }

private:
    // The saved game's object table, to read: every edit goes to the saved game.
    const ObjDataListBlock& Table() const;
    void OnCheckListBox(CheckListBoxEvent& event);
    void OnFilterText(wxCommandEvent& event);
    // A filter control changed: the shared filter takes it, and every page lists again.
    void OnFilterChoice(wxCommandEvent& event);
    void OnYears(wxSpinEvent& event);
    void TakeFilterControls();
    void FindYearSpan();
    // The controls as the shared filter stands, and for the shown class.
    void ShowFilterControls();
    void OnSize(wxSizeEvent& event);
    void TickAdded(const std::vector<const ObjDataFile*>& added, const ObjDataFile& ticked);
    void UntickReplaced(const ObjDataFile& replaced);
    void Tick(int index);
    void Untick(int index);
    void AfterChange();
    // Locks the ticks of the listed objects that may not be taken away.
    void UpdateLocks();
    wxString ItemLabel(const ObjDataFile& entry) const;
    wxString DescriptionOf(const ObjDataFile& entry) const;
    wxString FileNameOf(const ObjDataFile& entry) const;
    wxString LockText(const ObjDataFile& entry) const;
    // The shown class's objects from the catalogue.
    void CollectClassEntries();
    // The list, the status and the detail area afresh for the class and filter.
    void Refill();
    // Refills the object list with the shown class's objects that pass the filter.
    void FillObjectList();
    void ShowFirstItem();
    const ObjDataFile* ItemEntry(int index) const;
    bool PassesFilter(const ObjDataFile& entry, const wxString& upperFilter, bool ticked) const;

    LocoCheckListBox* m_objectList;
    LocoCheckListBox* m_usesList;
    LocoCheckListBox* m_usedByList;
    WrappingText* m_caption;
    WrappingText* m_fileText;
    WrappingText* m_yearsText;
    // Why the object under the pointer cannot be taken away, if it cannot.
    WrappingText* m_lockText;
    // The item whose details are shown, or -1.
    int m_shownItem = -1;
    // The picture of the object under the pointer, beside the caption.
    ObjectPictureView* m_picture;
    int m_class;
    wxStatusBar* m_statusBar;
    SaveGameFile& m_game;

    wxTextCtrl* m_filter;
    SharedObjectFilter& m_filters;
    wxChoice* m_show;
    wxChoice* m_kind;
    wxSpinCtrl* m_designedFrom;
    wxSpinCtrl* m_designedTo;
    wxSizer* m_filterColumn;
    wxSizer* m_vehicleRow;
    // The earliest and the latest design year of the catalogue's vehicles:
    // the year controls show them while they set no bound.
    int m_firstYear = 0;
    int m_lastYear = 0;
    // The caption and the detail lists, laid out again when the caption changes.
    wxFlexGridSizer* m_detailSizer;
    // The shown class's objects in the lists' order, listed or not.
    std::vector<const ObjDataFile*> m_classEntries;
    // Those whose description another of them shares: their items name their files.
    std::unordered_set<const ObjDataFile*> m_sharedDescriptions;
    // How many of them are the catalogue's; the rest the game directory lacks.
    size_t m_catalogueEntries = 0;

    wxDECLARE_EVENT_TABLE();
};
