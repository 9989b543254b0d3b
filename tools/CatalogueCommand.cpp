/*
 * Prints how many objects of each class a game directory holds and which files were left out, with
 * the catalogue's cache kept in an XML file. An output name that may not be written and a
 * directory that cannot be listed are refused before LoadObjectCatalogue runs. Later failures do
 * not hold back the report; they only add an error line and decide the exit code.
 */
#include <wx/cmdline.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include "objects/ObjectCatalogue.h"
#include "tools/Commands.h"
#include "tools/TerminalProgress.h"

int RunCatalogueCommand(const wxCmdLineParser& line)
{
    const wxString gameDir = line.GetParam(0);
    wxString cacheFile = "objcache.xml";
    // Found leaves cacheFile alone when the option is absent, so the default name stands.
    line.Found(OptionName::Xml, &cacheFile);
    // The cache is read before it is written: a named pipe would never answer.
    if (!MayWriteOutput(cacheFile))
        return ExitRefused;

    // Without ObjData there is nothing to list, and an empty cache file would
    // only hide the mistake.
    ObjDataListing listing;
    if (!ListObjData(gameDir, listing))
        return ExitRefused;

    InstallTerminalProgress();
    const ObjectCatalogue catalogue = LoadObjectCatalogue(listing, cacheFile);
    const wxString objData = ObjDataPath(gameDir);
    if (!catalogue.IsDirectoryListed())
        PrintError(wxString::Format("%s: the directory cannot be listed", objData));

    // Indexed by class number without a check, so GetObjectClass must stay below ObjectClassCount.
    int perClass[ObjectClassCount] = {};
    for (size_t i = 0; i < catalogue.GetCount(); ++i)
        ++perClass[catalogue.Get(i).GetObjectClass()];
    wxString report = wxString::Format("%s: %zu objects, %zu left out\n", objData, catalogue.GetCount(),
                                       catalogue.GetLeftOut().size());
    for (int c = 0; c < ObjectClassCount; ++c)
        report += wxString::Format("%4d  %-16s %5d\n", c, ObjectClassName(c), perClass[c]);
    if (!catalogue.GetLeftOut().empty()) {
        report += "Left out:\n";
        for (const LeftOutFile& file : catalogue.GetLeftOut())
            report += wxString::Format("  %s: %s\n", wxFileName(file.path).GetFullName(), file.reason);
    }
    PrintOut(report);

    if (!catalogue.IsCacheWritten()) {
        PrintError(wxString::Format("%s: cannot be written", cacheFile));
        return ExitRefused;
    }
    return catalogue.IsDirectoryListed() ? ExitOk : ExitRefused;
}
