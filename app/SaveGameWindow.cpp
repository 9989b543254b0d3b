#include "app/SaveGameWindow.h"

#include <filesystem>
#include <system_error>

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>

#include "app/ImportPreviewDialog.h"
#include "app/MainFrame.h"
#include "format/FileOps.h"
#include "format/GameDataBlock.h"
#include "format/ObjDataListBlock.h"
#include "format/SaveGameFile.h"
#include "format/SelectionImport.h"
#include "format/SelectionList.h"
#include "objects/ObjectCatalogue.h"
#include "format/RequiredObjects.h"
#include "pages/CompanyListPage.h"
#include "pages/GeneralPage.h"
#include "pages/ObjDataClassPage.h"
#include "pages/ObjDataPage.h"

namespace {

// The file dialogs' filter for selection lists.
constexpr char SelectionListWildcard[] = "Selection lists (*.txt)|*.txt;*.TXT|All files (*.*)|*";

// A question box grows with its text; beyond this many lines the rest are counted.
constexpr size_t MaxLackingLines = 10;

// One line per lacking object, at most MaxLackingLines in all.
wxString LackingLines(const std::vector<LackingObject>& lacking)
{
    const size_t shown = lacking.size() <= MaxLackingLines ? lacking.size() : MaxLackingLines - 1;
    wxString text;
    for (size_t i = 0; i < shown; ++i)
        text << DescribeLacking(lacking[i]) << "\n";
    if (shown < lacking.size())
        text << wxString::Format("and %d more objects\n", int(lacking.size() - shown));
    return text;
}

wxString LackingQuestion(const std::vector<LackingObject>& lacking)
{
    return "These objects need objects the saved game does not carry:\n\n" + LackingLines(lacking)
        + "\nAdd the ones the game directory has?";
}

bool GameDirectoryHasAny(const std::vector<LackingObject>& lacking)
{
    for (const LackingObject& object : lacking)
        for (const RequiredObject& missing : object.missing)
            if (missing.entry)
                return true;
    return false;
}

}  // namespace

wxBEGIN_EVENT_TABLE(SaveGameWindow, FileWindow)
    EVT_NOTEBOOK_PAGE_CHANGED(wxID_ANY, SaveGameWindow::OnPageChanged)
wxEND_EVENT_TABLE()

SaveGameWindow* SaveGameWindow::Open(MainFrame* parent, const wxFileName& file)
{
    const wxString path = file.GetFullPath();
    auto savegame = std::make_unique<SaveGameFile>(path, parent->GetCatalogue());
    if (!savegame->IsOk())
        return nullptr;
    return new SaveGameWindow(parent, path, std::move(savegame));
}

SaveGameWindow::SaveGameWindow(MainFrame* parent, const wxString& path, std::unique_ptr<SaveGameFile> file)
    : FileWindow(parent, path), m_file(std::move(file)), m_path(path), m_stamp(StampOf(path))
{
    // One listener for every page's edits.
    m_file->OnChanged([this] { SetChanged(); });
    AddGeneralPage();
    AddObjDataPage();
    AddCompaniesPage();
}

SaveGameWindow::~SaveGameWindow()
{
    // wx deletes children in the base destructor, after m_file is gone.
    // The pages point into m_file's chunks, so they must go first.
    DestroyChildren();
}

void SaveGameWindow::AddGeneralPage()
{
    m_generalPage = new GeneralPage(m_notebook, *m_file);
    m_generalPage->OnInstall([this] {
        if (auto* frame = dynamic_cast<MainFrame*>(GetParent()))
            frame->InstallPackedObjects(*m_file);
    });
    m_generalPage->OnShowLacked([this] { ShowLackedObjects(); });
    m_notebook->AddPage(m_generalPage, "General");
}

void SaveGameWindow::ShowCatalogueGrown()
{
    m_file->GetObjDataList()->MatchInstalled();
    if (m_objDataPage)
        m_objDataPage->ShowCatalogueGrown();
    if (m_generalPage)
        m_generalPage->UpdateHealth();
}

void SaveGameWindow::ShowLackedObjects()
{
    if (m_objDataPage && m_objDataPage->ShowLackedObjects())
        m_notebook->SetSelection(size_t(m_notebook->FindPage(m_objDataPage)));
}

void SaveGameWindow::OnEdited()
{
    if (m_generalPage)
        m_generalPage->UpdateHealth();
}

void SaveGameWindow::AddObjDataPage()
{
    m_objDataPage = new ObjDataPage(m_notebook, *m_file, m_owner->GetObjectFilter());
    m_notebook->AddPage(m_objDataPage, "ObjData");
}

