#include "GuiTestSupport.h"

#include <cstdlib>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include "format/Progress.h"
#include "objects/ObjectCatalogue.h"

AppTest::AppTest()
{
    wxGetEnv("HOME", &m_oldHome);
    wxSetEnv("HOME", m_home.Path());
    m_oldCwd = wxGetCwd();
    wxSetWorkingDirectory(m_work.Path());
}

AppTest::~AppTest()
{
    for (wxWindow* window : LiveWindows<wxWindow>())
        window->Destroy();
    DeletePendingWindows();
    delete wxConfigBase::Set(nullptr);
    SetProgressFactory(ProgressFactory());
    ExchangeObjectCatalogue(ObjectCatalogue());
    wxSetWorkingDirectory(m_oldCwd);
    wxSetEnv("HOME", m_oldHome);
}

void AppTest::StoreGameDirectory(const wxString& path)
{
    wxConfig config("Kestrin", wxString(), wxString(), wxString(), wxCONFIG_USE_LOCAL_FILE);
    config.Write("locodir", path);
}

wxString AppTest::StoredGameDirectory() const
{
    wxConfig config("Kestrin", wxString(), wxString(), wxString(), wxCONFIG_USE_LOCAL_FILE);
    return config.Read("locodir", wxString());
}

wxString AppTest::MakeGameDirectory(const wxString& name) const
{
    const wxString game = m_work.File(name);
    wxFileName::Mkdir(game + "/ObjData", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return game;
}

void DeletePendingWindows()
{
    wxTheApp->ProcessIdle();
}

void Activate(wxWindow* window)
{
    wxActivateEvent event(wxEVT_ACTIVATE, true, window->GetId());
    event.SetEventObject(window);
    window->HandleWindowEvent(event);
}

void ChooseCommand(wxFrame* frame, int command)
{
    wxCommandEvent event(wxEVT_MENU, command);
    event.SetEventObject(frame);
    frame->HandleWindowEvent(event);
}

int ExpectDirDialog::OnInvoked(wxDirDialog* dialog) const
{
    if (m_seen) {
        m_seen->message = dialog->GetMessage();
        m_seen->defaultPath = dialog->GetPath();
        m_seen->style = dialog->GetWindowStyleFlag();
        m_seen->hasParent = dialog->GetParent() != nullptr;
    }
    // GTK's dialog takes its answer from the chooser when the user accepts;
    // the base keeps the path that GetPath then returns.
    dialog->wxDirDialogBase::SetPath(m_path);
    return m_id;
}

int ExpectQuestion::OnInvoked(wxMessageDialog* dialog) const
{
    if (m_seen) {
        m_seen->message = dialog->GetMessage();
        m_seen->caption = dialog->GetCaption();
        m_seen->style = dialog->GetMessageDialogStyle();
        m_seen->parent = dialog->GetParent();
        ++m_seen->count;
    }
    return m_id;
}

int ExpectFileDialog::OnInvoked(wxFileDialog* dialog) const
{
    if (m_seen) {
        m_seen->message = dialog->GetMessage();
        // GTK's chooser reports its folder and name only once shown; the base keeps what it was given.
        m_seen->directory = dialog->wxFileDialogBase::GetDirectory();
        m_seen->name = dialog->wxFileDialogBase::GetFilename();
        m_seen->wildcard = dialog->GetWildcard();
        m_seen->style = dialog->GetWindowStyleFlag();
        m_seen->parent = dialog->GetParent();
        ++m_seen->count;
    }
    if (m_id != wxID_OK)
        return m_id;
    // GTK's dialog answers GetPath from its chooser, which takes a path set
    // on it once it has looked at the folder: let it run until then.
    dialog->SetPath(m_path);
    const wxStopWatch waited;
    while (dialog->GetPath() != m_path && waited.Time() < 10000) {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    EXPECT_EQ(dialog->GetPath(), m_path) << "the file dialog did not take the path";
    return m_id;
}
