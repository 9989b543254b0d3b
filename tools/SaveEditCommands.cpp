// Commands over a saved game's object table and companies: the same core calls
// the editor's pages make, so what the tool does the editor does.
#include <algorithm>
#include <vector>

#include <wx/filename.h>
#include <wx/log.h>

#include "format/GameDataBlock.h"
#include "format/ObjDataListBlock.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"
#include "objects/ObjectClass.h"
#include "objects/RequiredObjects.h"
#include "tools/Commands.h"
#include "tools/TerminalProgress.h"

namespace {

wxString ClassText(int objectClass)
{
    return IsObjectClass(objectClass) ? ObjectClassName(objectClass) : wxString("(no class)");
}

// Given the game directory, whether the slot's object is one the directory lacks.
bool IsMissing(const ObjDataListBlock& table, size_t slot, bool withCatalogue)
{
    return withCatalogue && !table.GetCatalogue().FindObject(table.GetSlotName(slot));
}

wxString ObjectsText(const ObjDataListBlock& table, bool withCatalogue)
{
    wxString out;
    for (size_t slot = 0; slot < table.GetSlotCount(); ++slot) {
        if (table.GetSlotName(slot).empty())
            continue;
        const int objectClass = table.GetSlotClass(slot);
        out << wxString::Format("%4zu  %2d %-16s %s%s\n", slot, objectClass, ClassText(objectClass),
                                Printable(table.GetSlotName(slot)),
                                IsMissing(table, slot, withCatalogue) ? "  (not in the game directory)" : "");
    }
    return out;
}

// What keeps the slot's object in the saved game: the world's use of the
// slot, the carried objects that require it, and the classes the game needs.
wxString LockJson(const ObjDataListBlock& table, size_t slot)
{
    const ObjectUse& use = table.GetWorldUse().ForSlot(slot);
    wxString out = wxString::Format(
        ", \"use\": {\"tiles\": %llu, \"vehicles\": %llu, \"industries\": %llu, \"companies\": %llu, \"map\": %llu}",
        static_cast<unsigned long long>(use.Tiles()), static_cast<unsigned long long>(use.Of(UseKind::VehicleBodies)),
        static_cast<unsigned long long>(use.Of(UseKind::Industries)),
        static_cast<unsigned long long>(use.Of(UseKind::Companies)), static_cast<unsigned long long>(use.Of(UseKind::Map)));
    const ObjDataFile* entry = table.EntryOf(table.GetSlotClass(slot), table.GetSlotName(slot));
    wxArrayString needers;
    if (entry)
        for (const ObjDataFile* needer : table.GetNeededBy(*entry))
            needers.Add(needer->GetName());
    needers.Sort();
    out << ", \"neededBy\": [";
    for (size_t i = 0; i < needers.size(); ++i)
        out << (i ? ", " : "") << JsonString(needers[i]);
    out << "], \"lastOfClass\": " << (entry && table.IsLastOfNeededClass(*entry) ? "true" : "false")
        << ", \"locked\": " << (use.Any() || (entry && !table.GetLock(*entry).empty()) ? "true" : "false");
    return out;
}

wxString ObjectsJson(const ObjDataListBlock& table, bool withCatalogue)
{
    wxString out = "[\n";
    bool first = true;
    for (size_t slot = 0; slot < table.GetSlotCount(); ++slot) {
        if (table.GetSlotName(slot).empty())
            continue;
        out << (first ? "" : ",\n")
            << wxString::Format("  {\"slot\": %zu, \"class\": %d, \"className\": %s, \"name\": %s", slot,
                                table.GetSlotClass(slot), JsonString(ClassText(table.GetSlotClass(slot))),
                                JsonString(table.GetSlotName(slot)));
        if (withCatalogue)
            out << ", \"missing\": " << (IsMissing(table, slot, true) ? "true" : "false");
        out << LockJson(table, slot) << "}";
        first = false;
    }
    return out + (first ? "]\n" : "\n]\n");
}

wxString CompaniesText(const GameDataBlock& state)
{
    wxString out;
    for (size_t i = 0; i < state.GetCompanies().size(); ++i) {
        const CompanyRecord& company = state.GetCompany(i);
        out << wxString::Format("%2zu  %s\n", i,
                                company.GetName().empty() ? wxString("(no name)") : Printable(company.GetName()));
        for (const wxString& vehicle : company.GetVehicles())
            out << "      " << Printable(vehicle) << "\n";
    }
    return out;
}

wxString CompaniesJson(const GameDataBlock& state)
{
    wxString out = "[\n";
    for (size_t i = 0; i < state.GetCompanies().size(); ++i) {
        const CompanyRecord& company = state.GetCompany(i);
        out << wxString::Format("  {\"index\": %zu, \"name\": %s, \"vehicles\": [", i, JsonString(company.GetName()));
        for (size_t v = 0; v < company.GetVehicles().size(); ++v)
            out << (v ? ", " : "") << JsonString(company.GetVehicles()[v]);
        out << (i + 1 < state.GetCompanies().size() ? "]},\n" : "]}\n");
    }
    return out + "]\n";
}

// One change of an edit, as the user gave it.
struct Change {
    enum Kind { Select, Deselect, Allow, Deny } kind;
    wxString name;
    long company = -1;
};

struct EditArguments {
    wxString save;
    wxString gameDir;
    wxString output;
    std::vector<Change> changes;
    bool addRequired = false;
};

bool ParseEditArguments(const wxArrayString& args, EditArguments& edit)
{
    wxString& save = edit.save;
    wxString& gameDir = edit.gameDir;
    std::vector<Change>& changes = edit.changes;
    for (size_t i = 0; i < args.size(); ++i) {
        const wxString& arg = args[i];
        if (!arg.StartsWith("--")) {
            if (!save.empty())
                return false;
            save = arg;
            continue;
        }
        if (arg == "--add-required") {
            edit.addRequired = true;
            continue;
        }
        if (i + 1 >= args.size())
            return false;
        const wxString value = args[++i];
        if (arg == "--game") {
            gameDir = value;
        } else if (arg == "--output") {
            if (value.empty())
                return false;  // not a way to save in place
            edit.output = value;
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

// A name that stands in more than one slot of its class loses only its
// first, as a tick taken away on the page does; the user hears which.
void NoteSlotsOf(const ObjDataListBlock& table, const ObjDataFile& entry)
{
    const int objectClass = entry.GetObjectClass();
    std::vector<size_t> slots;
    const size_t end = std::min(size_t(ObjectClassFirstSlot(objectClass + 1)), table.GetSlotCount());
    for (size_t slot = size_t(ObjectClassFirstSlot(objectClass)); slot < end; ++slot)
        if (table.GetSlotName(slot) == entry.GetName())
            slots.push_back(slot);
    if (slots.size() < 2)
        return;
    wxString others;
    for (size_t i = 1; i < slots.size(); ++i)
        others << (i > 1 ? ", " : "") << slots[i];
    wxLogWarning("%s stands in %zu slots of the %s; --deselect removes the first, slot %zu, and slot%s %s keep%s it.",
                 entry.GetName(), slots.size(), ObjectClassName(objectClass), slots[0], slots.size() > 2 ? "s" : "",
                 others, slots.size() > 2 ? "" : "s");
}

// Applies one change through the same operations the editor's pages call;
// an empty string when it went through, else why not.
wxString Apply(const Change& change, const ObjectCatalogue& catalogue, SaveGameFile& file,
               std::vector<const ObjDataFile*>& removed)
{
    ObjDataListBlock& table = *file.GetObjDataList();
    if (change.kind == Change::Select || change.kind == Change::Deselect) {
        const ObjDataFile* entry = catalogue.FindObjectNoCase(change.name);
        if (!entry)
            return wxString::Format("there is no object %s in the game directory", change.name);
        if (change.kind == Change::Select)
            return TickObject(table, *entry);
        // Judged once the whole edit is made: a vehicle and its track may go together.
        NoteSlotsOf(table, *entry);
        if (table.RemoveUnjudged(*entry))
            removed.push_back(entry);
        return wxString();
    }

    CompanyRecord& company = file.GetGameData()->GetCompany(size_t(change.company));
    return company.SetVehicleAllowed(table, change.name, change.kind == Change::Allow);
}

// Reads the saved game named by the arguments, after the game directory's
// catalogue when one is given, and prints what listing makes of it.
int RunListing(const wxArrayString& args, const char* usage,
               wxString (*listing)(const SaveGameFile&, const SaveArguments&))
{
    SaveArguments options;
    if (!ParseSaveArguments(args, options)) {
        PrintError(wxString("usage: kestrin-tool ") + usage);
        return ExitUsage;
    }
    InstallTerminalProgress();
    ObjectCatalogue catalogue;
    if (!options.gameDir.empty() && !ReadGameCatalogue(options.gameDir, catalogue))
        return ExitRefused;
    const SaveGameFile file(options.save, catalogue);  // a refusal is logged as one line on stderr
    if (!file.IsOk())
        return ExitRefused;
    PrintOut(listing(file, options));
    return ExitOk;
}

}  // namespace

int RunObjectsCommand(const wxArrayString& args)
{
    return RunListing(args, "objects SAVE.SV5 [--game GAMEDIR] [--json]",
                      [](const SaveGameFile& file, const SaveArguments& options) {
                          const bool withCatalogue = !options.gameDir.empty();
                          return options.json ? ObjectsJson(*file.GetObjDataList(), withCatalogue)
                                              : ObjectsText(*file.GetObjDataList(), withCatalogue);
                      });
}

int RunCompaniesCommand(const wxArrayString& args)
{
    return RunListing(args, "companies SAVE.SV5 [--game GAMEDIR] [--json]",
                      [](const SaveGameFile& file, const SaveArguments& options) {
                          return options.json ? CompaniesJson(*file.GetGameData())
                                              : CompaniesText(*file.GetGameData());
                      });
}

int RunEditCommand(const wxArrayString& args)
{
    EditArguments edit;
    if (!ParseEditArguments(args, edit)) {
        PrintError("usage: kestrin-tool edit SAVE.SV5 --game GAMEDIR [--select NAME]... [--deselect NAME]... "
                   "[--allow C:NAME]... [--deny C:NAME]... [--add-required] [--output FILE]   (C is a company, 0 to 14)");
        return ExitUsage;
    }
    const wxString& save = edit.save;
    InstallTerminalProgress();
    ObjectCatalogue catalogue;
    if (!ReadGameCatalogue(edit.gameDir, catalogue))
        return ExitRefused;
    // The catalogue comes first: reading the object table matches its slots to it.
    SaveGameFile file(save, catalogue);
    if (!file.IsOk())
        return ExitRefused;
    std::vector<const ObjDataFile*> removed;
    for (const Change& change : edit.changes) {
        const wxString problem = Apply(change, catalogue, file, removed);
        if (!problem.empty()) {
            PrintError(wxString::Format("%s: %s; nothing was saved.", wxFileName(save).GetFullName(), problem));
            return ExitRefused;
        }
    }
    const std::vector<wxString> locked = file.GetObjDataList()->JudgeRemovals(removed);
    if (!locked.empty()) {
        PrintError(wxString::Format("%s: the saved game needs what this edit takes away; nothing was saved.",
                                    wxFileName(save).GetFullName()));
        for (const wxString& line : locked)
            PrintError("    " + line);
        return ExitRefused;
    }
    if (edit.addRequired) {
        const RequiredAddition addition = AddRequiredObjects(*file.GetObjDataList(), catalogue);
        for (const ObjDataFile* added : addition.added)
            PrintOut(wxString::Format("added %s (%s)\n", added->GetName(), ObjectClassName(added->GetObjectClass())));
        for (const wxString& reason : addition.notAdded)
            wxLogWarning("%s; it was not added.", reason);
    }
    // --output saves as the editor's Save as does: SAVE.SV5 stays as it was.
    return file.Save(edit.output.empty() ? save : edit.output) ? ExitOk : ExitRefused;
}