void SaveGameWindow::AddCompaniesPage()
{
    // The reader hands over only files whose game state holds all 15 records.
    GameDataBlock* gameData = m_file->GetGameData();
    ObjDataListBlock* table = m_file->GetObjDataList();
    if (!gameData || !table || gameData->GetCompanies().size() != GameState::CompanyCount)
        return;
    m_companyPage = new CompanyListPage(m_notebook, *m_file);
    m_notebook->AddPage(m_companyPage, "Companies");
}

// Size and modification time to the nanosecond, where the file system keeps
// them: the game writing the file within the same second is seen too.
SaveGameWindow::DiskStamp SaveGameWindow::StampOf(const wxString& path)
{
    DiskStamp stamp;
    std::error_code error;
    const std::filesystem::path file = FileSystemPath(path);
    const uintmax_t size = std::filesystem::file_size(file, error);
    if (error)
        return stamp;
    const std::filesystem::file_time_type modified = std::filesystem::last_write_time(file, error);
    if (error)
        return stamp;
    stamp.known = true;
    stamp.size = size;
    stamp.modified = int64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch()).count());
    return stamp;
}

// The game loads a save whose objects lack what they require, but leaves
// those references empty; so the user is asked before it is written, when
// the game directory can supply any of them. Otherwise there is nothing to
// decide, and the log says once what stays lacking.
bool SaveGameWindow::OfferLackingObjects()
{
    ObjDataListBlock* table = m_file->GetObjDataList();
    if (!table)
        return true;
    const std::vector<LackingObject> lacking = FindLackingObjects(*table);
    if (lacking.empty())
        return true;
    if (!GameDirectoryHasAny(lacking)) {
        const wxString lines = LackingLines(lacking);
        if (lines != m_lackingNoted)
            wxLogWarning("%s: these objects need objects that neither the saved game nor the game directory "
                         "has:\n%s",
                         wxFileName(m_path).GetFullName(), lines.BeforeLast('\n'));
        m_lackingNoted = lines;
        return true;
    }
    // A close that cannot be refused must not lose the edits to a Cancel.
    wxMessageDialog question(this, LackingQuestion(lacking), "Kestrin",
                             m_closeForced ? wxYES_NO : wxYES_NO | wxCANCEL);
    const int answer = question.ShowModal();
    if (answer == wxID_CANCEL && !m_closeForced)
        return false;
    if (answer != wxID_YES)
        return true;
    const RequiredAddition addition = m_file->AddRequired();
    for (const wxString& reason : addition.notAdded)
        wxLogWarning("Not added: %s", RefusalSentence(reason));
    if (!addition.added.empty()) {
        // Should the write fail, the additions are unsaved changes: the file noted them.
        ObjDataClassPage* classPage = m_objDataPage->GetClassPage();
        classPage->SetClass(classPage->GetClass());  // its ticks afresh
    }
    return true;
}

