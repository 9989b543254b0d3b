/*
 * Judges what becomes of a saved game when the game loads it, and words the findings for the user.
 * CheckSave gathers the findings into the lists of a SaveCheck; no verdict is stored there, so
 * Verdict works it out from the findings at each call, and Heading and Sections build on it. The
 * Describe functions turn a single finding into one line without a full stop.
 */
#include "format/SaveCheck.h"

#include "format/ObjDataListBlock.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectClass.h"

const char* LoadVerdictName(LoadVerdict verdict)
{
    switch (verdict) {
    case LoadVerdict::Refused: return "refused";
    case LoadVerdict::Crashes: return "crashes";
    case LoadVerdict::Loads: break;
    }
    return "loads";
}

wxString DescribeDangling(const DanglingReference& dangling)
{
    // The map counts as one thing, so its count is left out and the verb stays singular whatever
    // the count is.
    const bool map = dangling.source == UseKind::Map;
    const wxString who = map ? wxString("the map")
                             : GroupedNumber(dangling.count) + " " + UseKindNoun(dangling.source, dangling.count);
    // Slot ids start at 0: in a class with 8 slots, id 7 may be a slot without an object, while id
    // 8 is already past the last.
    const wxString where = dangling.id < ObjectClassCapacity(dangling.objectClass)
                               ? wxString("a slot without an object")
                               : wxString::Format("past the last of their %d slots",
                                                  ObjectClassCapacity(dangling.objectClass));
    return wxString::Format("%s %s %s %d, %s", who, map || dangling.count == 1 ? "refers to" : "refer to",
                            ObjectClassName(dangling.objectClass), dangling.id, where);
}

wxString DescribeLacked(const LackedObject& lacked)
{
    wxString line = wxString::Format("%s (%s) is missing with this game directory, and the save does not bring it",
                                     lacked.object->GetName(), ObjectClassName(lacked.object->GetObjectClass()));
    // The line already says that the object is missing, so the reason's first clause is dropped:
    // "A; B" adds "; B", and a reason without "; " adds nothing.
    const wxString::size_type skipped = lacked.reason.find("; ");
    if (skipped != wxString::npos)
        line << lacked.reason.Mid(skipped);
    line << (lacked.use.Any() ? "; in use: " + lacked.use.Describe() : wxString("; not in use"));
    return line;
}

std::vector<LackedObject> FindLackedObjects(const ObjDataListBlock& table)
{
    std::vector<LackedObject> lacked;
    for (int objectClass = 0; objectClass < ObjectClassCount; ++objectClass) {
        const wxArrayString& selected = table.GetSelected(objectClass);
        for (size_t i = 0; i < selected.size(); ++i) {
            const ObjDataFile* entry = table.EntryOf(objectClass, selected[i]);
            // Index finds the first match, so a name selected at 0 and again at 3 is reported at 0
            // and skipped at 3.
            if (!entry || !table.IsLackedEntry(*entry) || selected.Index(selected[i]) != int(i))
                continue;
            lacked.push_back({entry, table.GetUse(*entry), table.GetLackReason(*entry)});
        }
    }
    return lacked;
}

LoadVerdict SaveCheck::Verdict() const
{
    // The gravest finding wins: a wrong checksum together with a dangling reference gives Refused.
    // The lacking list has no say, since such gaps do not stop the load.
    if (notSavedGame || !checksumProblem.empty() || !lacked.empty())
        return LoadVerdict::Refused;
    if (!dangling.empty() || !emptyClasses.empty())
        return LoadVerdict::Crashes;
    return LoadVerdict::Loads;
}

std::vector<wxString> SaveCheck::RefusalLines() const
{
    std::vector<wxString> lines;
    if (notSavedGame)
        lines.push_back("it is not a saved game");
    if (!checksumProblem.empty())
        lines.push_back(checksumProblem);
    for (const LackedObject& object : lacked)
        lines.push_back(DescribeLacked(object));
    return lines;
}

// Lists the crashes whatever the verdict is; Sections relies on this for a refused save.
std::vector<wxString> SaveCheck::CrashLines() const
{
    std::vector<wxString> lines;
    for (const DanglingReference& reference : dangling)
        lines.push_back(DescribeDangling(reference));
    for (const wxString& needed : emptyClasses)
        lines.push_back("the game needs one " + needed + ", and the save carries none");
    return lines;
}

std::vector<wxString> SaveCheck::GapLines() const
{
    std::vector<wxString> lines;
    for (const LackingObject& object : lacking)
        lines.push_back(DescribeLacking(object));
    return lines;
}

wxString SaveCheck::Heading() const
{
    switch (Verdict()) {
    case LoadVerdict::Refused: return "The game will not load this save:";
    case LoadVerdict::Crashes: return "The game will load this save, but crash:";
    case LoadVerdict::Loads: break;
    }
    return "The game can load this save.";
}

wxString SaveCheck::GapHeading() const
{
    return wxString::Format("%zu %s objects they require; the game leaves those references empty:", lacking.size(),
                            lacking.size() == 1 ? "object lacks" : "objects lack");
}

std::vector<SaveCheck::Section> SaveCheck::Sections() const
{
    const LoadVerdict verdict = Verdict();
    // The first section is there for any verdict; for Loads it is a heading without lines.
    std::vector<Section> sections{{Heading(), verdict == LoadVerdict::Refused   ? RefusalLines()
                                              : verdict == LoadVerdict::Crashes ? CrashLines()
                                                                                : std::vector<wxString>()}};
    // Under Crashes these lines already stand in the first section. A wrong checksum, one dangling
    // reference and two lacking objects give three sections, of one, one and two lines.
    if (verdict == LoadVerdict::Refused && !CrashLines().empty())
        sections.push_back({"It would also crash:", CrashLines()});
    if (!lacking.empty())
        sections.push_back({GapHeading(), GapLines()});
    return sections;
}

SaveCheck CheckSave(const SaveGameFile& file, bool withGameDirectory)
{
    SaveCheck check;
    check.withGameDirectory = withGameDirectory;
    if (!file.IsOk()) {
        check.notSavedGame = file.IsNotSavedGame();
        return check;
    }
    // Presence is tested first, because without a stored checksum its getter returns the initial
    // 0, which would read as a mismatch.
    if (!file.HasStoredChecksum())
        check.checksumProblem = "it ends without a checksum; saving writes one";
    else if (file.GetStoredChecksum() != file.GetComputedChecksum())
        check.checksumProblem = "its checksum does not match its contents; saving writes a correct one";
    // A file that failed to read has no table, so this must stay below the IsOk test.
    const ObjDataListBlock& table = *file.GetObjDataList();
    if (withGameDirectory) {
        check.lacked = FindLackedObjects(table);
        check.lacking = FindLackingObjects(table);
    }
    // These two come from the world and the table, so they are judged without a game directory
    // too.
    check.dangling = table.GetWorldUse().FindDangling(table);
    check.emptyClasses = table.FindEmptyNeededClasses();
    return check;
}

SaveCheck CheckNotSavedGame()
{
    SaveCheck check;
    check.notSavedGame = true;
    return check;
}
