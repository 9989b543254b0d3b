#include "pages/GeneralPage.h"

#include <cstring>

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/bookctrl.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "format/GameDate.h"
#include "format/Header2Block.h"
#include "format/PackedObjects.h"
#include "format/ObjDataListBlock.h"
#include "format/SaveCheck.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"
#include "format/RequiredObjects.h"

namespace {

// Space around the page's parts and between its lines, in pixels.
constexpr int Margin = 8;
constexpr int LineGap = 4;
// The verdict names this many findings, then counts the rest.
constexpr size_t MaxFindings = 5;
// A finding may list a dozen objects; one line each keeps the count in view
// ("kestrin-tool check" prints them whole).
constexpr size_t MaxFindingLength = 110;

// The core keeps pictures as plain RGB bytes; windows want a wxImage.
wxImage ToImage(const RgbImage& picture)
{
    const size_t expected = size_t(picture.width) * picture.height * 3;
    if (picture.width == 0 || picture.height == 0 || picture.rgb.size() != expected)
        return wxImage();
    wxImage image(int(picture.width), int(picture.height), false);
    std::memcpy(image.GetData(), picture.rgb.data(), expected);
    return image;
}

}  // namespace

GeneralPage::GeneralPage(wxBookCtrlBase* notebook, SaveGameFile& game)
    : wxPanel(notebook, wxID_ANY), m_game(game)
{
    auto* page = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    page->Add(top, 0, wxEXPAND | wxALL, Margin);

    // The reader hands over only files whose chunk holds the whole picture;
    // should that ever fail, the page shows no picture rather than garbage.
    const Header2Block* header = game.GetHeader2();
    if (header && header->IsPreviewEmpty())
        m_preview = MakeNoPreview();
    else if (const wxImage preview = header ? ToImage(header->GetPreviewImage()) : wxImage(); preview.IsOk())
        m_preview = new wxStaticBitmap(this, wxID_ANY, wxBitmap(preview));
    if (m_preview)
        top->Add(m_preview, 0, wxRIGHT, 2 * Margin);

    const SaveDetails details = header ? header->GetDetails() : SaveDetails();
    auto* lines = new wxBoxSizer(wxVERTICAL);
    top->Add(lines, 1, 0, 0);
    m_company = AddLine(lines, "Company: " + details.company);
    m_owner = AddLine(lines, "Owner: " + details.owner);
    m_date = AddLine(lines, "Date: " + GameDate::FromDays(details.date).Text());
    m_scenario = AddLine(lines, "Scenario: " + details.scenario);
    m_challenge = AddLine(lines, details.ChallengeText());

    page->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND | wxLEFT | wxRIGHT, Margin);
    m_healthSizer = new wxBoxSizer(wxVERTICAL);
    page->Add(m_healthSizer, 1, wxEXPAND | wxALL, Margin);
    AddHealth();
    SetSizer(page);
    UpdateHealth();
}

// The place of the picture, in the page's own colours, says that there is none.
wxWindow* GeneralPage::MakeNoPreview()
{
    const wxSize size{int(Header2Block::PreviewWidth), int(Header2Block::PreviewHeight)};
    auto* place = new wxPanel(this, wxID_ANY, wxDefaultPosition, size);
    place->SetMinSize(size);
    auto* words = new wxStaticText(place, wxID_ANY, "No preview in this saved game", wxDefaultPosition, wxDefaultSize,
                                   wxALIGN_CENTRE_HORIZONTAL);
    words->Wrap(size.x - 2 * Margin);
    auto* centre = new wxBoxSizer(wxVERTICAL);
    centre->AddStretchSpacer();
    centre->Add(words, 0, wxALIGN_CENTRE_HORIZONTAL | wxLEFT | wxRIGHT, Margin);
    centre->AddStretchSpacer();
    place->SetSizer(centre);
    return place;
}

