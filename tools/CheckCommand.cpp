// kestrin-tool check: what in a saved game would break the game, for a player
// whose save crashes it (perhaps after an edit made elsewhere).
#include <vector>

#include "format/ObjDataListBlock.h"
#include "format/SaveCheck.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"
#include "objects/ObjectClass.h"
#include "tools/Commands.h"
#include "tools/TerminalProgress.h"

namespace {

const char* const Usage = "usage: kestrin-tool check SAVE.SV5 [--game GAMEDIR] [--json]";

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
    wxString out;
    out << "{\"clean\": " << (check.IsClean() ? "true" : "false") << ",\n  \"dangling\": [";
    for (size_t i = 0; i < check.dangling.size(); ++i) {
        const DanglingReference& d = check.dangling[i];
        out << (i ? ", " : "")
            << wxString::Format("{\"class\": %d, \"className\": %s, \"id\": %d, \"source\": %s, \"count\": %llu}",
                                d.objectClass, JsonString(ObjectClassName(d.objectClass)), d.id,
                                JsonString(UseKindNoun(d.source, 2)), static_cast<unsigned long long>(d.count));
    }
    out << "],\n  \"lacking\": [";
    for (size_t i = 0; i < check.lacking.size(); ++i) {
        const LackingObject& lacking = check.lacking[i];
        out << (i ? ", " : "") << "{\"name\": " << JsonString(lacking.object->GetName()) << ", \"missing\": [";
        for (size_t k = 0; k < lacking.missing.size(); ++k)
            out << (k ? ", " : "") << JsonString(lacking.missing[k].reference.name);
        out << "]}";
    }
    out << "],\n  \"emptyClasses\": [";
    for (size_t i = 0; i < check.emptyClasses.size(); ++i)
        out << (i ? ", " : "") << JsonString(check.emptyClasses[i]);
    return out + "]}\n";
}

}  // namespace

int RunCheckCommand(const wxArrayString& args)
{
    SaveArguments options;
    if (!ParseSaveArguments(args, options)) {
        PrintError(Usage);
        return ExitUsage;
    }
    InstallTerminalProgress();
    ObjectCatalogue catalogue;
    if (!options.gameDir.empty() && !ReadGameCatalogue(options.gameDir, catalogue))
        return ExitRefused;
    const SaveGameFile file(options.save, catalogue);
    if (!file.IsOk())
        return ExitRefused;
    const SaveCheck check = CheckSave(*file.GetObjDataList(), catalogue);
    PrintOut(options.json ? CheckJson(check) : CheckText(check));
    return check.IsClean() ? ExitOk : ExitMissing;
}
