#pragma once

#include <cstddef>

#include <wx/panel.h>

class wxButton;
class wxCommandEvent;
class CheckListBoxEvent;
class LocoCheckListBox;
class ObjectPictureView;
class wxSizeEvent;
class SaveGameFile;

// The "Vehicles" page of a company: one item for each vehicle the saved game
// carries, checked when the company has it. Checking and unchecking allow and
// deny the vehicle for the company; "Check all" and "Uncheck all" do it for
// every item at once. The vehicle under the pointer shows its picture
// beside the list.
class CompanyVehiclePage : public wxPanel {
public:
    // Shows company company (0 to 14) of game, whose edits go to game.
    CompanyVehiclePage(wxWindow* parent, SaveGameFile& game, size_t company);
    ~CompanyVehiclePage() override;

    // Shows another company on the same items: only the checks change.
    void SetCompany(size_t company);
    // One item for each vehicle the saved game carries (SaveGameFile::
    // ListVehicles), checked for the company shown.
    void RefreshVehicles();

    size_t GetCompany() const { return m_company; }
    LocoCheckListBox* GetVehicleList() const { return m_vehicleList; }
    wxButton* GetCheckAllButton() const { return m_checkAllButton; }
    wxButton* GetUncheckAllButton() const { return m_uncheckAllButton; }
    ObjectPictureView* GetPicture() const { return m_picture; }
    // The vehicle name that item index stands for.
    wxString ItemName(int index) const;

private:
    void OnVehicleEvent(CheckListBoxEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);
    // The picture of item index's vehicle; none for a vehicle the game
    // directory lacks.
    void ShowPicture(int index);
    // Allows or denies item index's vehicle as the item is now checked;
    // false, with the check put back and the reason told, when the company
    // may not be given or lose it.
    bool ApplyCheck(int index);
    // Gives the company every listed vehicle, or none.
    void CheckAll(bool checked);

    size_t m_company;
    LocoCheckListBox* m_vehicleList;
    SaveGameFile& m_game;
    wxButton* m_checkAllButton;
    wxButton* m_uncheckAllButton;
    ObjectPictureView* m_picture;

    wxDECLARE_EVENT_TABLE();
};
