#pragma once

#include <wx/panel.h>

class wxBoxSizer;
class wxStaticText;
class SaveGameWindow;

// The "General" page of a savegame window: the preview picture and beside it
// what the game's load window tells of the save (company, owner, date,
// scenario, challenge); under a line below them, the save's health.
class GeneralPage : public wxPanel {
public:
    GeneralPage(SaveGameWindow* window, wxWindow* parent);
    ~GeneralPage() override;

    SaveGameWindow* GetWindow() const { return m_window; }
    // The lines beside the preview. The challenge's is empty when an
    // opponent beat it, as the game then says nothing.
    wxStaticText* GetCompanyText() const { return m_company; }
    wxStaticText* GetOwnerText() const { return m_owner; }
    wxStaticText* GetDateText() const { return m_date; }
    wxStaticText* GetScenarioText() const { return m_scenario; }
    wxStaticText* GetChallengeText() const { return m_challenge; }
    // Where the lines on the save's health go, across the page below the
    // line under the details.
    wxBoxSizer* GetHealthSizer() const { return m_healthSizer; }

private:
    wxStaticText* AddLine(wxBoxSizer* lines, const wxString& text);

    SaveGameWindow* m_window;
    wxStaticText* m_company = nullptr;
    wxStaticText* m_owner = nullptr;
    wxStaticText* m_date = nullptr;
    wxStaticText* m_scenario = nullptr;
    wxStaticText* m_challenge = nullptr;
    wxBoxSizer* m_healthSizer = nullptr;
};
