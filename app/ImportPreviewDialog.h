#pragma once

#include <memory>
#include <vector>

#include <wx/dialog.h>

#include "format/SelectionImport.h"

class wxCommandEvent;
class wxRadioBox;
class wxStaticText;
class wxTextCtrl;
class SaveGameFile;

// Shows what taking a selection into a saved game would do, before anything
// changes: per class, the objects it adds (with those they require), those
// it cannot and why, and in the "match" mode those it takes out and those
// that stay. The report is the one kestrin-tool prints. OK means the caller
// applies it (Apply); Cancel leaves the saved game as it was.
class ImportPreviewDialog : public wxDialog {
public:
    // source names what the selection comes from, for the title; unread
    // holds the lines of a list that name no object, said above the report.
    ImportPreviewDialog(wxWindow* parent, SaveGameFile& file, Selection wanted, const wxString& title,
                        std::vector<wxString> unread);
    ~ImportPreviewDialog() override;

    // Works the import out again for the other mode, as choosing it does.
    void SetMode(ImportMode mode);
    ImportMode GetMode() const { return m_import->GetMode(); }
    const ImportOutcome& GetOutcome() const { return m_import->GetOutcome(); }
    // Makes the import as one edit of the saved game.
    const ImportOutcome& Apply() { return m_import->Apply(); }

    wxRadioBox* GetModeChoice() const { return m_mode; }
    wxStaticText* GetSummary() const { return m_summary; }
    wxTextCtrl* GetReport() const { return m_report; }

private:
    void OnMode(wxCommandEvent& event);
    void ShowOutcome();

    SaveGameFile& m_file;
    Selection m_wanted;
    std::vector<wxString> m_unread;
    std::unique_ptr<SelectionImport> m_import;
    wxRadioBox* m_mode;
    wxStaticText* m_summary;
    wxTextCtrl* m_report;
};
