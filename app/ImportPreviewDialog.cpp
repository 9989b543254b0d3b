/*
 * Previews an import by holding a SelectionImport for the chosen mode and writing its outcome out
 * as text. The constructor builds the controls and works out the Add import; choosing the other
 * mode replaces that object and refreshes the report and the summary. The accessors and Apply all
 * go through the same object, so what gets applied is the import last shown.
 */
#include "app/ImportPreviewDialog.h"

#include <utility>

#include <wx/button.h>
#include <wx/font.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "format/SaveGameFile.h"

namespace {

// The radio box's lines, in ImportMode's order.
const wxString ModeLabels[] = {"Add: only add its objects", "Match: also take out the objects it does not have"};

}  // namespace

ImportPreviewDialog::ImportPreviewDialog(wxWindow* parent, SaveGameFile& file, Selection wanted, const wxString& title,
                                         std::vector<wxString> unread)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_file(file), m_wanted(std::move(wanted)), m_unread(std::move(unread))
{
    m_mode = new wxRadioBox(this, wxID_ANY, "Mode", wxDefaultPosition, wxDefaultSize, int(WXSIZEOF(ModeLabels)),
                            ModeLabels, 1, wxRA_SPECIFY_COLS);
    m_mode->Bind(wxEVT_RADIOBOX, &ImportPreviewDialog::OnMode, this);
    auto* note = new wxStaticText(this, wxID_ANY,
                                  "Nothing changes until OK; closing the window without saving "
                                  "takes it back.");
    m_summary = new wxStaticText(this, wxID_ANY, wxEmptyString);
    m_summary->SetFont(m_summary->GetFont().Bold());
    // The report's columns line up as the tool prints them.
    m_report = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(640, 320)),
                              wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
    m_report->SetFont(wxFontInfo(m_report->GetFont().GetPointSize()).Family(wxFONTFAMILY_TELETYPE));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_mode, 0, wxEXPAND | wxALL, 10);
    sizer->Add(m_summary, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->Add(m_report, 1, wxEXPAND | wxALL, 10);
    sizer->Add(note, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);

    // This must come before ShowOutcome, which reads the outcome through m_import.
    m_import = std::make_unique<SelectionImport>(m_file, m_wanted, ImportMode::Add);
    ShowOutcome();
    CentreOnParent();
}

ImportPreviewDialog::~ImportPreviewDialog() = default;

void ImportPreviewDialog::SetMode(ImportMode mode)
{
    // Moves the mark when the caller is code rather than the radio box; SetSelection sends no
    // event, so OnMode does not run again.
    m_mode->SetSelection(int(mode));
    // GetMode asks the import, not the radio box. After a click the box already shows the new mode
    // while the import still has the old one, so the test lets the change through; only a repeated
    // mode stops here.
    if (mode == GetMode())
        return;
    m_import = std::make_unique<SelectionImport>(m_file, m_wanted, mode);
    ShowOutcome();
}

void ImportPreviewDialog::OnMode(wxCommandEvent&)
{
    SetMode(ImportMode(m_mode->GetSelection()));
}

// The list's unread lines first, then the tool's report; its last line, the
// totals, stands above it too.
void ImportPreviewDialog::ShowOutcome()
{
    const std::vector<wxString> lines = DescribeImport(GetOutcome());
    wxString text;
    for (const wxString& line : m_unread)
        text << line << "\n";
    for (const wxString& line : lines)
        text << line << "\n";
    m_report->ChangeValue(text);
    // The last line is taken unchecked, so DescribeImport must return at least one line.
    wxString summary = lines.back();
    // One unread line adds "; 1 line of the list names no object", three add "; 3 lines of the
    // list name no object".
    if (!m_unread.empty())
        summary << wxString::Format("; %zu %s of the list %s no object", m_unread.size(),
                                    m_unread.size() == 1 ? "line" : "lines", m_unread.size() == 1 ? "names" : "name");
    m_summary->SetLabel(summary);
    Layout();
}
