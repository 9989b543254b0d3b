// kestrin-tool deps: the carried objects that lack objects they require, as
// the editor asks about them before it saves.
#include <vector>

#include <wx/cmdline.h>

#include "format/ObjDataListBlock.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"
#include "objects/ObjectClass.h"
#include "format/RequiredObjects.h"
#include "tools/Commands.h"
#include "tools/Json.h"

namespace {

// A number outside the known classes gives "no class" without the number, so ObjectClassName is
// asked only about numbers it has a name for.
wxString ClassText(int objectClass)
{
    return IsObjectClass(objectClass) ? wxString::Format("%d %s", objectClass, ObjectClassName(objectClass))
                                      : wxString("no class");
}

// No entry means the directory lacks the object. An entry whose name equals the upper-cased
// reference is there as asked for; one with another name is spelled out. Only the reference is
// upper-cased, so the test counts on GetName giving capitals.
wxString WhereText(const RequiredObject& missing)
{
    if (!missing.entry)
        return NotInGameDirectoryText;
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

// An object's "class" and "className", to stand after its name.
Json NamedObjectJson(const char* key, const wxString& name, int objectClass)
{
    // The members keep this order in the output, so the name comes first. A number that is no
    // class still gets a "className", as an empty string.
    return {{key, name},
            {"class", objectClass},
            {"className", IsObjectClass(objectClass) ? ObjectClassName(objectClass) : wxString()}};
}

wxString DepsJson(const std::vector<LackingObject>& lacking)
{
    Json out = Json::array();
    for (const LackingObject& object : lacking) {
        Json entry = NamedObjectJson("name", object.object->GetName(), object.object->GetObjectClass());
        // This refers into entry, so no member may be added to entry until the inner loop has
        // filled the array: ordered_json keeps its members in a vector, and growth would move
        // them.
        Json& missing = entry["missing"] = Json::array();
        for (const RequiredObject& required : object.missing) {
            Json item = NamedObjectJson("reference", required.reference.name, required.reference.objectClass);
            item["inGameDirectory"] = required.entry != nullptr;
            // Null when the directory has no such object. Otherwise it is the entry's own name,
            // which may differ from "reference".
            item["name"] = required.entry ? Json(required.entry->GetName()) : Json();
            missing.push_back(item);
        }
        out.push_back(entry);
    }
    return JsonText(out);
}

}  // namespace

int RunDepsCommand(const wxCmdLineParser& line)
{
    const ArgumentSave opened(line);
    if (!opened.file)
        return ExitRefused;
    const std::vector<LackingObject> lacking = FindLackingObjects(*opened.file->GetObjDataList());
    PrintOut(opened.options.json ? DepsJson(lacking) : DepsText(lacking));
    // Lacking objects are a result, not a failure, so they have an exit code apart from
    // ExitRefused.
    return lacking.empty() ? ExitOk : ExitMissing;
}
