#pragma once

#include <wx/panel.h>

class wxTextCtrl;
class CompanyPage;
class CompanyRecord;

// The "General" page of a company: its name. The field is read-only, as
// company names are not written to the saved game.
class CompanyGeneralPage : public wxPanel {
public:
    CompanyGeneralPage(CompanyPage* owner, wxWindow* parent, CompanyRecord* company);
    ~CompanyGeneralPage() override;

    void SetCompany(CompanyRecord* company);

    wxTextCtrl* GetNameText() const { return m_nameText; }

private:
    CompanyRecord* m_company;
    wxTextCtrl* m_nameText;
};
