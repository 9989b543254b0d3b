#include "app/FileWindow.h"

#include <algorithm>

#include <wx/accel.h>
#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include "app/MainFrame.h"

namespace {

// Windows opened one after another step down and right by this much, so
// that none covers the last one exactly.
constexpr int CascadeStep = 32;
constexpr int CascadeSteps = 8;

int OtherFileWindows(const wxWindow* self)
{
    int count = 0;
    for (wxWindow* window : wxTopLevelWindows)
        if (window != self && dynamic_cast<FileWindow*>(window) && !window->IsBeingDeleted())
            ++count;
    return count;
}

}  // namespace

wxBEGIN_EVENT_TABLE(FileWindow, wxFrame)
    EVT_ACTIVATE(FileWindow::OnActivate)
    EVT_CLOSE(FileWindow::OnClose)
    EVT_MENU(wxID_SAVE, FileWindow::OnSaveCommand)
    EVT_MENU(wxID_SAVEAS, FileWindow::OnSaveAsCommand)
    EVT_MENU(wxID_CLOSE, FileWindow::OnCloseCommand)
    EVT_MENU(wxID_OPEN, FileWindow::OnOwnerCommand)
    EVT_MENU(wxID_EXIT, FileWindow::OnOwnerCommand)
wxEND_EVENT_TABLE()

FileWindow::FileWindow(MainFrame* parent, const wxString& title)
    : wxFrame(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE),
      m_notebook(nullptr),
      m_owner(parent),
      m_fileTitle(title)
{
    wxGridSizer* sizer = new wxGridSizer(1, 1, 0, 0);
    m_notebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNB_MULTILINE);
    sizer->Add(m_notebook, 1, wxEXPAND, 0);
    SetSizer(sizer);
    SetAutoLayout(true);
    Layout();

    // A frame's default size (400 x 250 on GTK) shows a few lines of a page;
    // a file window opens large enough for its lists, below the main frame's
    // strip, within the screen it is on.
    const int index = parent ? wxDisplay::GetFromWindow(parent) : wxNOT_FOUND;
    const wxRect screen = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea();
    const int below = parent ? parent->GetRect().GetBottom() + 1 : screen.y;
    const int top = std::min(std::max(below, screen.y), screen.y + screen.height / 2);
    const wxSize wanted = FromDIP(wxSize(960, 720));
    const int shift = FromDIP(CascadeStep) * (OtherFileWindows(this) % CascadeSteps);
    const int left = screen.x + std::min(shift, std::max(0, screen.width - wanted.x));
    const int down = std::min(top + shift, screen.y + screen.height / 2);
    SetSize(left, down, std::min(wanted.x, screen.GetRight() + 1 - left),
            std::min(wanted.y, screen.GetBottom() + 1 - down));

    // The menu lives in the main frame; its keys work in every file window too.
    wxAcceleratorEntry keys[] = {
        {wxACCEL_CTRL, 'S', wxID_SAVE},  {wxACCEL_CTRL | wxACCEL_SHIFT, 'S', wxID_SAVEAS},
        {wxACCEL_CTRL, 'W', wxID_CLOSE}, {wxACCEL_CTRL, 'O', wxID_OPEN},
        {wxACCEL_CTRL, 'Q', wxID_EXIT},
    };
    SetAcceleratorTable(wxAcceleratorTable(int(WXSIZEOF(keys)), keys));
}

bool FileWindow::Save()
{
    SetUnsaved(false);
    return true;
}

void FileWindow::SetUnsaved(bool unsaved)
{
    m_changed = unsaved;
    UpdateTitle();
}

void FileWindow::SetFileTitle(const wxString& title)
{
    m_fileTitle = title;
    UpdateTitle();
}

// As desktop editors mark a document with unsaved changes.
void FileWindow::UpdateTitle()
{
    const wxString title = m_changed ? "*" + m_fileTitle : m_fileTitle;
    if (GetTitle() != title)
        SetTitle(title);
}

bool FileWindow::SaveAs()
{
    return Save();
}

void FileWindow::OnActivate(wxActivateEvent& event)
{
    if (!m_closing && event.GetActive())
        m_owner->FileWindowActivated(this);
    event.Skip();  // the frame still restores the focus of its children
}

void FileWindow::OnSaveCommand(wxCommandEvent&)
{
    Save();  // a failure has said why; the window keeps its changes
}

void FileWindow::OnSaveAsCommand(wxCommandEvent&)
{
    SaveAs();
}

void FileWindow::OnCloseCommand(wxCommandEvent&)
{
    Close();
}

// Open and Exit are the main frame's, whichever window has the keyboard.
void FileWindow::OnOwnerCommand(wxCommandEvent& event)
{
    if (!m_owner)
        return;
    wxCommandEvent forwarded(event);
    forwarded.SetEventObject(m_owner);
    m_owner->GetEventHandler()->ProcessEvent(forwarded);
}

void FileWindow::OnClose(wxCloseEvent& event)
{
    m_closeForced = !event.CanVeto();
    int answer = wxID_NO;
    if (m_changed) {
        const long buttons = event.CanVeto() ? wxYES_NO | wxCANCEL : wxYES_NO;
        wxMessageDialog question(this, "The file " + m_fileTitle + " has changed, save changes?",
                                 "Kestrin", buttons);
        answer = question.ShowModal();
    }
    // Escape or the question's close box answers Cancel even where only Yes
    // and No were offered; a close that cannot be refused then goes on unsaved.
    if (answer == wxID_CANCEL && event.CanVeto()) {
        event.Veto();
        return;
    }
    // A save that failed has told the user why; the window then stays open
    // with its changes, unless the close cannot be refused.
    if (answer == wxID_YES && !Save() && event.CanVeto()) {
        event.Veto();
        return;
    }
    m_closing = true;
    m_owner->FileWindowClosed(this);
    Destroy();  // deleted when idle; nothing here touches the window after this
}
