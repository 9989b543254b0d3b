// Commands over a saved game's object table and companies: the same core calls
// the editor's pages make, so what the tool does the editor does.
#include <memory>

#include <wx/filename.h>

#include "format/GameDataBlock.h"
#include "format/ObjDataListBlock.h"
#include "format/Progress.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"
#include "objects/ObjectClass.h"
#include "tools/Commands.h"
#include "tools/TerminalProgress.h"

namespace {

bool ParseJsonFlag(const wxArrayString& args, const char* usage, bool& json)
{
    json = args.size() == 2 && args[1] == "--json";
    if (args.size() == 1 || json)
        return true;
    PrintError(wxString("usage: kestrin-tool ") + usage);
    return false;
}

wxString ClassText(int objectClass)
{
    return IsObjectClass(objectClass) ? ObjectClassName(objectClass) : wxString("(no class)");
}

wxString ObjectsText(const ObjDataListBlock& table)
{
    wxString out;
    for (size_t slot = 0; slot < table.GetSlotCount(); ++slot) {
        if (table.GetSlotName(slot).empty())
            continue;
        const int objectClass = table.GetSlotClass(slot);
        out << wxString::Format("%4zu  %2d %-16s %s\n", slot, objectClass, ClassText(objectClass),
                                table.GetSlotName(slot));
    }
    return out;
}

wxString ObjectsJson(const ObjDataListBlock& table)
{
    wxString out = "[\n";
    bool first = true;
    for (size_t slot = 0; slot < table.GetSlotCount(); ++slot) {
        if (table.GetSlotName(slot).empty())
            continue;
        out << (first ? "" : ",\n")
            << wxString::Format("  {\"slot\": %zu, \"class\": %d, \"className\": %s, \"name\": %s}", slot,
                                table.GetSlotClass(slot), JsonString(ClassText(table.GetSlotClass(slot))),
                                JsonString(table.GetSlotName(slot)));
        first = false;
    }
    return out + (first ? "]\n" : "\n]\n");
}

wxString CompaniesText(const GameDataBlock& state)
{
    wxString out;
    for (size_t i = 0; i < state.m_companies.size(); ++i) {
        const CompanyRecord& company = state.m_companies[i];
        out << wxString::Format("%2zu  %s\n", i, company.m_name.empty() ? wxString("(no name)") : company.m_name);
        for (const wxString& vehicle : company.m_vehicles)
            out << "      " << vehicle << "\n";
    }
    return out;
}

wxString CompaniesJson(const GameDataBlock& state)
{
    wxString out = "[\n";
    for (size_t i = 0; i < state.m_companies.size(); ++i) {
        const CompanyRecord& company = state.m_companies[i];
        out << wxString::Format("  {\"index\": %zu, \"name\": %s, \"vehicles\": [", i, JsonString(company.m_name));
        for (size_t v = 0; v < company.m_vehicles.size(); ++v)
            out << (v ? ", " : "") << JsonString(company.m_vehicles[v]);
        out << (i + 1 < state.m_companies.size() ? "]},\n" : "]}\n");
    }
    return out + "]\n";
}

// One change of an edit, as the user gave it.
struct Change {
    enum Kind { Select, Deselect, Allow, Deny } kind;
    wxString name;
    long company = -1;
};

bool ParseEditArguments(const wxArrayString& args, wxString& save, wxString& gameDir, wxString& output,
                        std::vector<Change>& changes)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const wxString& arg = args[i];
        if (!arg.StartsWith("--")) {
            if (!save.empty())
                return false;
            save = arg;
            continue;
        }
        if (i + 1 >= args.size())
            return false;
        const wxString value = args[++i];
        if (arg == "--game") {
            gameDir = value;
        } else if (arg == "--output") {
            output = value;
        } else if (arg == "--select" || arg == "--deselect") {
            changes.push_back({arg == "--select" ? Change::Select : Change::Deselect, value});
        } else if (arg == "--allow" || arg == "--deny") {
            Change change{arg == "--allow" ? Change::Allow : Change::Deny, value.AfterFirst(':')};
            if (!value.BeforeFirst(':').ToLong(&change.company) || change.company < 0
                || change.company >= long(GameState::CompanyCount) || change.name.empty())
                return false;
            changes.push_back(change);
        } else {
            return false;
        }
    }
    return !save.empty() && !gameDir.empty();
}

// How many objects of the class the object list shows ticked: the catalogue's
// objects of that class whose names stand in the selection.
size_t CheckedInClass(const ObjectCatalogue& catalogue, const wxArrayString& selected, int objectClass)
{
    size_t count = 0;
    for (size_t i = 0; i < catalogue.GetCount(); ++i) {
        const ObjDataFile& entry = catalogue.Get(i);
        if (entry.GetObjectClass() == objectClass && selected.Index(entry.GetName()) != wxNOT_FOUND)
            ++count;
    }
    return count;
}

