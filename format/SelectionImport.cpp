/*
 * Turns a list of wanted objects into ticks and unticks on a saved game, and tells the result
 * class by class. SelectionImport runs the same steps twice: its constructor runs them inside a
 * trial edit group to learn the outcome, and Apply runs them inside a real one. ImportRun first
 * resolves each wanted item to an object, then, in match mode, takes out what is not wanted, ticks
 * the rest and tries the leftovers again. Its edits go through the SaveGameFile, while its
 * questions go to the object table, whose answers change as the edits are made. DescribeImport
 * words the finished outcome as lines of text.
 */
#include "format/SelectionImport.h"

#include <array>
#include <numeric>
#include <unordered_set>
#include <utility>

#include "format/ObjDataListBlock.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"
#include "format/RequiredObjects.h"

namespace {

using EntrySet = std::unordered_set<const ObjDataFile*>;

// The result points to the entry and to the one that caused the change, if there is one;
// AddObjectLines still reads the latter's name, so both objects must live as long as the outcome
// is used.
ImportedObject Imported(const ObjDataFile& entry, const ObjDataFile* by = nullptr, const wxString& reason = "")
{
    return {&entry, entry.GetName(), entry.GetDescription(), by, reason};
}

// For an item that led to no object at all, so both pointers are null and the text comes from the
// item itself.
ImportedObject Refused(const SelectionItem& item, const wxString& reason)
{
    const wxString name = item.fileName.empty() ? item.HeaderNameText() : item.fileName;
    return {nullptr, name, item.description, nullptr, reason};
}

// What the saved game can add for a wanted object: the game directory's
// object the game would take for its header, else one the save brings packed.
const ObjDataFile* FindAddable(const ObjDataListBlock& table, const ObjDataFile::Header& header)
{
    if (const ObjDataFile* installed = table.GetCatalogue().FindInstalled(header.data()))
        return installed;
    // A lacked entry counts only if the save brings it packed and its header matches; one that is
    // merely lacked is passed over.
    for (const ObjDataFile* entry : table.GetLackedEntries(HeaderClass(header.data())))
        if (table.IsPackedEntry(*entry) && HeadersMatch(header.data(), entry->GetHeader().data()))
            return entry;
    return nullptr;
}

// Another version in the game directory is named first; that the object was packed in its source
// save is told only when there is no such version.
wxString WhyNotAddable(const ObjDataListBlock& table, const SelectionItem& item)
{
    wxString reason = NotInGameDirectoryText;
    if (const ObjDataFile* other = table.GetCatalogue().FindByHeaderName(item.objectClass, item.nameBytes.data()))
        reason << " (it has another version of it: " << other->GetName() << ")";
    else if (item.packed)
        reason << " (the saved game it comes from brings it packed)";
    return reason;
}

// One run of the import's steps over the table.
class ImportRun {
public:
    // The file must have an object table, as the pointer to it is followed unchecked.
    ImportRun(SaveGameFile& file, ImportMode mode) : m_file(file), m_table(*file.GetObjDataList()), m_mode(mode)
    {
        for (int c = 0; c < ObjectClassCount; ++c)
            m_classes[size_t(c)].objectClass = c;
    }

    ImportOutcome Run(const Selection& wanted)
    {
        // All items are resolved before the first edit, so what counts as carried is judged on the
        // table as it stood at the start.
        for (const SelectionItem& item : wanted)
            Resolve(item);
        std::vector<const ObjDataFile*> pending;
        if (m_mode == ImportMode::Match) {
            pending = FindUnwanted();
            // A class of one slot loses its object to the tick of a wanted one.
            std::vector<const ObjDataFile*> first;
            // TakeOut empties the list it is given, so it gets a copy here; pending still names
            // every unwanted object for the second pass.
            for (const ObjDataFile* entry : pending)
                if (!m_oneSlotChoice[size_t(entry->GetObjectClass())])
                    first.push_back(entry);
            TakeOut(first);
        }
        for (const ObjDataFile* entry : m_toTick)
            Tick(*entry);
        if (m_mode == ImportMode::Match) {
            // The second pass reaches objects whose dependants went in the meantime, and the old
            // object of a one-slot class if the tick meant to replace it was refused. What is
            // still selected after it is reported as kept, with its lock as the reason.
            TakeOut(pending);
            for (const ObjDataFile* entry : pending)
                Class(*entry).kept.push_back(Imported(*entry, nullptr, m_table.GetLock(*entry)));
        }
        ImportOutcome outcome;
        // The results are moved out, so an ImportRun serves for one run only. Classes with nothing
        // but carried objects are included for the sake of the totals.
        for (ClassImport& imported : m_classes)
            if (imported.ChangesAnything() || imported.HasRefusals() || imported.alreadyCarried > 0)
                outcome.classes.push_back(std::move(imported));
        return outcome;
    }

private:
    ClassImport& Class(const ObjDataFile& entry) { return m_classes[size_t(entry.GetObjectClass())]; }

