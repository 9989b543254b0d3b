#include "pages/CompanyGeneralPage.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "format/GameDataBlock.h"
#include "format/SaveGameFile.h"

CompanyGeneralPage::CompanyGeneralPage(wxWindow* parent, const SaveGameFile& game, size_t company)
    : wxPanel(parent, wxID_ANY), m_game(game)
{
    auto* sizer = new wxFlexGridSizer(2, 0, 0);
    sizer->AddGrowableCol(1);
    auto* label = new wxStaticText(this, wxID_ANY, "Company name:", wxDefaultPosition, wxDefaultSize, 0);
    sizer->Add(label, 0, 0, 0);
    // Nothing would read what the user typed, so the field does not take it.
    m_nameText = new wxTextCtrl(this, wxID_ANY, m_game.GetCompany(company).GetName(), wxDefaultPosition, wxDefaultSize,
                                wxTE_READONLY);
    sizer->Add(m_nameText, 1, wxEXPAND, 0);
    SetSizer(sizer);
    SetAutoLayout(true);
    Layout();
}

CompanyGeneralPage::~CompanyGeneralPage() = default;

void CompanyGeneralPage::SetCompany(size_t company)
{
    // ChangeValue: setting the text by program is no edit and sends no event.
    m_nameText->ChangeValue(m_game.GetCompany(company).GetName());
}
