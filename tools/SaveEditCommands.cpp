// Commands over a saved game's object table and companies: the same core calls
// the editor's pages make, so what the tool does the editor does.
#include <algorithm>
#include <vector>

#include <wx/cmdline.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "format/GameDataBlock.h"
#include "format/ObjDataListBlock.h"
#include "format/PackedObjects.h"
#include "format/SaveGameFile.h"
#include "format/SelectionImport.h"
#include "format/SelectionList.h"
#include "objects/ObjectCatalogue.h"
#include "objects/ObjectClass.h"
#include "format/RequiredObjects.h"
#include "tools/Commands.h"
#include "tools/Json.h"

namespace {

wxString ClassText(int objectClass)
{
    return IsObjectClass(objectClass) ? ObjectClassName(objectClass) : wxString("(no class)");
}

// Given the game directory, whether the game would not find the slot's object.
bool IsMissing(const ObjDataListBlock& table, size_t slot, bool withCatalogue)
{
    return withCatalogue && table.IsSlotLacked(slot);
}

// Whether the slot's object is one the save brings packed, which the game
// installs, and the directory lacks.
bool IsPacked(const ObjDataListBlock& table, size_t slot)
{
    const ObjDataFile* entry = table.EntryOf(table.GetSlotClass(slot), table.GetSlotName(slot));
    return entry && table.IsPackedEntry(*entry);
}

wxString ObjectsText(const ObjDataListBlock& table, bool withCatalogue)
{
    wxString out;
    for (size_t slot = 0; slot < table.GetSlotCount(); ++slot) {
        if (table.GetSlotName(slot).empty())
            continue;
        const int objectClass = table.GetSlotClass(slot);
        const wxString mark = IsMissing(table, slot, withCatalogue) ? "  (" + wxString(NotInGameDirectoryText) + ")"
                              : IsPacked(table, slot)              ? "  (" + wxString(InTheSavedGameText) + ")"
                                                                   : wxString();
        out << wxString::Format("%4zu  %2d %-16s %s%s\n", slot, objectClass, ClassText(objectClass),
                                Printable(table.GetSlotName(slot)), mark);
    }
    return out;
}

// What keeps the slot's object in the saved game: the world's use of the
// slot, the carried objects that require it, and the classes the game needs.
void AddLockJson(const ObjDataListBlock& table, size_t slot, Json& out)
{
    const ObjectUse& use = table.GetWorldUse().ForSlot(slot);
    out["use"] = {{"tiles", use.Tiles()},
                  {"vehicles", use.Of(UseKind::VehicleBodies)},
                  {"industries", use.Of(UseKind::Industries)},
                  {"companies", use.Of(UseKind::Companies)},
                  {"map", use.Of(UseKind::Map)}};
    const ObjDataFile* entry = table.EntryOf(table.GetSlotClass(slot), table.GetSlotName(slot));
    wxArrayString needers;
    if (entry)
        for (const ObjDataFile* needer : table.GetNeededBy(*entry))
            needers.Add(needer->GetName());
    needers.Sort();
    out["neededBy"] = needers;
    out["lastOfClass"] = entry && table.IsLastOfNeededClass(*entry);
    out["locked"] = !table.GetSlotLock(slot).empty();
}

wxString ObjectsJson(const ObjDataListBlock& table, bool withCatalogue)
{
    Json out = Json::array();
    for (size_t slot = 0; slot < table.GetSlotCount(); ++slot) {
        if (table.GetSlotName(slot).empty())
            continue;
        Json entry = {{"slot", slot},
                      {"class", table.GetSlotClass(slot)},
                      {"className", ClassText(table.GetSlotClass(slot))},
                      {"name", table.GetSlotName(slot)}};
        if (withCatalogue) {
            entry["missing"] = IsMissing(table, slot, true);
            entry["packed"] = IsPacked(table, slot);
        }
        AddLockJson(table, slot, entry);
        out.push_back(entry);
    }
    return JsonText(out);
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
    Json out = Json::array();
    for (size_t i = 0; i < state.GetCompanies().size(); ++i) {
        const CompanyRecord& company = state.GetCompany(i);
        out.push_back({{"index", i}, {"name", company.GetName()}, {"vehicles", company.GetVehicles()}});
    }
    return JsonText(out);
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
    // The selection to take in: another saved game's, or a list's.
    wxString selectFrom;
    wxString selectList;
    bool match = false;
    bool strict = false;
    std::vector<Change> changes;
    bool addRequired = false;
    SaveGameFile::Packing packing = SaveGameFile::Packing::Keep;
};

// The changes in the order given; false for a company that is none.
bool ReadEditArguments(const wxCmdLineParser& line, EditArguments& edit)
{
    edit.save = line.GetParam(0);
    line.Found(OptionName::Game, &edit.gameDir);
    line.Found(OptionName::Output, &edit.output);
    edit.addRequired = line.Found(OptionName::AddRequired);
    line.Found(OptionName::SelectFrom, &edit.selectFrom);
    line.Found(OptionName::SelectList, &edit.selectList);
    edit.match = line.Found(OptionName::Match);
    edit.strict = line.Found(OptionName::Strict);
    const bool importing = !edit.selectFrom.empty() || !edit.selectList.empty();
    if ((!edit.selectFrom.empty() && !edit.selectList.empty()) || ((edit.match || edit.strict) && !importing))
        return false;
    const bool pack = line.Found(OptionName::Pack), unpack = line.Found(OptionName::Unpack);
    if (pack && unpack)
        return false;
    edit.packing = pack ? SaveGameFile::Packing::Pack : unpack ? SaveGameFile::Packing::Unpack : edit.packing;
    for (const wxCmdLineArg& argument : line.GetArguments()) {
        if (argument.GetKind() != wxCMD_LINE_OPTION)
            continue;
        const wxString option = argument.GetLongName();
        if (option == OptionName::Select || option == OptionName::Deselect) {
            edit.changes.push_back(
                {option == OptionName::Select ? Change::Select : Change::Deselect, argument.GetStrVal()});
        } else if (option == OptionName::Allow || option == OptionName::Deny) {
            const wxString& value = argument.GetStrVal();
            Change change{option == OptionName::Allow ? Change::Allow : Change::Deny, value.AfterFirst(':')};
            if (!value.BeforeFirst(':').ToLong(&change.company) || change.company < 0
                || change.company >= long(GameState::CompanyCount) || change.name.empty())
                return false;
            edit.changes.push_back(change);
        }
    }
    return true;
}

// A name that stands in more than one slot of its class loses only its
// first, as a tick taken away on the page does; the user hears which.
void NoteSlotsOf(const ObjDataListBlock& table, const ObjDataFile& entry)
{
    const int objectClass = entry.GetObjectClass();
    std::vector<size_t> slots;
    for (size_t slot : table.GetClassSlots(objectClass))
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

// An object the save brings packed or carries without the directory having
// it, which the page lists after the directory's objects.
const ObjDataFile* FindBroughtOrLacked(const ObjDataListBlock& table, const wxString& name)
{
    for (int objectClass = 0; objectClass < ObjectClassCount; ++objectClass)
        for (const ObjDataFile* entry : table.GetLackedEntries(objectClass))
            if (EqualsNoCase(entry->GetName(), name))
                return entry;
    return nullptr;
}

// One change as the step of an edit the editor's pages make; an empty
// string when it names what it can, else why not.
wxString StepOf(const Change& change, const ObjectCatalogue& catalogue, const ObjDataListBlock& table, EditStep& step)
{
    if (change.kind == Change::Allow || change.kind == Change::Deny) {
        step = {change.kind == Change::Allow ? EditStep::Allow : EditStep::Deny, nullptr, size_t(change.company),
                change.name};
        return wxString();
    }
    const ObjDataFile* entry = catalogue.FindObjectNoCase(change.name);
    if (!entry)
        entry = FindBroughtOrLacked(table, change.name);
    if (!entry)
        return wxString::Format("there is no object %s in the game directory", change.name);
    if (change.kind == Change::Deselect)
        NoteSlotsOf(table, *entry);
    step = change.kind == Change::Select ? EditStep::TickOf(*entry) : EditStep::UntickOf(*entry);
    return wxString();
}

// An edit refused is saved nowhere; the user hears why.
void PrintRefusal(const wxString& save, const wxString& reason)
{
    PrintError(wxString::Format("%s: %s; nothing was saved.", wxFileName(save).GetFullName(), reason));
}

// The objects to take in: those another saved game carries, read against
// the same game directory and never written, or those a list names. False
// when neither can be read; the one line is said. Lines of a list that name
// no object go into unread.
bool ReadWanted(const EditArguments& edit, const ObjectCatalogue& catalogue, Selection& wanted,
                std::vector<wxString>& unread)
{
    if (!edit.selectFrom.empty()) {
        const SaveGameFile other(edit.selectFrom, catalogue);  // a refusal is logged as one line on stderr
        if (!other.IsOk())
            return false;
        wanted = SelectionOf(*other.GetObjDataList());
        return true;
    }
    SelectionListRead read = ReadSelectionList(edit.selectList);
    if (!read.problem.empty()) {
        PrintError(Printable(read.problem));
        return false;
    }
    for (const ListLineProblem& problem : read.lineProblems)
        unread.push_back(DescribeLineProblem(edit.selectList, problem));
    wanted = std::move(read.items);
    return true;
}

void PrintImport(const ImportOutcome& outcome)
{
    for (const wxString& line : DescribeImport(outcome))
        PrintOut(Printable(line) + "\n");
}

// What an import leaves undone, one line each: "not added: NAME (Class):
// reason", "kept: NAME (Class): reason".
std::vector<wxString> UndoneLines(const ImportOutcome& outcome)
{
    std::vector<wxString> lines;
    for (const ClassImport& c : outcome.classes) {
        for (const ImportedObject& object : c.cannot)
            lines.push_back(
                wxString::Format("not added: %s (%s): %s", object.name, ObjectClassName(c.objectClass), object.reason));
        for (const ImportedObject& object : c.kept)
            lines.push_back(
                wxString::Format("kept: %s (%s): %s", object.name, ObjectClassName(c.objectClass), object.reason));
    }
    return lines;
}

// "2 objects cannot be added, 1 carried object would stay, 1 line of the
// list names no object".
wxString StrictRefusal(const ImportOutcome& planned, size_t unread)
{
    wxString text;
    const auto add = [&text](size_t count, const char* one, const char* many, const char* rest) {
        if (count > 0)
            text << (text.empty() ? "" : ", ") << count << " " << (count == 1 ? one : many) << " " << rest;
    };
    add(planned.Cannot(), "object", "objects", "cannot be added");
    add(planned.Kept(), "carried object", "carried objects", "would stay");
    add(unread, "line of the list names", "lines of the list name", "no object");
    return text;
}

// Takes the wanted selection into the saved game, printing the report. With
// --strict, anything it cannot do refuses the whole edit. undone receives
// what it left undone, to be listed once the file is saved.
int Import(const EditArguments& edit, const ObjectCatalogue& catalogue, SaveGameFile& file,
           std::vector<wxString>& undone)
{
    const wxString written = edit.output.empty() ? edit.save : edit.output;
    if (!edit.selectFrom.empty() && SameFile(edit.selectFrom, written)) {
        PrintRefusal(edit.save,
                     wxString::Format("%s is only read, never written", wxFileName(edit.selectFrom).GetFullName()));
        return ExitRefused;
    }
    Selection wanted;
    std::vector<wxString> unread;
    if (!ReadWanted(edit, catalogue, wanted, unread))
        return ExitRefused;
    SelectionImport import(file, std::move(wanted), edit.match ? ImportMode::Match : ImportMode::Add);
    const ImportOutcome& planned = import.GetOutcome();
    if (edit.strict && (planned.HasRefusals() || !unread.empty())) {
        PrintImport(planned);
        for (const wxString& line : unread)
            PrintError(Printable(line));
        PrintRefusal(edit.save, "--strict: " + StrictRefusal(planned, unread.size()));
        return ExitRefused;
    }
    PrintImport(import.Apply());
    undone = unread;
    for (const wxString& line : UndoneLines(import.GetOutcome()))
        undone.push_back(line);
    return ExitOk;
}

// Reads the saved game named by the arguments, after the game directory's
// catalogue when one is given, and prints what listing makes of it.
int RunListing(const wxCmdLineParser& line, wxString (*listing)(const SaveGameFile&, const SaveArguments&))
{
    const ArgumentSave opened(line);
    if (!opened.file)
        return ExitRefused;
    PrintOut(listing(*opened.file, opened.options));
    return ExitOk;
}

}  // namespace

int RunObjectsCommand(const wxCmdLineParser& line)
{
    if (line.Found(OptionName::List)) {
        if (line.Found(OptionName::AsJson))
            return ExitUsage;
        return RunListing(line, [](const SaveGameFile& file, const SaveArguments&) {
            return wxString::FromUTF8(FormatSelectionList(SelectionOf(*file.GetObjDataList())));
        });
    }
    return RunListing(line, [](const SaveGameFile& file, const SaveArguments& options) {
        const bool withCatalogue = !options.gameDir.empty();
        return options.json ? ObjectsJson(*file.GetObjDataList(), withCatalogue)
                            : ObjectsText(*file.GetObjDataList(), withCatalogue);
    });
}

int RunInstallCommand(const wxCmdLineParser& line)
{
    const ArgumentSave opened(line);
    if (!opened.file)
        return ExitRefused;
    const InstallOutcome outcome =
        InstallPackedObjects(*opened.file->GetObjDataList(), ObjDataPath(opened.options.gameDir));
    for (const wxString& path : outcome.written)
        PrintOut("installed " + Printable(path) + "\n");
    if (outcome.problem.empty())
        return ExitOk;
    PrintError("cannot install " + Printable(outcome.problem));
    return ExitRefused;
}

int RunCompaniesCommand(const wxCmdLineParser& line)
{
    return RunListing(line, [](const SaveGameFile& file, const SaveArguments& options) {
        return options.json ? CompaniesJson(*file.GetGameData()) : CompaniesText(*file.GetGameData());
    });
}

int RunEditCommand(const wxCmdLineParser& line)
{
    EditArguments edit;
    if (!ReadEditArguments(line, edit))
        return ExitUsage;
    const wxString& save = edit.save;
    ObjectCatalogue catalogue;
    const std::unique_ptr<SaveGameFile> opened = OpenSave(save, edit.gameDir, catalogue);
    if (!opened)
        return ExitRefused;
    SaveGameFile& file = *opened;
    std::vector<wxString> undone;
    if (!edit.selectFrom.empty() || !edit.selectList.empty()) {
        const int imported = Import(edit, catalogue, file, undone);
        if (imported != ExitOk)
            return imported;
    }
    std::vector<EditStep> steps;
    for (const Change& change : edit.changes) {
        EditStep step{EditStep::Tick, nullptr, 0, wxString()};
        const wxString problem = StepOf(change, catalogue, *file.GetObjDataList(), step);
        if (!problem.empty()) {
            PrintRefusal(save, problem);
            return ExitRefused;
        }
        steps.push_back(step);
    }
    // Judged as one edit: a vehicle and its track may go together.
    const EditOutcome outcome = file.Edit(steps);
    if (!outcome.kept.empty()) {
        PrintRefusal(save, "the saved game needs what this edit takes away");
        for (const EditOutcome::Kept& kept : outcome.kept)
            PrintError("    " + DescribedName(*kept.object) + ": " + kept.lock);
        return ExitRefused;
    }
    if (!outcome.IsDone()) {
        PrintRefusal(save, outcome.refusal);
        return ExitRefused;
    }
    if (edit.addRequired) {
        const RequiredAddition addition = file.AddRequired();
        for (const ObjDataFile* added : addition.added)
            PrintOut(wxString::Format("added %s (%s)\n", added->GetName(), ObjectClassName(added->GetObjectClass())));
        for (const wxString& reason : addition.notAdded)
            wxLogWarning("%s; it was not added.", reason);
    }
    file.SetPacking(edit.packing);
    // --output saves as the editor's Save as does: SAVE.SV5 stays as it was.
    if (!file.Save(edit.output.empty() ? save : edit.output))
        return ExitRefused;
    for (const wxString& what : undone)
        wxLogWarning("%s", Printable(what));
    return ExitOk;
}