    // What a wanted object stands for: carried already, to be ticked, or nothing.
    void Resolve(const SelectionItem& item)
    {
        // The class indexes the arrays below, so an item with an unknown one is dropped without a
        // refusal.
        if (!IsObjectClass(item.objectClass))
            return;
        ClassImport& imported = m_classes[size_t(item.objectClass)];
        const ObjDataFile::Header header = item.MatchHeader();
        const ObjDataFile* carried = m_table.FindCarried(header.data());
        const ObjDataFile* entry = carried ? carried : FindAddable(m_table, header);
        if (!entry) {
            imported.cannot.push_back(Refused(item, WhyNotAddable(m_table, item)));
            return;
        }
        // Compared by entry and not by name, so two items that resolve to the same object count
        // once.
        if (!m_wanted.insert(entry).second)
            return;  // named twice
        // A reference into the array: the assignment below records the choice for the items that
        // follow and for Run.
        const ObjDataFile*& choice = m_oneSlotChoice[size_t(item.objectClass)];
        if (ObjectClassCapacity(item.objectClass) == 1) {
            if (choice) {
                // The first item named wins. The refused one is already in m_wanted, so
                // FindUnwanted does not list it even if the save carries it.
                imported.cannot.push_back(
                    Imported(*entry, nullptr,
                             wxString::Format("the %s hold one object, which %s takes",
                                              ObjectClassName(item.objectClass), choice->GetName())));
                return;
            }
            choice = entry;
        }
        if (carried)
            ++imported.alreadyCarried;
        else
            m_toTick.push_back(entry);
    }

    // Match mode: the carried objects that neither a wanted object is nor
    // one requires, in class and selection order.
    std::vector<const ObjDataFile*> FindUnwanted() const
    {
        // Starts from the wanted objects and grows by all they require. The insert further down
        // also marks what was listed, so an object selected under several slots appears once.
        EntrySet keep = m_wanted;
        for (const ObjDataFile* entry : m_wanted) {
            const std::vector<const ObjDataFile*>& required = m_table.GetRequiredClosure(*entry);
            keep.insert(required.begin(), required.end());
        }
        std::vector<const ObjDataFile*> unwanted;
        for (int c = 0; c < ObjectClassCount; ++c)
            for (const wxString& name : m_table.GetSelected(c)) {
                const ObjDataFile* entry = m_table.EntryOf(c, name);
                if (entry && keep.insert(entry).second)
                    unwanted.push_back(entry);
            }
        return unwanted;
    }

    // Unticks what it can of pending, again and again while that frees
    // more (an object goes once those requiring it have gone); what stays
    // selected is left in pending.
    void TakeOut(std::vector<const ObjDataFile*>& pending)
    {
        // Ends after a pass that frees nothing. If A requires B and pending is B, A, the first
        // pass is refused B but takes out A, the second takes out B, and the third finds an empty
        // list and stops.
        for (bool freed = true; freed;) {
            freed = false;
            std::vector<const ObjDataFile*> left;
            for (const ObjDataFile* entry : pending) {
                if (!m_table.IsSelected(*entry))
                    continue;  // replaced by a tick
                bool out = false;
                while (m_table.IsSelected(*entry) && m_file.Untick(*entry).IsDone())
                    out = true;  // once for each slot it stands in
                if (out)
                    Class(*entry).takenOut.push_back(Imported(*entry));
                if (m_table.IsSelected(*entry))
                    left.push_back(entry);
                freed = freed || out;
            }
            pending = std::move(left);
        }
    }

    void Tick(const ObjDataFile& entry)
    {
        if (m_table.IsSelected(entry))
            return;  // it came along with an object that requires it
        const EditOutcome result = m_file.Tick(entry);
        // A refused tick is reported with the file's own reason, and the run goes on with the next
        // object.
        if (!result.IsDone()) {
            Class(entry).cannot.push_back(Imported(entry, nullptr, result.refusal));
            return;
        }
        // Objects that came along are listed under their own class, which may differ from that of
        // the object requiring them.
        for (const ObjDataFile* added : result.added)
            if (added != &entry)
                Class(*added).required.push_back(Imported(*added, &entry));
        Class(entry).added.push_back(Imported(entry));
        if (result.replaced)
            Class(*result.replaced).takenOut.push_back(Imported(*result.replaced, &entry));
    }

