#pragma once

#include <wx/panel.h>

class wxNotebook;
class CompanyGeneralPage;
class CompanyRecord;
class CompanyVehiclePage;
class SaveGameFile;

// The right side of the "Companies" page: one company in a notebook of its
// own, "General" with its name and "Vehicles" with the vehicles it has.
// Created once; SetCompany switches it to another record.
class CompanyPage : public wxPanel {
public:
    // The edits are noted as changes of game.
    CompanyPage(wxWindow* parent, SaveGameFile& game, CompanyRecord* company);
    ~CompanyPage() override;

    void SetCompany(CompanyRecord* company);
    void RefreshVehicles();

    SaveGameFile& GetGame() const { return m_game; }
    wxNotebook* GetNotebook() const { return m_notebook; }
    CompanyGeneralPage* GetGeneralPage() const { return m_generalPage; }
    CompanyVehiclePage* GetVehiclePage() const { return m_vehiclePage; }

private:
    wxNotebook* m_notebook;
    CompanyGeneralPage* m_generalPage;
    CompanyVehiclePage* m_vehiclePage;
    SaveGameFile& m_game;
};
