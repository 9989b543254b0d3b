#include "app/MainFrame.h"

#include <utility>

#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>

#include "app/FileType.h"
#include "app/FileWindow.h"
#include "app/GameDirectory.h"
#include "app/SaveGameWindow.h"
#include "format/PackedObjects.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"

namespace {

#include "app/KestrinIcon.xpm"

// Saved games first: the filter's index tells OpenFile what was chosen.
wxString OpenWildcard()
{
    return wxString(SaveGameWildcard) + "|Scenarios (*.SC5)|*.sc5;*.SC5|Objects (*.DAT)|*.dat;*.DAT|All files (*.*)|*.*";
}

// The folder File/Open last opened a file from.
constexpr char OpenDirectoryKey[] = "opendir";
// The game keeps its saved games here, within its directory.
constexpr char SavesDirectory[] = "Saves";

// Where File/Open starts: the folder last used, else the game's saved games,
// else the game directory.
wxString OpenDialogDirectory()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    wxString last;
    if (config && config->Read(OpenDirectoryKey, &last) && !last.empty() && wxDirExists(last))
        return last;
    const wxString game = StoredGameDirectory();
    const wxString saves = wxFileName(game, wxString()).GetPathWithSep() + SavesDirectory;
    return !game.empty() && wxDirExists(saves) ? saves : game;
}

void NoteOpenDirectory(const wxString& file)
{
    if (wxConfigBase* config = wxConfigBase::Get(false)) {
        config->Write(OpenDirectoryKey, wxFileName(file).GetPath());
        config->Flush();
    }
}

// Any file window still in existence, listed or not, closed or not: its
// pages may hold pointers into the catalogue until it is deleted.
bool AnyFileWindowExists()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (dynamic_cast<FileWindow*>(window))
            return true;
    return false;
}

}  // namespace

wxBEGIN_EVENT_TABLE(MainFrame, wxFrame)
    EVT_MENU(OpenCommand, MainFrame::OnOpen)
    EVT_MENU(SaveCommand, MainFrame::OnSave)
    EVT_MENU(SaveAsCommand, MainFrame::OnSaveAs)
    EVT_MENU(CloseCommand, MainFrame::OnCloseFile)
    EVT_MENU(GameDirectoryCommand, MainFrame::OnGameDirectory)
    EVT_MENU(TakeObjectsCommand, MainFrame::OnSelectionCommand)
    EVT_MENU(ExportSelectionCommand, MainFrame::OnSelectionCommand)
    EVT_MENU(ImportSelectionCommand, MainFrame::OnSelectionCommand)
    EVT_MENU(ExitCommand, MainFrame::OnExit)
    EVT_CLOSE(MainFrame::OnClose)
    EVT_IDLE(MainFrame::OnIdle)
wxEND_EVENT_TABLE()

MainFrame::MainFrame(ObjectCatalogue catalogue)
    : wxFrame(nullptr, wxID_ANY, "Kestrin", wxPoint(0, 0), wxDefaultSize, wxDEFAULT_FRAME_STYLE),
      m_catalogue(std::move(catalogue))
{
    SetIcon(wxIcon(KestrinIcon_xpm));

    m_fileMenu = new wxMenu;
    m_fileMenu->Append(OpenCommand, "&Open...\tCtrl+O", "Open a locomotion file");
    m_fileMenu->Append(SaveCommand, "&Save\tCtrl+S", "Save a locomotion file");
    m_fileMenu->Append(SaveAsCommand, "Save &as...\tCtrl+Shift+S", "Save a locomotion file under a different name");
    m_fileMenu->Append(CloseCommand, "&Close\tCtrl+W", "Close the current locomotion file");
    m_fileMenu->AppendSeparator();
    m_fileMenu->Append(TakeObjectsCommand, "&Take objects from another saved game...",
                       "Take the objects another saved game carries into this one");
    m_fileMenu->Append(ExportSelectionCommand, "&Export the selection...",
                       "Write the objects this saved game carries into a list file");
    m_fileMenu->Append(ImportSelectionCommand, "&Import a selection...",
                       "Take the objects a list file names into this saved game");
    m_fileMenu->AppendSeparator();
    m_fileMenu->Append(GameDirectoryCommand, "&Game directory...", "Choose the locomotion directory");
    m_fileMenu->AppendSeparator();
    m_fileMenu->Append(ExitCommand, "E&xit\tCtrl+Q", "Close this program");
    m_menuBar = new wxMenuBar;
    m_menuBar->Append(m_fileMenu, "&File");
    SetMenuBar(m_menuBar);
    EnableFileCommands(false);

    // A strip along the top edge: as wide as the screen, only as high as its
    // caption, menu bar and borders.
    SetClientSize(800, 0);
    SetSize(wxSystemSettings::GetMetric(wxSYS_SCREEN_X), GetSize().GetHeight());
}

MainFrame::~MainFrame()
{
    // wx deletes children in the base destructor, after m_catalogue is gone.
    // The file windows read their saved games against it, so they go first.
    DestroyChildren();
}

void MainFrame::FileWindowActivated(FileWindow* window)
{
    m_windows.DeleteObject(window);
    m_windows.Append(window);
    m_current = window;
    EnableFileCommands(true);
}

void MainFrame::EnableFileCommands(bool enable)
{
    for (int command : {int(SaveCommand), int(SaveAsCommand), int(CloseCommand), int(TakeObjectsCommand),
                        int(ExportSelectionCommand), int(ImportSelectionCommand)})
        m_fileMenu->Enable(command, enable);
}

