#include "pages/CompanyListPage.h"

#include <wx/listbox.h>
#include <wx/sizer.h>

#include "format/GameDataBlock.h"
#include "format/SaveGameFile.h"
#include "pages/CompanyPage.h"

wxBEGIN_EVENT_TABLE(CompanyListPage, wxPanel)
    EVT_LISTBOX(CompanyListId, CompanyListPage::OnCompanySelected)
wxEND_EVENT_TABLE()

CompanyListPage::CompanyListPage(wxWindow* parent, SaveGameFile& game) : wxPanel(parent, wxID_ANY)
{
    m_sizer = new wxFlexGridSizer(1, 2, 0, 0);
    m_sizer->AddGrowableRow(0);
    m_sizer->AddGrowableCol(1);

    // One line a record, in record order, so that line i is company i; a
    // company the game does not use has an empty name and an empty line.
    m_listBox = new wxListBox(this, CompanyListId, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0);
    for (size_t company = 0; company < GameState::CompanyCount; ++company)
        m_listBox->Append(game.GetCompany(company).GetName());
    m_sizer->Add(m_listBox, 1, wxEXPAND | wxALL, 10);

    m_listBox->SetSelection(0);  // by program: no event
    m_companyPage = new CompanyPage(this, game, 0);
    m_sizer->Add(m_companyPage, 1, wxEXPAND | wxRIGHT | wxTOP | wxBOTTOM, 10);

    SetSizer(m_sizer);
    SetAutoLayout(true);
    Layout();
}

CompanyListPage::~CompanyListPage() = default;

void CompanyListPage::RefreshVehicles()
{
    m_companyPage->RefreshVehicles();
}

void CompanyListPage::OnCompanySelected(wxCommandEvent&)
{
    const int selected = m_listBox->GetSelection();
    if (selected >= 0 && size_t(selected) < GameState::CompanyCount)
        m_companyPage->SetCompany(size_t(selected));
}
