#include "app/KestrinApp.h"

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "app/CommandLine.h"
#include "app/LayoutReport.h"
#include "app/FileType.h"
#include "app/GameDirectory.h"
#include "app/MainFrame.h"
#include "app/MessageLog.h"
#include "app/ProgressDialog.h"
#include "objects/ObjectCatalogue.h"

MainFrame* StartKestrin(const wxArrayString& files)
{
    // Named from the directory the program was started in, whatever happens
    // to the working directory later.
    wxArrayString paths;
    for (const wxString& name : files) {
        wxFileName file(name);
        file.MakeAbsolute();
        paths.Add(file.GetFullPath());
    }

    // The per-user store only, a file on every system (with style 0
    // wxFileConfig would keep nothing at all): $HOME/.Kestrin on Linux,
    // Kestrin.ini in the user's application data folder on Windows.
    delete wxConfigBase::Set(
        new wxFileConfig("Kestrin", wxString(), wxString(), wxString(), wxCONFIG_USE_LOCAL_FILE));

    const wxString stored = StoredGameDirectory();
    if (stored.empty() && !ChooseGameDirectory(nullptr, wxString()))
        return nullptr;
    // Moved, unmounted or deleted since: without a word the lists would only be empty.
    if (!stored.empty() && !HoldsObjData(stored)) {
        wxMessageDialog question(nullptr,
                                 "The game directory " + stored
                                     + " no longer holds an ObjData directory, so there are no objects to "
                                       "show. Choose the game directory again?",
                                 "Kestrin", wxYES_NO | wxICON_WARNING);
        if (question.ShowModal() == wxID_YES)
            ChooseGameDirectory(nullptr, stored);  // refused or cancelled: the lists stay empty
    }

    wxInitAllImageHandlers();
    InstallProgressDialogs();
    MainFrame* frame = new MainFrame(LoadObjectCatalogue());
    frame->Show();
    // As the open dialog with its first filter: every file is read as a saved
    // game, so a refusal is the reader's, naming the file among the others.
    // A file refused opens no window; the others open all the same.
    for (const wxString& path : paths)
        frame->OpenFile(path, SaveGamesFilter);
    return frame;
}

KestrinApp::KestrinApp() = default;
KestrinApp::~KestrinApp() = default;

bool KestrinApp::OnInit()
{
    wxString layoutFile;
    if (wxGetEnv("KESTRIN_LAYOUT_FILE", &layoutFile) && !layoutFile.empty()) {
        m_layoutReport = std::make_unique<LayoutReport>(layoutFile);
        Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
            m_layoutReport->Update();
            event.Skip();
        });
    }

    // Our own parser, not wxApp::OnInit's: every argument but our options
    // names a file to open. main has answered help, version and wrong options.
    wxArrayString args;
    for (int i = 1; i < argc; ++i)
        args.Add(argv[i]);
    const CommandLine line = ParseCommandLine(args);
    delete wxLog::SetActiveTarget(new MessageLog);
    wxLog::SetVerbose(line.verbose);
    MainFrame* frame = StartKestrin(line.files);
    if (!frame)
        return false;
    SetTopWindow(frame);
    return true;
}