void MainFrame::OnSelectionCommand(wxCommandEvent& event)
{
    auto* window = dynamic_cast<SaveGameWindow*>(m_current);
    if (!window)
        return;
    if (event.GetId() == TakeObjectsCommand)
        window->TakeObjects();
    else if (event.GetId() == ExportSelectionCommand)
        window->ExportSelection();
    else
        window->ImportSelection();
}

void MainFrame::FileWindowClosed(FileWindow* window)
{
    m_windows.DeleteObject(window);
    if (m_windows.IsEmpty()) {
        EnableFileCommands(false);
        m_current = nullptr;
        return;
    }
    m_current = static_cast<FileWindow*>(m_windows.GetLast()->GetData());
    m_current->SetFocus();
}

bool MainFrame::InstallPackedObjects(const SaveGameFile& file)
{
    const wxString gameDir = StoredGameDirectory();
    if (m_catalogueStale || gameDir.empty()) {
        wxLogError("Cannot install the objects: the game directory has changed since its objects were read; close "
                   "the saved games and try again.");
        return false;
    }
    const InstallOutcome outcome =
        ::InstallPackedObjects(*file.GetObjDataList(), wxFileName(gameDir, "ObjData").GetFullPath());
    bool ok = outcome.problem.empty();
    for (const wxString& path : outcome.written) {
        wxString problem;
        if (!m_catalogue.AddInstalled(path, problem)) {
            wxLogError("Cannot read the installed %s: %s.", wxFileName(path).GetFullName(), problem);
            ok = false;
        }
    }
    if (!outcome.problem.empty())
        wxLogError("Cannot install %s.", outcome.problem);
    for (wxWindowList::compatibility_iterator node = m_windows.GetFirst(); node; node = node->GetNext())
        if (auto* window = dynamic_cast<SaveGameWindow*>(node->GetData()))
            window->ShowCatalogueGrown();
    return ok;
}

FileWindow* MainFrame::OpenFile(const wxString& path, int filterIndex)
{
    const wxFileName file(path);
    switch (DecideFileType(file, filterIndex)) {
    case FileType::Unknown:
        wxLogError("Unknow file type!");
        return nullptr;
    case FileType::Scenario:
    case FileType::ObjectData:
        wxLogError("This filetype is not yet supported!");
        return nullptr;
    case FileType::SaveGame:
        break;
    }
    // A new game directory is read before the first window can refer to it.
    ReadChangedCatalogue();
    // A refused saved game opens no window; its reader has told the user why.
    SaveGameWindow* window = SaveGameWindow::Open(this, file);
    if (!window)
        return nullptr;
    // Listed at once, as least recently activated, so that closing the program
    // asks about it even if it was never activated (no window manager, say).
    m_windows.Insert(window);
    window->Show();
    return window;
}

void MainFrame::OnOpen(wxCommandEvent&)
{
    wxFileDialog dialog(this, "Open file", OpenDialogDirectory(), wxString(), OpenWildcard(),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return;
    NoteOpenDirectory(dialog.GetPath());
    OpenFile(dialog.GetPath(), dialog.GetFilterIndex());
}

void MainFrame::OnSave(wxCommandEvent&)
{
    // A failed save has told the user why and leaves the window marked as changed.
    if (m_current)
        m_current->Save();
}

void MainFrame::OnSaveAs(wxCommandEvent&)
{
    // Cancelled or failed, the window stays as it was; a failure has said why.
    if (m_current)
        m_current->SaveAs();
}

void MainFrame::OnCloseFile(wxCommandEvent&)
{
    // Unsaved changes are asked about; Cancel keeps the window.
    if (m_current)
        m_current->Close();
}

void MainFrame::OnGameDirectory(wxCommandEvent&)
{
    if (!ChooseGameDirectory(this, StoredGameDirectory()))
        return;
    m_catalogueStale = true;
    // The open windows' pages point into the catalogue, so it is replaced
    // only once they are gone.
    if (!m_windows.IsEmpty()) {
        wxMessageDialog note(this,
                             "The new game directory is used once every open file is closed, "
                             "or at the next start.",
                             "Kestrin", wxOK | wxICON_INFORMATION);
        note.ShowModal();
        return;
    }
    ReadChangedCatalogue();
}

void MainFrame::ReadChangedCatalogue()
{
    if (!m_catalogueStale || !m_windows.IsEmpty() || AnyFileWindowExists())
        return;
    m_catalogueStale = false;
    m_catalogue = LoadObjectCatalogue();
}

// Closed windows are deleted before idle events go out, so the first idle
// time after the last one closed finds them gone.
void MainFrame::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    ReadChangedCatalogue();
}

void MainFrame::OnExit(wxCommandEvent&)
{
    Close(false);
}

void MainFrame::OnClose(wxCloseEvent& event)
{
    const bool force = !event.CanVeto();
    // A window that closes leaves the list during Close, and one that is
    // activated while it asks moves to the end, so always take the first again.
    while (!m_windows.IsEmpty()) {
        FileWindow* window = static_cast<FileWindow*>(m_windows.GetFirst()->GetData());
        if (!window->Close(force)) {
            event.Veto();
            return;
        }
        // A window that said it closed but stayed listed would stop this walk forever.
        m_windows.DeleteObject(window);
    }
    Destroy();
}
