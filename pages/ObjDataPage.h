#pragma once

#include <wx/panel.h>

class wxCommandEvent;
class wxFlexGridSizer;
class wxListBox;
class ObjDataClassPage;
class SaveGameFile;
class SharedObjectFilter;

// Identifier of the list box whose selection drives a page.
constexpr int ClassListId = 6002;

// The "ObjData" page of a savegame window: the 34 object classes on the
// left, and beside them one class page that shows the class selected there.
class ObjDataPage : public wxPanel {
public:
    // The saved game's object table is edited; game must have one. The
    // filters are the program's, shared with the other windows' pages.
    ObjDataPage(wxWindow* parent, SaveGameFile& game, SharedObjectFilter& filters);
    ~ObjDataPage() override;

    SaveGameFile& GetGame() const { return m_game; }
    ObjDataClassPage* GetClassPage() const { return m_classPage; }
    wxListBox* GetClassList() const { return m_classList; }
    // Shows the first class holding objects the game directory lacks,
    // filtered to them; false when there are none.
    bool ShowLackedObjects();
    // Lists the shown class again, after the catalogue gained objects.
    void ShowCatalogueGrown();
    // Lists the shown class again, after the selection changed elsewhere.
    void ShowSelectionChanged() { ShowCatalogueGrown(); }

private:
    void OnClassSelected(wxCommandEvent& event);

    ObjDataClassPage* m_classPage;
    wxListBox* m_classList;
    SaveGameFile& m_game;
    wxFlexGridSizer* m_sizer;

    wxDECLARE_EVENT_TABLE();
};
