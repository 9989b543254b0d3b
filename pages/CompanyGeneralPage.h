#pragma once

#include <wx/panel.h>

class wxTextCtrl;
class SaveGameFile;

// The "General" page of a company: its name. The field is read-only, as
// company names are not written to the saved game.
class CompanyGeneralPage : public wxPanel {
public:
    CompanyGeneralPage(wxWindow* parent, const SaveGameFile& game, size_t company);
    ~CompanyGeneralPage() override;

    void SetCompany(size_t company);

    wxTextCtrl* GetNameText() const { return m_nameText; }

private:
    const SaveGameFile& m_game;
    wxTextCtrl* m_nameText;
};