    SaveGameFile& m_file;
    const ObjDataListBlock& m_table;
    ImportMode m_mode;
    std::array<ClassImport, ObjectClassCount> m_classes;
    EntrySet m_wanted;
    std::vector<const ObjDataFile*> m_toTick;
    // Null until a wanted object claims the slot, and always null for classes that hold more than
    // one.
    std::array<const ObjDataFile*, ObjectClassCount> m_oneSlotChoice{};
};

template <class Count> size_t Sum(const std::vector<ClassImport>& classes, Count count)
{
    // The start value is size_t(0) because accumulate sums in the type of its start; a plain 0
    // would sum in int.
    return std::accumulate(classes.begin(), classes.end(), size_t(0),
                           [&](size_t sum, const ClassImport& c) { return sum + count(c); });
}

// "add 3 (1 required), cannot add 1, take out 2, keep 1, 40 already carried".
wxString Counts(size_t added, size_t required, size_t cannot, size_t takenOut, size_t kept, size_t carried)
{
    wxString text;
    const auto add = [&text](const wxString& part) { text << (text.empty() ? "" : ", ") << part; };
    if (added > 0)
        add(required > 0 ? wxString::Format("add %zu (%zu required)", added, required)
                         : wxString::Format("add %zu", added));
    if (cannot > 0)
        add(wxString::Format("cannot add %zu", cannot));
    if (takenOut > 0)
        add(wxString::Format("take out %zu", takenOut));
    if (kept > 0)
        add(wxString::Format("keep %zu", kept));
    // Carried objects do not count as a change, so 40 of them alone give "nothing to change, 40
    // already carried".
    if (added + cannot + takenOut + kept == 0)
        add("nothing to change");
    if (carried > 0)
        add(wxString::Format("%zu already carried", carried));
    return text;
}

// "LOCO (Loco)", or the name alone when there is no other description.
wxString Named(const ImportedObject& object)
{
    if (object.description.empty() || object.description == object.name)
        return object.name;
    return object.name + " (" + object.description + ")";
}

void AddObjectLines(std::vector<wxString>& lines, const char* verb, const std::vector<ImportedObject>& objects,
                    const char* byWords = nullptr)
{
    for (const ImportedObject& object : objects) {
        // The verb is padded to nine characters, one more than "take out", so the names line up: "
        // add       LOCO (Loco)".
        wxString line = wxString::Format("  %-9s %s", verb, Named(object));
        if (byWords && object.by)
            line << ", " << byWords << " " << object.by->GetName();
        if (!object.reason.empty())
            line << ": " << object.reason;
        lines.push_back(line);
    }
}

}  // namespace

size_t ImportOutcome::Added() const
{
    // Objects that came along count as added too, so Required() is a part of this number and not
    // an extra to it.
    return Sum(classes, [](const ClassImport& c) { return c.added.size() + c.required.size(); });
}

size_t ImportOutcome::Required() const
{
    return Sum(classes, [](const ClassImport& c) { return c.required.size(); });
}

size_t ImportOutcome::Cannot() const
{
    return Sum(classes, [](const ClassImport& c) { return c.cannot.size(); });
}

size_t ImportOutcome::TakenOut() const
{
    return Sum(classes, [](const ClassImport& c) { return c.takenOut.size(); });
}

size_t ImportOutcome::Kept() const
{
    return Sum(classes, [](const ClassImport& c) { return c.kept.size(); });
}

size_t ImportOutcome::AlreadyCarried() const
{
    return Sum(classes, [](const ClassImport& c) { return c.alreadyCarried; });
}

bool ImportOutcome::ChangesAnything() const
{
    return Added() + TakenOut() > 0;
}

std::vector<wxString> DescribeImport(const ImportOutcome& outcome)
{
    std::vector<wxString> lines;
    for (const ClassImport& c : outcome.classes) {
        // A class skipped here still counts in the last line, so the carried total there can
        // exceed the sum of the lines above.
        if (!c.ChangesAnything() && !c.HasRefusals())
            continue;
        lines.push_back(ObjectClassName(c.objectClass) + ": "
                        + Counts(c.added.size() + c.required.size(), c.required.size(), c.cannot.size(),
                                 c.takenOut.size(), c.kept.size(), c.alreadyCarried));
        AddObjectLines(lines, "add", c.added);
        AddObjectLines(lines, "add", c.required, "required by");
        AddObjectLines(lines, "cannot", c.cannot);
        AddObjectLines(lines, "take out", c.takenOut, "replaced by");
        AddObjectLines(lines, "keep", c.kept);
    }
    lines.push_back("In all: "
                    + Counts(outcome.Added(), outcome.Required(), outcome.Cannot(), outcome.TakenOut(), outcome.Kept(),
                             outcome.AlreadyCarried()));
    return lines;
}

SelectionImport::SelectionImport(SaveGameFile& file, Selection wanted, ImportMode mode)
    : m_file(file), m_wanted(std::move(wanted)), m_mode(mode)
{
    // Worked out on the saved game, then taken back.
    const SaveGameFile::EditGroup trial(m_file, SaveGameFile::EditGroup::Kind::Trial);
    // The outcome is stored while the trial group is still open; the group ends with the
    // constructor's scope.
    m_outcome = Run();
}

// The ticks and unticks the page makes, told as one edit.
const ImportOutcome& SelectionImport::Apply()
{
    // The steps are run afresh, not replayed from the trial, so the outcome returned describes the
    // edits really made and replaces the earlier one.
    const SaveGameFile::EditGroup edit(m_file);
    m_outcome = Run();
    return m_outcome;
}

ImportOutcome SelectionImport::Run()
{
    // Each run needs a new ImportRun, since the old one's sets are filled and its results moved
    // away.
    return ImportRun(m_file, m_mode).Run(m_wanted);
}
