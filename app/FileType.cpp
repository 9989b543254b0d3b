/*
 * Settles a file's type from the dialog's filter or, failing that, from its name's extension; the
 * file itself is never opened.
 */
#include "app/FileType.h"

#include <wx/filename.h>

FileType DecideFileType(const wxFileName& file, int filterIndex)
{
    switch (filterIndex) {
    case SaveGamesFilter: return FileType::SaveGame;
    case ScenariosFilter: return FileType::Scenario;
    case ObjectsFilter: return FileType::ObjectData;
    // An index outside the list, such as -1, goes by the extension too.
    default: break;
    }
    const wxString extension = file.GetExt();
    if (extension.IsSameAs("sv5", false))
        return FileType::SaveGame;
    if (extension.IsSameAs("sc5", false))
        return FileType::Scenario;
    if (extension.IsSameAs("dat", false))
        return FileType::ObjectData;
    return FileType::Unknown;
}
