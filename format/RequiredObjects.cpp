/*
 * Finds the required objects that a table's selection lacks, and selects objects together with
 * what they need. Selecting first walks the requirements into a plan, then counts the plan against
 * the free slots of each class, and only then passes it to the table in one call, so a refusal
 * while planning changes nothing. Problems travel as text, and an empty string means success.
 * Adding for a whole table makes a separate plan for each missing object, so one refusal does not
 * hold up the rest.
 */
#include "format/RequiredObjects.h"

#include <map>
#include <unordered_set>

#include "format/ObjDataListBlock.h"
#include "objects/ObjectCatalogue.h"

namespace {

using NameSet = std::unordered_set<wxString, NameHash>;

wxString NotInGameDirectory(const wxString& needer, const wxString& required)
{
    return wxString::Format("%s needs %s, which is %s", needer, required, NotInGameDirectoryText);
}

wxString JoinNames(const std::vector<wxString>& names)
{
    wxString joined;
    for (const wxString& name : names)
        joined << (joined.empty() ? "" : ", ") << name;
    return joined;
}

// The objects that selecting one takes, required ones first, each with the
// object that needs it (null for the one asked for).
struct SelectionPlan {
    std::vector<std::pair<const ObjDataFile*, const ObjDataFile*>> steps;
    // Separate from the steps because an object is marked on entry but becomes a step only after
    // its requirements; that is what ends a cycle.
    std::unordered_set<const ObjDataFile*> visited;
    wxString problem;
};

// Walks depth first and adds an object after its requirements: if A needs B and B needs C, the
// steps are C for B, B for A, then A for the needer passed in.
void PlanSelection(const ObjDataListBlock& table, const ObjDataFile& entry, const ObjDataFile* needer,
                   SelectionPlan& plan)
{
    if (!plan.problem.empty() || !plan.visited.insert(&entry).second)
        return;  // a cycle of requirements selects each object once
    for (const RequiredObject& required : entry.GetRequired()) {
        // A carried requirement is passed over whole; what it needs in turn is not looked at here.
        if (IsCarried(table, required))
            continue;
        // One requirement without an entry fails the whole plan. The steps gathered so far are
        // then left unused.
        if (!required.entry) {
            plan.problem = NotInGameDirectory(DescribedName(entry), required.reference.name);
            return;
        }
        PlanSelection(table, *required.entry, &entry, plan);
        if (!plan.problem.empty())
            return;
    }
    plan.steps.emplace_back(&entry, needer);
}

// The first planned object that finds no free slot in its class, and why.
wxString CheckRoom(ObjDataListBlock& table, const SelectionPlan& plan)
{
    // Planned objects per class so far. The table does not change during the check, so they must
    // be counted here: with room for 2, the third planned object of a class is refused.
    std::map<int, int> taken;
    for (const auto& [object, needer] : plan.steps) {
        const int objectClass = object->GetObjectClass();
        // Tested before the class number is used to ask for room or a class name.
        if (!IsObjectClass(objectClass))
            return wxString::Format("%s belongs to no object class", DescribedName(*object));
        const int wanted = ++taken[objectClass];
        if (wanted <= table.GetRoom(objectClass))
            continue;
        if (needer)
            return wxString::Format("%s needs %s, but the %s have no free slot left", DescribedName(*needer),
                                    DescribedName(*object), ObjectClassName(objectClass));
        if (wanted == 1)  // its own class is full: the words of a refused tick
            return ObjDataListBlock::NoRoomText(objectClass);
        // Reached by the object asked for, which is planned last, when its requirements used up
        // the room: with one free slot and a requirement of the same class, it is the second to
        // want it.
        return wxString::Format("%s and the objects it needs do not fit among the %s", DescribedName(*object),
                                ObjectClassName(objectClass));
    }
    return wxString();
}

wxString SelectPlanned(ObjDataListBlock& table, const ObjDataFile& entry, const ObjDataFile* needer,
                       std::vector<const ObjDataFile*>* added)
{
    // An object already selected counts as success and adds nothing, even if its own requirements
    // are missing.
    if (table.IsSelected(entry))
        return wxString();
    SelectionPlan plan;
    PlanSelection(table, entry, needer, plan);
    if (plan.problem.empty())
        plan.problem = CheckRoom(table, plan);
    if (!plan.problem.empty())
        return plan.problem;
    std::vector<const ObjDataFile*> planned;
    for (const auto& step : plan.steps)
        planned.push_back(step.first);
    const wxString problem = table.SelectObjects(planned);  // the room was checked; all or nothing regardless
    // The list is appended to, so a caller can gather several selections in it; a failed one
    // leaves it alone.
    if (problem.empty() && added)
        added->insert(added->end(), planned.begin(), planned.end());
    return problem;
}

}  // namespace

