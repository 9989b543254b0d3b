#include "app/FileWindow.h"

#include <algorithm>

#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include "app/MainFrame.h"

wxBEGIN_EVENT_TABLE(FileWindow, wxFrame)
    EVT_ACTIVATE(FileWindow::OnActivate)
    EVT_CLOSE(FileWindow::OnClose)
wxEND_EVENT_TABLE()

FileWindow::FileWindow(MainFrame* parent, const wxString& title)
    : wxFrame(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE),
      m_notebook(nullptr),
      m_owner(parent)
{
    wxGridSizer* sizer = new wxGridSizer(1, 1, 0, 0);
    m_notebook = new wxNotebook(this, NotebookId, wxDefaultPosition, wxDefaultSize, wxNB_MULTILINE);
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
    SetSize(screen.x, top, std::min(wanted.x, screen.width), std::min(wanted.y, screen.GetBottom() + 1 - top));
}

bool FileWindow::Save()
{
    m_changed = false;
    return true;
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

void FileWindow::OnClose(wxCloseEvent& event)
{
    int answer = wxID_NO;
    if (m_changed) {
        const long buttons = event.CanVeto() ? wxYES_NO | wxCANCEL : wxYES_NO;
        wxMessageDialog question(this, "The file " + GetTitle() + " has changed, save changes?",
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
