/*
 * Holds a company's two pages in a notebook and passes each change of company to both, so they
 * show the same record.
 */
#include "pages/CompanyPage.h"

#include <wx/notebook.h>
#include <wx/sizer.h>

#include "pages/CompanyGeneralPage.h"
#include "pages/CompanyVehiclePage.h"

CompanyPage::CompanyPage(wxWindow* parent, SaveGameFile& game, size_t company) : wxPanel(parent, wxID_ANY)
{
    auto* sizer = new wxGridSizer(1, 1, 0, 0);
    m_notebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNB_MULTILINE);
    // A notebook page must be the notebook's child, which also leaves its deletion to wxWidgets.
    m_generalPage = new CompanyGeneralPage(m_notebook, game, company);
    m_notebook->AddPage(m_generalPage, "General");
    m_vehiclePage = new CompanyVehiclePage(m_notebook, game, company);
    m_notebook->AddPage(m_vehiclePage, "Vehicles");

    sizer->Add(m_notebook, 1, wxEXPAND, 0);
    SetSizer(sizer);
    SetAutoLayout(true);
    Layout();
}

CompanyPage::~CompanyPage() = default;

void CompanyPage::SetCompany(size_t company)
{
    m_generalPage->SetCompany(company);
    m_vehiclePage->SetCompany(company);
}

void CompanyPage::RefreshVehicles()
{
    // No company is passed: the vehicle page rebuilds for the one it was last given.
    m_vehiclePage->RefreshVehicles();
}