// The game may have saved over the file since it was opened here (a player
// goes back to play, saves, comes back), or another window wrote it.
bool SaveGameWindow::ConfirmReplace()
{
    if (!m_stamp.known)
        return true;
    const DiskStamp now = StampOf(m_path);
    if (!now.known || now == m_stamp)
        return true;
    wxMessageDialog question(this,
                             wxFileName(m_path).GetFullName()
                                 + " has changed on disk since it was opened. Replace it anyway?",
                             "Kestrin", wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
    return question.ShowModal() == wxID_YES;
}

bool SaveGameWindow::NeedsMending() const
{
    return !m_written
        && (!m_file->HasStoredChecksum() || m_file->GetStoredChecksum() != m_file->GetComputedChecksum()
            || m_file->GetTrailingBytes() != 0);
}

bool SaveGameWindow::Save()
{
    // The file on disk is what the window holds; writing it again would only
    // risk it. One whose checksum is wrong is written all the same: saving mends it.
    if (!m_changed && !NeedsMending())
        return true;
    return Write();
}

bool SaveGameWindow::Write()
{
    if (!ConfirmReplace() || !OfferLackingObjects())
        return false;
    // The .BAK keeps the file as it was before the window's first save; later
    // saves would otherwise turn the window's own last save into the .BAK.
    if (!m_file->Save(m_path, m_written ? SaveGameFile::Backup::Replace : SaveGameFile::Backup::Keep))
        return false;
    m_written = true;
    m_stamp = StampOf(m_path);
    SetUnsaved(false);
    return true;
}

bool SaveGameWindow::SaveAs()
{
    const wxFileName current(m_path);
    wxFileDialog dialog(this, "Save file as", current.GetPath(), current.GetFullName(),
                        SaveGameWildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // The game lists only .SV5 files. The dialog asked about replacing the
    // name as typed, so a name that gets the extension here is asked about anew.
    wxFileName chosen(dialog.GetPath());
    if (!chosen.HasExt()) {
        chosen.SetExt("SV5");
        if (chosen.Exists()) {
            wxMessageDialog question(this, "The file " + chosen.GetFullPath() + " exists already, replace it?",
                                     "Kestrin", wxYES_NO);
            if (question.ShowModal() != wxID_YES)
                return false;
        }
    }
    return SaveAs(chosen.GetFullPath());
}

bool SaveGameWindow::SaveAs(const wxString& path)
{
    // Saved just as Save saves, only to the new name, so a file of that name
    // already there is kept as its .BAK, and replacing it was asked about when
    // the name was chosen. A failure has said why; the window keeps its old
    // name and its changes.
    const wxString previousPath = m_path;
    const DiskStamp previousStamp = m_stamp;
    const bool previousWritten = m_written;
    std::error_code error;
    if (!std::filesystem::equivalent(FileSystemPath(path), FileSystemPath(m_path), error)) {
        m_stamp = DiskStamp();
        m_written = false;
    }
    m_path = path;
    if (!Write()) {
        m_path = previousPath;
        m_stamp = previousStamp;
        m_written = previousWritten;
        return false;
    }
    SetFileTitle(path);
    return true;
}

void SaveGameWindow::TakeObjects()
{
    wxFileDialog dialog(this, "Take objects from another saved game", wxFileName(m_path).GetPath(), wxString(),
                        SaveGameWildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK)
        TakeObjectsFrom(dialog.GetPath());
}

bool SaveGameWindow::TakeObjectsFrom(const wxString& otherPath)
{
    Selection wanted;
    {
        // Only read: the other saved game is never written, and goes at once.
        const SaveGameFile other(otherPath, m_file->GetCatalogue());
        if (!other.IsOk())
            return false;  // its reader has told the user why
        wanted = SelectionOf(*other.GetObjDataList());
    }
    return PreviewAndApply(std::move(wanted), "Take objects from " + wxFileName(otherPath).GetFullName(), {});
}

void SaveGameWindow::ExportSelection()
{
    const wxFileName save(m_path);
    wxFileDialog dialog(this, "Export the selection", save.GetPath(), save.GetName() + ".txt", SelectionListWildcard,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() == wxID_OK)
        ExportSelectionTo(dialog.GetPath());
}

bool SaveGameWindow::ExportSelectionTo(const wxString& listPath)
{
    const wxString problem = WriteSelectionList(listPath, SelectionOf(*m_file->GetObjDataList()));
    if (!problem.empty()) {
        wxLogError("%s", problem);
        return false;
    }
    return true;
}

void SaveGameWindow::ImportSelection()
{
    wxFileDialog dialog(this, "Import a selection", wxFileName(m_path).GetPath(), wxString(), SelectionListWildcard,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK)
        ImportSelectionFrom(dialog.GetPath());
}

bool SaveGameWindow::ImportSelectionFrom(const wxString& listPath)
{
    SelectionListRead read = ReadSelectionList(listPath);
    if (!read.problem.empty()) {
        wxLogError("%s", read.problem);
        return false;
    }
    std::vector<wxString> unread;
    for (const ListLineProblem& problem : read.lineProblems)
        unread.push_back(DescribeLineProblem(listPath, problem));
    return PreviewAndApply(std::move(read.items), "Import a selection from " + wxFileName(listPath).GetFullName(),
                           std::move(unread));
}

bool SaveGameWindow::PreviewAndApply(std::vector<SelectionItem> wanted, const wxString& title,
                                     std::vector<wxString> unread)
{
    ImportPreviewDialog preview(this, *m_file, std::move(wanted), title, std::move(unread));
    if (preview.ShowModal() != wxID_OK)
        return false;
    // One change noted for all of it: the title's mark and the General page follow once.
    if (!preview.Apply().ChangesAnything())
        return false;
    if (m_objDataPage)
        m_objDataPage->ShowSelectionChanged();
    if (m_companyPage && m_notebook->GetCurrentPage() == m_companyPage)
        m_companyPage->RefreshVehicles();
    return true;
}

void SaveGameWindow::OnPageChanged(wxBookCtrlEvent& event)
{
    // The vehicle lists follow what "ObjData" selected since "Companies" was last shown.
    if (event.GetEventObject() == m_notebook && m_companyPage && event.GetSelection() >= 0
        && m_notebook->GetPage(size_t(event.GetSelection())) == m_companyPage)
        m_companyPage->RefreshVehicles();
    event.Skip();
}
