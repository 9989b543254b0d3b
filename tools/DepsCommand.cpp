// kestrin-tool deps: the carried objects that lack objects they require, as
// the editor asks about them before it saves.
#include <vector>

#include "format/ObjDataListBlock.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"
#include "objects/ObjectClass.h"
#include "objects/RequiredObjects.h"
#include "tools/Commands.h"
#include "tools/TerminalProgress.h"

namespace {

const char* const Usage = "usage: kestrin-tool deps SAVE.SV5 --game GAMEDIR [--json]";

wxString ClassText(int objectClass)
{
    return IsObjectClass(objectClass) ? wxString::Format("%d %s", objectClass, ObjectClassName(objectClass))
                                      : wxString("no class");
}

wxString WhereText(const RequiredObject& missing)
{
    if (!missing.entry)
        return "not in the game directory";
    if (missing.entry->GetName() == UpperCase(missing.reference.name))
        return "in the game directory";
    return "in the game directory as " + missing.entry->GetName();
}

wxString DepsText(const std::vector<LackingObject>& lacking)
{
    if (lacking.empty())
        return "Every object the saved game carries has the objects it requires.\n";
    wxString out;
    for (const LackingObject& object : lacking) {
        out << object.object->GetName() << " (" << ClassText(object.object->GetObjectClass()) << ") needs:\n";
        for (const RequiredObject& missing : object.missing)
            out << "    " << missing.reference.name << " (" << ClassText(missing.reference.objectClass)
                << "): " << WhereText(missing) << "\n";
    }
    return out;
}

wxString JsonClass(int objectClass)
{
    return wxString::Format("\"class\": %d, \"className\": %s", objectClass,
                            JsonString(IsObjectClass(objectClass) ? ObjectClassName(objectClass) : wxString()));
}

wxString DepsJson(const std::vector<LackingObject>& lacking)
{
    wxString out = "[";
    for (size_t i = 0; i < lacking.size(); ++i) {
        const LackingObject& object = lacking[i];
        out << (i ? ",\n" : "\n") << "  {\"name\": " << JsonString(object.object->GetName()) << ", "
            << JsonClass(object.object->GetObjectClass()) << ", \"missing\": [";
        for (size_t k = 0; k < object.missing.size(); ++k) {
            const RequiredObject& missing = object.missing[k];
            out << (k ? ", " : "") << "{\"reference\": " << JsonString(missing.reference.name) << ", "
                << JsonClass(missing.reference.objectClass)
                << ", \"inGameDirectory\": " << (missing.entry ? "true" : "false")
                << ", \"name\": " << (missing.entry ? JsonString(missing.entry->GetName()) : wxString("null"))
                << "}";
        }
        out << "]}";
    }
    return out + (lacking.empty() ? "]\n" : "\n]\n");
}

}  // namespace

int RunDepsCommand(const wxArrayString& args)
{
    SaveArguments options;
    if (!ParseSaveArguments(args, options) || options.gameDir.empty()) {
        PrintError(Usage);
        return ExitUsage;
    }
    InstallTerminalProgress();
    ObjectCatalogue catalogue;
    if (!ReadGameCatalogue(options.gameDir, catalogue))
        return ExitRefused;
    const SaveGameFile file(options.save, catalogue);
    if (!file.IsOk())
        return ExitRefused;
    const std::vector<LackingObject> lacking = FindLackingObjects(*file.GetObjDataList(), catalogue);
    PrintOut(options.json ? DepsJson(lacking) : DepsText(lacking));
    return lacking.empty() ? ExitOk : ExitMissing;
}
