#include "pages/GeneralPage.h"

#include <cstring>

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "app/SaveGameWindow.h"
#include "format/GameDate.h"
#include "format/Header2Block.h"
#include "format/SaveGameFile.h"

namespace {

// Space around the page's parts and between its lines, in pixels.
constexpr int Margin = 8;
constexpr int LineGap = 4;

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

GeneralPage::GeneralPage(SaveGameWindow* window, wxWindow* parent)
    : wxPanel(parent, wxID_ANY), m_window(window)
{
    auto* page = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    page->Add(top, 0, wxEXPAND | wxALL, Margin);

    // The reader hands over only files whose chunk holds the whole picture;
    // should that ever fail, the page shows no picture rather than garbage.
    const Header2Block* header = window->GetFile().GetHeader2();
    const wxImage preview = header ? ToImage(header->GetPreviewImage()) : wxImage();
    if (preview.IsOk())
        top->Add(new wxStaticBitmap(this, wxID_ANY, wxBitmap(preview)), 0, wxRIGHT, 2 * Margin);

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
    SetSizer(page);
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
