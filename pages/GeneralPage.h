#pragma once

#include <functional>

#include <wx/panel.h>

class wxBookCtrlBase;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxCommandEvent;
class wxStaticText;
class SaveGameFile;

// The "General" page of a savegame window: the preview picture and beside it
// what the game's load window tells of the save (company, owner, date,
// scenario, challenge); under a line below them, the save's health. "Show"
// asks the window to show the lacking objects.
class GeneralPage : public wxPanel {
public:
    GeneralPage(wxBookCtrlBase* notebook, SaveGameFile& game);
    ~GeneralPage() override;

    // The preview picture, or, when the save holds none (every pixel
    // transparent), a place of the same size that says so.
    wxWindow* GetPreview() const { return m_preview; }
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
    // The health: how many objects the save carries, lacks and uses, with a
    // "Show" for the lacking ones, and whether the game can load it.
    wxStaticText* GetObjectsText() const { return m_objects; }
    wxButton* GetShowLackedButton() const { return m_showLacked; }
    wxStaticText* GetVerdictText() const { return m_verdict; }
    // The remedies that make the save load, each shown when it applies:
    // installing the objects the save brings, taking out the lacking objects
    // the world does not use. And whether saving carries the custom objects
    // inside the save.
    wxButton* GetInstallButton() const { return m_install; }
    wxButton* GetTakeOutButton() const { return m_takeOut; }
    wxCheckBox* GetPackCheck() const { return m_pack; }
    // Installing writes into the game directory, which only the window can
    // reach; it works the health out again itself.
    void OnInstall(std::function<void()> install) { m_onInstall = std::move(install); }
    // Showing the lacking objects is the window's: "Show" calls this.
    void OnShowLacked(std::function<void()> show) { m_onShowLacked = std::move(show); }
    // Works the health out again; the window calls it after every edit.
    void UpdateHealth();

private:
    wxStaticText* AddLine(wxBoxSizer* lines, const wxString& text);
    wxWindow* MakeNoPreview();
    void AddHealth();
    void OnShowLacked(wxCommandEvent& event);
    void OnTakeOut(wxCommandEvent& event);
    void OnPack(wxCommandEvent& event);
    void AddRemedies();

    SaveGameFile& m_game;
    wxWindow* m_preview = nullptr;
    wxStaticText* m_company = nullptr;
    wxStaticText* m_owner = nullptr;
    wxStaticText* m_date = nullptr;
    wxStaticText* m_scenario = nullptr;
    wxStaticText* m_challenge = nullptr;
    wxBoxSizer* m_healthSizer = nullptr;
    wxStaticText* m_objects = nullptr;
    wxButton* m_showLacked = nullptr;
    wxStaticText* m_verdict = nullptr;
    wxButton* m_install = nullptr;
    wxButton* m_takeOut = nullptr;
    wxCheckBox* m_pack = nullptr;
    std::function<void()> m_onInstall;
    std::function<void()> m_onShowLacked;
};
