#include "pages/CompanyVehiclePage.h"

#include <algorithm>
#include <vector>

#include <wx/button.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include "format/GameDataBlock.h"
#include "format/ObjDataListBlock.h"
#include "format/RequiredObjects.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"
#include "objects/ObjectClass.h"
#include "objects/ObjectPicture.h"
#include "pages/LocoCheckListBox.h"
#include "pages/ObjectPictureCache.h"
#include "pages/ObjectPictureView.h"

namespace {

// The picture is shown twice its size when the list keeps this much room.
constexpr int ListRoom = 250;
constexpr int ButtonsRoom = 60;

// The game offers a vehicle to the companies from its design year on and
// takes it away when it is obsolete, whatever was ticked here; so each item
// says when. One whose description another listed vehicle shares names its file.
wxString ItemLabel(const ObjDataFile& entry, bool sharedDescription)
{
    const wxString name = sharedDescription ? DescriptionWithName(entry) : entry.GetDescription();
    const wxString years = VehicleYearsText(entry);
    return years.empty() ? name : name + "  (" + years + ")";
}

// Whether vehicle i shares its description with a different vehicle listed beside it.
bool SharesDescription(const std::vector<ListedVehicle>& vehicles, size_t i)
{
    const auto same = [&](size_t j) {
        return j < vehicles.size() && vehicles[j].entry && vehicles[j].entry != vehicles[i].entry
               && SameDescription(*vehicles[j].entry, *vehicles[i].entry);
    };
    return vehicles[i].entry && ((i > 0 && same(i - 1)) || same(i + 1));
}

}  // namespace

wxBEGIN_EVENT_TABLE(CompanyVehiclePage, wxPanel)
    EVT_LOCO_CHECKLISTBOX(CompanyVehiclePage::OnVehicleEvent)
    EVT_BUTTON(wxID_ANY, CompanyVehiclePage::OnButton)
    EVT_SIZE(CompanyVehiclePage::OnSize)
wxEND_EVENT_TABLE()

CompanyVehiclePage::CompanyVehiclePage(wxWindow* parent, SaveGameFile& game, size_t company)
    : wxPanel(parent, wxID_ANY), m_company(company), m_game(game)
{
    m_vehicleList = new LocoCheckListBox(this, wxID_ANY);
    m_picture = new ObjectPictureView(this, int(ObjectPictureSize));
    RefreshVehicles();
    m_checkAllButton = new wxButton(this, wxID_ANY, "Check all");
    m_uncheckAllButton = new wxButton(this, wxID_ANY, "Uncheck all");

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_checkAllButton, 0, wxRIGHT, 5);
    buttons->Add(m_uncheckAllButton, 0, 0, 0);
    auto* listRow = new wxBoxSizer(wxHORIZONTAL);
    listRow->Add(m_vehicleList, 1, wxEXPAND, 0);
    listRow->Add(m_picture, 0, wxLEFT, 10);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(listRow, 1, wxEXPAND, 0);
    sizer->Add(buttons, 0, wxTOP, 5);
    // Laid out at the size it needs: a page made smaller than that would
    // squeeze the buttons below what GTK can draw them in.
    SetSizerAndFit(sizer);
    SetAutoLayout(true);
}

CompanyVehiclePage::~CompanyVehiclePage() = default;

void CompanyVehiclePage::RefreshVehicles()
{
    CheckListBatch batch(m_vehicleList);
    m_vehicleList->Clear();
    m_picture->SetPicture(wxImage());  // its vehicle may be gone from the list
    const std::vector<ListedVehicle> vehicles = m_game.ListVehicles();
    const CompanyRecord& record = m_game.GetCompany(m_company);
    for (size_t i = 0; i < vehicles.size(); ++i) {
        // Items come in the state SetCompany gives them.
        // A vehicle the game directory lacks still gets an item, under its name.
        const ObjDataFile* entry = vehicles[i].entry;
        if (!entry) {
            m_vehicleList->Append(vehicles[i].name, nullptr, record.HasVehicle(vehicles[i].name));
            continue;
        }
        const bool shared = SharesDescription(vehicles, i);
        m_vehicleList->Append(ItemLabel(*entry, shared), const_cast<ObjDataFile*>(entry),
                              record.HasVehicle(entry->GetName()));
        if (shared)
            m_vehicleList->SetDimmedPart(m_vehicleList->GetCount() - 1, entry->GetDescription().length(),
                                         DescriptionWithName(*entry).length() - entry->GetDescription().length());
    }
    SetCompany(m_company);
}

wxString CompanyVehiclePage::ItemName(int index) const
{
    const auto* entry = static_cast<const ObjDataFile*>(m_vehicleList->GetClientData(index));
    return entry ? entry->GetName() : m_vehicleList->GetString(index);
}

void CompanyVehiclePage::SetCompany(size_t company)
{
    m_company = company;
    const CompanyRecord& record = m_game.GetCompany(company);
    for (int i = 0; i < m_vehicleList->GetCount(); ++i)
        m_vehicleList->Check(i, record.HasVehicle(ItemName(i)));
}

void CompanyVehiclePage::OnVehicleEvent(CheckListBoxEvent& event)
{
    if (event.GetEventObject() != m_vehicleList)
        return;
    const int index = event.GetItemIndex();
    if (!event.IsCheckChange()) {
        m_vehicleList->HighlightItem(index);
        ShowPicture(index);
        return;
    }
    if (index < 0 || index >= m_vehicleList->GetCount())
        return;  // a box that is no item names no vehicle
    ApplyCheck(index);
}

void CompanyVehiclePage::ShowPicture(int index)
{
    const ObjDataFile* entry = nullptr;
    if (index >= 0 && index < m_vehicleList->GetCount())
        entry = static_cast<const ObjDataFile*>(m_vehicleList->GetClientData(index));
    m_picture->SetPicture(entry ? GetObjectPictureCache().Get(*entry) : wxImage());
}

void CompanyVehiclePage::OnSize(wxSizeEvent& event)
{
    const int side = int(ObjectPictureSize);
    const wxSize size = GetClientSize();
    m_picture->SetScale(size.x >= 2 * side + ListRoom && size.y >= 2 * side + ButtonsRoom ? 2 : 1);
    event.Skip();
}

bool CompanyVehiclePage::ApplyCheck(int index)
{
    const bool checked = m_vehicleList->IsChecked(index);
    const EditOutcome outcome =
        checked ? m_game.Allow(m_company, ItemName(index)) : m_game.Deny(m_company, ItemName(index));
    if (outcome.IsDone())
        return true;
    m_vehicleList->Check(index, !checked);
    wxLogError("%s", RefusalSentence(outcome.refusal));
    return false;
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
    const EditOutcome outcome = checked ? m_game.AllowAll(m_company) : m_game.DenyAll(m_company);
    if (!outcome.IsDone())
        wxLogError("%s", RefusalSentence(outcome.refusal));
    // Items that share a name show what the record now says.
    SetCompany(m_company);
}
