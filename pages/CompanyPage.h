#pragma once

#include <wx/panel.h>

class wxNotebook;
class CompanyGeneralPage;
class CompanyVehiclePage;
class SaveGameFile;

// The right side of the "Companies" page: one company in a notebook of its
// own, "General" with its name and "Vehicles" with the vehicles it has.
// Created once; SetCompany switches it to another record.
class CompanyPage : public wxPanel {
public:
    // Shows company company (0 to 14) of game, whose edits go to game.
    CompanyPage(wxWindow* parent, SaveGameFile& game, size_t company);
    ~CompanyPage() override;

    void SetCompany(size_t company);
    void RefreshVehicles();

    wxNotebook* GetNotebook() const { return m_notebook; }
    CompanyGeneralPage* GetGeneralPage() const { return m_generalPage; }
    CompanyVehiclePage* GetVehiclePage() const { return m_vehiclePage; }

private:
    wxNotebook* m_notebook;
    CompanyGeneralPage* m_generalPage;
    CompanyVehiclePage* m_vehiclePage;
};