// A slot of an object the game directory lacks stands under its header name,
// upper-cased, so that is what a reference to it is looked for as.
bool IsCarried(const ObjDataListBlock& table, const RequiredObject& required)
{
    return table.IsSelectedInAnyClass(required.entry ? required.entry->GetName()
                                                     : UpperCase(required.reference.name));
}

std::vector<LackingObject> FindLackingObjects(const ObjDataListBlock& table)
{
    const ObjectCatalogue& catalogue = table.GetCatalogue();
    NameSet seen;
    std::vector<LackingObject> lacking;
    for (int c = 0; c < ObjectClassCount; ++c) {
        for (const wxString& name : table.GetSelected(c)) {
            // A name selected in several classes is looked at once.
            if (!seen.insert(name).second)
                continue;
            const ObjDataFile* object = catalogue.FindObject(name);
            // Requirements are known only from the catalogue's object, so a selected name without
            // one cannot be judged.
            if (!object)
                continue;
            LackingObject entry{object, {}};
            for (const RequiredObject& required : object->GetRequired()) {
                if (!IsCarried(table, required))
                    entry.missing.push_back(required);
            }
            if (!entry.missing.empty())
                lacking.push_back(std::move(entry));
        }
    }
    return lacking;
}

// With B in the catalogue and C not, the line reads "A needs B; ...: C". If none is there, the
// names come first and the reason follows in brackets.
wxString DescribeLacking(const LackingObject& lacking)
{
    std::vector<wxString> present, absent;
    for (const RequiredObject& missing : lacking.missing) {
        if (missing.entry)
            present.push_back(missing.entry->GetName());
        else
            absent.push_back(missing.reference.name);
    }
    wxString line = lacking.object->GetName() + " needs ";
    if (present.empty())
        return line + JoinNames(absent) + " (" + NotInGameDirectoryText + ")";
    line << JoinNames(present);
    if (!absent.empty())
        line << "; " << NotInGameDirectoryText << ": " << JoinNames(absent);
    return line;
}

wxString SelectWithRequired(ObjDataListBlock& table, const ObjDataFile& entry, std::vector<const ObjDataFile*>* added)
{
    // The null needer marks this object as the one asked for, which decides the wording when room
    // runs out.
    return SelectPlanned(table, entry, nullptr, added);
}

wxString RefusalSentence(const wxString& reason)
{
    // An empty reason stays empty, so it can still be told from a refusal.
    if (reason.empty() || reason.EndsWith(".") || reason.EndsWith("!"))
        return reason;
    return reason + ".";
}

RequiredAddition AddRequiredObjects(ObjDataListBlock& table)
{
    RequiredAddition addition;
    // The list is complete before the table starts to change. If two objects lack the same one,
    // the second attempt finds it selected and does not report it as added again.
    for (const LackingObject& lacking : FindLackingObjects(table)) {
        for (const RequiredObject& missing : lacking.missing) {
            if (!missing.entry) {
                addition.notAdded.push_back(NotInGameDirectory(DescribedName(*lacking.object), missing.reference.name));
                continue;
            }
            // This brings in the missing object's own requirements too, so the table is not
            // searched again.
            const wxString problem = SelectPlanned(table, *missing.entry, lacking.object, &addition.added);
            if (!problem.empty())
                addition.notAdded.push_back(problem);
        }
    }
    return addition;
}