// Applies one change; an empty string when it went through, else why not.
wxString Apply(const Change& change, const ObjectCatalogue& catalogue, SaveGameFile& file)
{
    ObjDataListBlock& table = *file.GetObjDataList();
    if (change.kind == Change::Select || change.kind == Change::Deselect) {
        const ObjDataFile* entry = catalogue.FindObjectNoCase(change.name);
        if (!entry)
            return wxString::Format("there is no object %s in the game directory", change.name);
        const int objectClass = entry->GetObjectClass();
        wxArrayString& selected = table.m_selected[size_t(objectClass)];
        const bool checked = selected.Index(entry->GetName()) != wxNOT_FOUND;
        if (change.kind == Change::Deselect) {
            if (checked)
                selected.Remove(entry->GetName());
            return wxString();
        }
        if (checked)
            return wxString();
        if (CheckedInClass(catalogue, selected, objectClass) >= size_t(ObjectClassCapacity(objectClass)))
            return wxString::Format("Too many items selected! The %s hold at most %d objects.",
                                    ObjectClassName(objectClass), ObjectClassCapacity(objectClass));
        selected.Add(entry->GetName());
        return wxString();
    }

    // A company's vehicles are chosen among the vehicles the saved game carries.
    const wxArrayString& vehicles = table.m_selected[VehicleClass];
    wxString name;
    for (const wxString& vehicle : vehicles)
        if (EqualsNoCase(vehicle, change.name)) {
            name = vehicle;
            break;
        }
    if (name.empty())
        return wxString::Format("%s is not among the vehicles selected in the saved game", change.name);
    wxArrayString& flagged = file.GetGameData()->m_companies[size_t(change.company)].m_vehicles;
    if (change.kind == Change::Allow) {
        if (flagged.Index(name) == wxNOT_FOUND)
            flagged.Add(name);
    } else {
        while (flagged.Index(name) != wxNOT_FOUND)
            flagged.Remove(name);
    }
    return wxString();
}

// Reads the saved game named by the first argument and prints what listing makes of it.
int RunListing(const wxArrayString& args, const char* usage, wxString (*listing)(const SaveGameFile&, bool json))
{
    bool json = false;
    if (!ParseJsonFlag(args, usage, json))
        return ExitUsage;
    InstallTerminalProgress();
    const SaveGameFile file(args[0]);  // a refusal is logged as one line on stderr
    if (!file.IsOk())
        return ExitRefused;
    PrintOut(listing(file, json));
    return ExitOk;
}

}  // namespace

int RunObjectsCommand(const wxArrayString& args)
{
    return RunListing(args, "objects SAVE.SV5 [--json]", [](const SaveGameFile& file, bool json) {
        return json ? ObjectsJson(*file.GetObjDataList()) : ObjectsText(*file.GetObjDataList());
    });
}

int RunCompaniesCommand(const wxArrayString& args)
{
    return RunListing(args, "companies SAVE.SV5 [--json]", [](const SaveGameFile& file, bool json) {
        return json ? CompaniesJson(*file.GetGameData()) : CompaniesText(*file.GetGameData());
    });
}

int RunEditCommand(const wxArrayString& args)
{
    wxString save, gameDir, output;
    std::vector<Change> changes;
    if (!ParseEditArguments(args, save, gameDir, output, changes)) {
        PrintError("usage: kestrin-tool edit SAVE.SV5 --game GAMEDIR [--select NAME]... [--deselect NAME]... "
                   "[--allow C:NAME]... [--deny C:NAME]... [--output FILE]   (C is a company, 0 to 14)");
        return ExitUsage;
    }
    InstallTerminalProgress();
    bool listed = false;
    const std::vector<wxString> paths = ListObjDataDirectory(gameDir, &listed);
    if (!listed) {
        PrintError(wxString::Format("%s: there is no ObjData directory to read", gameDir));
        return ExitRefused;
    }
    {
        std::unique_ptr<Progress> progress = StartProgress({"Reading object data files...", int(paths.size()), true});
        ExchangeObjectCatalogue(ReadObjectCatalogue(paths, *progress));
    }
    // The catalogue comes first: reading the object table matches its slots to it.
    SaveGameFile file(save);
    if (!file.IsOk())
        return ExitRefused;
    for (const Change& change : changes) {
        const wxString problem = Apply(change, GetObjectCatalogue(), file);
        if (!problem.empty()) {
            PrintError(wxString::Format("%s: %s; nothing was saved.", wxFileName(save).GetFullName(), problem));
            return ExitUsage;
        }
    }
    // --output saves as the editor's Save as does: SAVE.SV5 stays as it was.
    return file.Save(output.empty() ? save : output) ? ExitOk : ExitRefused;
}
