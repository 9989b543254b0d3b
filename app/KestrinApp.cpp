#include "app/KestrinApp.h"

#include <wx/config.h>
#include <wx/dir.h>
#include <wx/dirdlg.h>
#include <wx/image.h>
#include <wx/log.h>

#include "app/MainFrame.h"
#include "app/ProgressDialog.h"
#include "objects/ObjectCatalogue.h"

namespace {

// Asks for the game directory and stores it; false when the user gave none
// or one that cannot be the game's.
bool ChooseGameDirectory(wxConfigBase& config)
{
    wxDirDialog dialog(nullptr, "Please select your locomotion directory", wxString(), 0);
    if (dialog.ShowModal() != wxID_OK)
        return false;

    const wxString path = dialog.GetPath();
    bool hasObjData = false;
    {
        wxLogNull quiet;  // an unreadable directory gets our one message, not wxDir's as well
        wxDir dir;
        hasObjData = !path.empty() && dir.Open(path) && dir.HasSubDirs("ObjData");
    }
    if (!hasObjData) {
        wxLogError("The directory you selected doesn't containt an ObjData subdirectory!");
        return false;
    }
    config.Write("locodir", path);
    // Kept at once, so a crash later in the run does not make the next start ask again.
    config.Flush();
    return true;
}

}  // namespace

MainFrame* StartKestrin()
{
    // The per-user store only: on Linux the file $HOME/.Kestrin (with style 0
    // wxFileConfig would keep nothing at all), on Windows the registry.
    delete wxConfigBase::Set(
        new wxConfig("Kestrin", wxString(), wxString(), wxString(), wxCONFIG_USE_LOCAL_FILE));
    wxConfigBase& config = *wxConfigBase::Get();

    if (config.Read("locodir", wxString()).empty() && !ChooseGameDirectory(config))
        return nullptr;

    wxInitAllImageHandlers();
    InstallProgressDialogs();
    LoadObjectCatalogue();

    MainFrame* frame = new MainFrame();
    frame->Show();
    return frame;
}

bool KestrinApp::OnInit()
{
    // Command-line arguments are ignored, so wxApp::OnInit's parser is not called.
    MainFrame* frame = StartKestrin();
    if (!frame)
        return false;
    SetTopWindow(frame);
    return true;
}
