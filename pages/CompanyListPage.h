#pragma once

#include <wx/panel.h>

class wxCommandEvent;
class wxFlexGridSizer;
class wxListBox;
class CompanyPage;
class SaveGameFile;

// Identifier of the company list, whose selection drives the page.
constexpr int CompanyListId = 6002;

// The "Companies" page of a savegame window: the names of the 15 companies on
// the left, and beside them one company page that shows the company selected
// there.
class CompanyListPage : public wxPanel {
public:
    // game must hold a game state with its 15 records and an object table.
    CompanyListPage(wxWindow* parent, SaveGameFile& game);
    ~CompanyListPage() override;

    // Rebuilds the vehicle list of the company shown from the saved game's
    // vehicle selection.
    void RefreshVehicles();

    wxListBox* GetCompanyList() const { return m_listBox; }
    CompanyPage* GetCompanyPage() const { return m_companyPage; }

private:
    void OnCompanySelected(wxCommandEvent& event);

    wxFlexGridSizer* m_sizer;
    wxListBox* m_listBox;
    CompanyPage* m_companyPage;

    wxDECLARE_EVENT_TABLE();
};
