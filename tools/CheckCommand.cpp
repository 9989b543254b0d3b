// kestrin-tool check: what in a saved game would break the game, for a player
// whose save crashes it (perhaps after an edit made elsewhere).
#include <vector>

#include <wx/cmdline.h>

#include "format/ObjDataListBlock.h"
#include "format/SaveCheck.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"
#include "objects/ObjectClass.h"
#include "tools/Commands.h"
#include "tools/Json.h"

namespace {

wxString CheckText(const SaveCheck& check)
{
    if (check.IsClean())
        return "The game can load this save.\n";
    wxString out = "The game cannot load this save:\n";
    for (const wxString& line : check.Lines())
        out << "    " << line << "\n";
    return out;
}

wxString CheckJson(const SaveCheck& check)
{
    Json dangling = Json::array();
    for (const DanglingReference& d : check.dangling)
        dangling.push_back({{"class", d.objectClass}, {"className", ObjectClassName(d.objectClass)}, {"id", d.id},
                            {"source", UseKindNoun(d.source, 2)}, {"count", d.count}});
    Json lacking = Json::array();
    for (const LackingObject& object : check.lacking) {
        Json missing = Json::array();
        for (const RequiredObject& required : object.missing)
            missing.push_back(required.reference.name);
        lacking.push_back({{"name", object.object->GetName()}, {"missing", missing}});
    }
    return JsonText({{"clean", check.IsClean()},
                     {"dangling", dangling},
                     {"lacking", lacking},
                     {"emptyClasses", check.emptyClasses}});
}

}  // namespace

int RunCheckCommand(const wxCmdLineParser& line)
{
    const ArgumentSave opened(line);
    if (!opened.file)
        return ExitRefused;
    const SaveCheck check = CheckSave(*opened.file->GetObjDataList());
    PrintOut(opened.options.json ? CheckJson(check) : CheckText(check));
    return check.IsClean() ? ExitOk : ExitMissing;
}
