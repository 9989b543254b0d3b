#include "app/KestrinApp.h"

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/image.h>

#include "app/FileType.h"
#include "app/GameDirectory.h"
#include "app/MainFrame.h"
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
    wxConfigBase& config = *wxConfigBase::Get();

    if (config.Read("locodir", wxString()).empty() && !ChooseGameDirectory(nullptr, wxString()))
        return nullptr;

    wxInitAllImageHandlers();
    InstallProgressDialogs();
    LoadObjectCatalogue();

    MainFrame* frame = new MainFrame();
    frame->Show();
    // As the open dialog with its first filter: every file is read as a saved
    // game, so a refusal is the reader's, naming the file among the others.
    // A file refused opens no window; the others open all the same.
    for (const wxString& path : paths)
        frame->OpenFile(path, SaveGamesFilter);
    return frame;
}

bool KestrinApp::OnInit()
{
    // Every argument names a file to open (a file manager passes the files
    // chosen), so wxApp::OnInit's option parser is not called.
    wxArrayString files;
    for (int i = 1; i < argc; ++i)
        files.Add(argv[i]);
    MainFrame* frame = StartKestrin(files);
    if (!frame)
        return false;
    SetTopWindow(frame);
    return true;
}
