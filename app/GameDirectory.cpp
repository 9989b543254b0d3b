#include "app/GameDirectory.h"

#include <wx/config.h>
#include <wx/dir.h>
#include <wx/dirdlg.h>
#include <wx/log.h>

#include "objects/ObjectCatalogue.h"

bool HoldsObjData(const wxString& path)
{
    wxLogNull quiet;  // an unreadable directory gets the caller's one message, not wxDir's as well
    wxDir dir;
    return !path.empty() && dir.Open(path) && dir.HasSubDirs("ObjData");
}

bool ChooseGameDirectory(wxWindow* parent, const wxString& defaultPath)
{
    // A directory that cannot be the game's is said so, and the question
    // comes again from where the user was; only Cancel gives up.
    wxString path = defaultPath;
    for (;;) {
        wxDirDialog dialog(parent, "Please select your locomotion directory", path, 0);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        path = dialog.GetPath();
        if (HoldsObjData(path))
            break;
        wxLogError("The directory you selected doesn't containt an ObjData subdirectory!");
        wxLog::FlushActive();  // said before the question comes again
    }
    wxConfigBase* config = wxConfigBase::Get();
    if (!config)
        return false;  // the program installs its store before anything asks
    config->Write(GameDirectoryKey, path);
    // Kept at once, so a crash later in the run does not make the next start ask again.
    config->Flush();
    return true;
}