void GeneralPage::AddHealth()
{
    auto* objectsRow = new wxBoxSizer(wxHORIZONTAL);
    m_objects = new wxStaticText(this, wxID_ANY, wxString());
    m_showLacked = new wxButton(this, wxID_ANY, "Show", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_showLacked->SetToolTip("The objects the game directory lacks, on the ObjData page");
    m_showLacked->Bind(wxEVT_BUTTON, &GeneralPage::OnShowLacked, this);
    objectsRow->Add(m_objects, 0, wxALIGN_CENTER_VERTICAL);
    objectsRow->Add(m_showLacked, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, Margin);
    m_healthSizer->Add(objectsRow, 0, wxBOTTOM, LineGap);
    m_verdict = new wxStaticText(this, wxID_ANY, wxString());
    m_healthSizer->Add(m_verdict, 0, wxEXPAND);
    AddRemedies();
}

void GeneralPage::AddRemedies()
{
    auto* remedies = new wxBoxSizer(wxHORIZONTAL);
    m_install = new wxButton(this, wxID_ANY, wxString());
    m_install->SetToolTip("Writes them into the game directory's ObjData, as the game does when it loads the save");
    m_install->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_onInstall)
            m_onInstall();
    });
    m_takeOut = new wxButton(this, wxID_ANY, wxString());
    m_takeOut->SetToolTip("Unticks them; objects that are needed stay");
    m_takeOut->Bind(wxEVT_BUTTON, &GeneralPage::OnTakeOut, this);
    remedies->Add(m_install, 0, wxRIGHT, Margin);
    remedies->Add(m_takeOut, 0);
    m_healthSizer->Add(remedies, 0, wxTOP, LineGap);
    m_pack = new wxCheckBox(this, wxID_ANY, "Carry the custom objects inside this save");
    m_pack->SetToolTip("Saving packs every carried object that is not the base game's own, so that the save "
                       "loads where only the base game is installed");
    m_pack->SetValue(m_game.GetPacking() == SaveGameFile::Packing::Pack);
    m_pack->Bind(wxEVT_CHECKBOX, &GeneralPage::OnPack, this);
    m_healthSizer->Add(m_pack, 0, wxTOP, LineGap);
}

namespace {

// The lacking objects that may go (the world does not use them, nothing
// needs them): taking them out brings the game closer to loading the save.
std::vector<const ObjDataFile*> UnusedLacked(const ObjDataListBlock& table)
{
    std::vector<const ObjDataFile*> unused;
    for (const LackedObject& lacked : FindLackedObjects(table))
        if (table.GetLock(*lacked.object).empty())
            unused.push_back(lacked.object);
    return unused;
}

// Names a finding, cut to one line ("kestrin-tool check" prints them whole).
void AddFindings(wxString& verdict, const std::vector<wxString>& findings)
{
    for (size_t i = 0; i < findings.size() && i < MaxFindings; ++i)
        verdict << "\n    " << (findings[i].length() > MaxFindingLength
                                    ? findings[i].Left(MaxFindingLength) + "..."
                                    : findings[i]);
    if (findings.size() > MaxFindings)
        verdict << wxString::Format("\n    and %zu more", findings.size() - MaxFindings);
}

}  // namespace

void GeneralPage::OnTakeOut(wxCommandEvent&)
{
    {
        // Each goes or stays on its own; the edits are told once.
        const SaveGameFile::EditGroup edit(m_game);
        for (const ObjDataFile* object : UnusedLacked(*m_game.GetObjDataList()))
            m_game.Untick(*object);
    }
    UpdateHealth();
}

void GeneralPage::OnPack(wxCommandEvent&)
{
    m_game.SetPacking(m_pack->GetValue() ? SaveGameFile::Packing::Pack : SaveGameFile::Packing::Keep);
}

void GeneralPage::UpdateHealth()
{
    const ObjDataListBlock& table = *m_game.GetObjDataList();
    const ObjDataListBlock::Health health = table.GetHealth();
    wxString objects =
        wxString::Format("Objects: %d carried, %d %s", health.carried, health.lacked, NotInGameDirectoryText);
    if (health.packed > 0)
        objects << wxString::Format(", %d only %s", health.packed, InTheSavedGameText);
    m_objects->SetLabelText(objects + wxString::Format(", %d in use", health.inUse));
    m_showLacked->Show(health.lacked > 0);

    const SaveCheck check = CheckSave(m_game);
    wxString verdict;
    for (const SaveCheck::Section& section : check.Sections()) {
        verdict << (verdict.empty() ? "" : "\n") << section.heading;
        AddFindings(verdict, section.lines);
    }
    m_verdict->SetLabelText(verdict);

    const size_t installable = FindInstallable(table).size();
    m_install->SetLabelText(wxString::Format("Install the %zu %s this save brings", installable,
                                             installable == 1 ? "object" : "objects"));
    m_install->Show(installable > 0);
    const size_t unused = UnusedLacked(table).size();
    m_takeOut->SetLabelText(wxString::Format("Take out the %zu lacking %s the world does not use", unused,
                                             unused == 1 ? "object" : "objects"));
    m_takeOut->Show(unused > 0);
    Layout();
}

void GeneralPage::OnShowLacked(wxCommandEvent&)
{
    if (m_onShowLacked)
        m_onShowLacked();
}

GeneralPage::~GeneralPage() = default;

wxStaticText* GeneralPage::AddLine(wxBoxSizer* lines, const wxString& text)
{
    // A name may run to 256 characters: the line ends in "..." rather than
    // widening the window, and the whole text shows under the pointer.
    auto* line = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                  wxST_ELLIPSIZE_END | wxST_NO_AUTORESIZE);
    line->SetLabelText(text);  // an "&" in a name is shown, not taken as a mnemonic
    line->SetToolTip(text);
    lines->Add(line, 0, wxEXPAND | wxBOTTOM, LineGap);
    return line;
}
