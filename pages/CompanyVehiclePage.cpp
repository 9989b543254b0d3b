#include "pages/CompanyVehiclePage.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include "app/SaveGameWindow.h"
#include "format/GameDataBlock.h"
#include "format/ObjDataListBlock.h"
#include "objects/ObjectCatalogue.h"
#include "objects/ObjectClass.h"
#include "pages/CompanyPage.h"
#include "pages/LocoCheckListBox.h"

namespace {

// A company may have any number of vehicles.
constexpr int VehicleListCap = 1000000;

}  // namespace

wxBEGIN_EVENT_TABLE(CompanyVehiclePage, wxPanel)
    EVT_LOCO_CHECKLISTBOX(CompanyVehiclePage::OnVehicleEvent)
    EVT_BUTTON(wxID_ANY, CompanyVehiclePage::OnButton)
wxEND_EVENT_TABLE()

CompanyVehiclePage::CompanyVehiclePage(CompanyPage* owner, wxWindow* parent, CompanyRecord* company,
                                       ObjDataListBlock* table)
    : wxPanel(parent, wxID_ANY), m_company(company), m_window(owner->GetWindow())
{
    m_vehicleList = new LocoCheckListBox(this, wxID_ANY, VehicleListCap);
    RefreshVehicles(table);
    m_checkAllButton = new wxButton(this, wxID_ANY, "Check all");
    m_uncheckAllButton = new wxButton(this, wxID_ANY, "Uncheck all");

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_checkAllButton, 0, wxRIGHT, 5);
    buttons->Add(m_uncheckAllButton, 0, 0, 0);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_vehicleList, 1, wxEXPAND, 0);
    sizer->Add(buttons, 0, wxTOP, 5);
    SetSizer(sizer);
    SetAutoLayout(true);
    Layout();
}

CompanyVehiclePage::~CompanyVehiclePage() = default;

void CompanyVehiclePage::RefreshVehicles(ObjDataListBlock* table)
{
    const ObjectCatalogue& catalogue = GetObjectCatalogue();
    CheckListBatch batch(m_vehicleList);
    m_vehicleList->Clear();
    for (const wxString& name : table->GetSelected(VehicleClass)) {
        // Items come in the state SetCompany gives them, which then changes
        // nothing: GTK makes a box in a state more cheaply than it turns one.
        // A vehicle the game directory lacks still gets an item, under its name.
        if (const ObjDataFile* entry = catalogue.FindObjectNoCase(name))
            m_vehicleList->Append(entry->GetDescription(), const_cast<ObjDataFile*>(entry),
                                  m_company->HasVehicle(entry->GetName()));
        else
            m_vehicleList->Append(name, nullptr, m_company->HasVehicle(name));
    }
    SetCompany(m_company);
}

wxString CompanyVehiclePage::ItemName(int index) const
{
    const auto* entry = static_cast<const ObjDataFile*>(m_vehicleList->GetClientData(index));
    return entry ? entry->GetName() : m_vehicleList->GetString(index);
}

void CompanyVehiclePage::SetCompany(CompanyRecord* company)
{
    m_company = company;
    for (int i = 0; i < m_vehicleList->GetCount(); ++i)
        m_vehicleList->Check(i, m_company->HasVehicle(ItemName(i)));
}

void CompanyVehiclePage::OnVehicleEvent(CheckListBoxEvent& event)
{
    if (event.GetEventObject() != m_vehicleList)
        return;
    const int index = event.GetItemIndex();
    if (!event.IsCheckChange()) {
        m_vehicleList->HighlightItem(index);
        return;
    }
    if (index < 0 || index >= m_vehicleList->GetCount())
        return;  // a box that is no item names no vehicle
    ApplyCheck(index);
    MarkChanged();
}

void CompanyVehiclePage::ApplyCheck(int index)
{
    const wxString name = ItemName(index);
    if (m_vehicleList->IsChecked(index))
        m_company->AllowVehicle(name);
    else
        m_company->DenyVehicle(name);
}

void CompanyVehiclePage::OnButton(wxCommandEvent& event)
{
    if (event.GetEventObject() == m_checkAllButton)
        CheckAll(true);
    else if (event.GetEventObject() == m_uncheckAllButton)
        CheckAll(false);
}

void CompanyVehiclePage::CheckAll(bool checked)
{
    // Each item goes the way a click takes it, until the record agrees: a
    // name the company holds twice (two of the file's slots carried it)
    // needs two unchecks to be gone.
    bool changed = false;
    for (int i = 0; i < m_vehicleList->GetCount(); ++i) {
        const wxString name = ItemName(i);
        while (m_company->HasVehicle(name) != checked) {
            m_vehicleList->Check(i, checked);
            ApplyCheck(i);
            changed = true;
        }
    }
    // Items that share a name show what the record now says.
    SetCompany(m_company);
    if (changed)
        MarkChanged();
}

void CompanyVehiclePage::MarkChanged()
{
    if (m_window)
        m_window->SetChanged();
}
