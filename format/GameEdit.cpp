// The edits of a saved game: every click of the pages and every change of
// "kestrin-tool edit" comes here, so each rule of an edit and the note that
// the file changed live in one place.
#include <algorithm>
#include <unordered_set>

#include "format/GameDataBlock.h"
#include "format/ObjDataListBlock.h"
#include "format/RequiredObjects.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"
#include "objects/ObjectClass.h"

namespace {

// The object a tick in a class of one slot would replace: the one there.
const ObjDataFile* ReplacedByTick(const ObjDataListBlock& table, const ObjDataFile& entry)
{
    const int objectClass = entry.GetObjectClass();
    if (ObjectClassCapacity(objectClass) != 1 || table.IsSelected(entry) || table.GetSelected(objectClass).empty())
        return nullptr;
    return table.EntryOf(objectClass, table.GetSelected(objectClass)[0]);
}

// As the game's own selection does, a tick brings the objects it requires
// and the saved game lacks, or nothing at all. In a class of one slot the
// object takes the place of the one there, unless the world uses that one
// or another carried object requires it.
void Tick(ObjDataListBlock& table, const ObjDataFile& entry, EditOutcome& outcome)
{
    const ObjDataFile* current = ReplacedByTick(table, entry);
    if (!current) {
        outcome.refusal = SelectWithRequired(table, entry, &outcome.added);
        return;
    }
    // Being the last of its class does not keep it: the new one takes its place.
    const wxString lock = table.GetReplaceLock(*current);
    if (!lock.empty()) {
        outcome.refusal = wxString::Format("%s cannot take the place of %s: %s", DescribedName(entry),
                                           DescribedName(*current), lock);
        return;
    }
    table.RemoveUnjudged(*current);
    outcome.refusal = SelectWithRequired(table, entry, &outcome.added);
    if (!outcome.IsDone())
        table.SelectObject(*current);  // its slot is free again
    else
        outcome.replaced = current;
}

wxString CannotTakeOut(const EditOutcome::Kept& kept)
{
    return wxString::Format("%s cannot be taken out of the saved game: %s", DescribedName(*kept.object), kept.lock);
}

}  // namespace

struct SaveGameFile::EditGroup::Before {
    ObjDataListBlock::SelectionState selection;
    std::vector<CompanyRecord> companies;
};

SaveGameFile::EditGroup::EditGroup(SaveGameFile& file, Kind kind)
    : m_file(file), m_kind(kind), m_changedBefore(file.m_changedInGroup), m_before(std::make_unique<Before>())
{
    if (file.m_objDataList)
        m_before->selection = file.m_objDataList->GetSelectionState();
    if (file.m_gameData)
        m_before->companies = file.m_gameData->GetCompanies();
    ++file.m_openGroups;
}

SaveGameFile::EditGroup::~EditGroup()
{
    if (m_kind == Kind::Trial)
        TakeBack();
    if (--m_file.m_openGroups > 0)
        return;
    const bool changed = m_file.m_changedInGroup;
    m_file.m_changedInGroup = false;
    if (changed)
        m_file.NoteChanged();
}

void SaveGameFile::EditGroup::TakeBack()
{
    if (m_file.m_objDataList)
        m_file.m_objDataList->SetSelectionState(m_before->selection);
    for (size_t i = 0; m_file.m_gameData && i < m_before->companies.size(); ++i)
        m_file.m_gameData->GetCompany(i) = m_before->companies[i];
    m_file.m_changedInGroup = m_changedBefore;
}

EditOutcome SaveGameFile::Tick(const ObjDataFile& object)
{
    return Edit({EditStep::TickOf(object)});
}

EditOutcome SaveGameFile::Untick(const ObjDataFile& object)
{
    return Edit({EditStep::UntickOf(object)});
}

EditOutcome SaveGameFile::Allow(size_t company, const wxString& vehicle)
{
    return Edit({EditStep{EditStep::Allow, nullptr, company, vehicle}});
}

EditOutcome SaveGameFile::Deny(size_t company, const wxString& vehicle)
{
    return Edit({EditStep{EditStep::Deny, nullptr, company, vehicle}});
}

EditOutcome SaveGameFile::AllowAll(size_t company)
{
    return Edit({EditStep{EditStep::AllowAll, nullptr, company, wxString()}});
}

EditOutcome SaveGameFile::DenyAll(size_t company)
{
    return Edit({EditStep{EditStep::DenyAll, nullptr, company, wxString()}});
}

// The objects an edit takes out are judged together on what the whole edit
// leaves, so a vehicle and its track may go together; an untick on its own
// is judged before it is made, which comes to the same. A refused edit
// changes nothing.
EditOutcome SaveGameFile::Edit(const std::vector<EditStep>& steps)
{
    EditOutcome outcome;
    if (!m_objDataList || !m_gameData) {
        outcome.refusal = "the saved game was not read";
        return outcome;
    }
    if (steps.size() == 1) {
        if (Apply(steps[0], true, outcome))
            NoteChanged();
        return outcome;
    }
    EditGroup group(*this);
    std::vector<const ObjDataFile*> removed;
    for (const EditStep& step : steps) {
        if (step.kind == EditStep::Untick && m_objDataList->IsSelected(*step.object))
            removed.push_back(step.object);
        const bool changed = Apply(step, false, outcome);
        if (!outcome.IsDone()) {
            group.TakeBack();
            return outcome;
        }
        if (changed)
            m_changedInGroup = true;
    }
    std::unordered_set<const ObjDataFile*> judged;
    for (const ObjDataFile* object : removed) {
        if (m_objDataList->IsSelected(*object) || !judged.insert(object).second)
            continue;
        const wxString lock = m_objDataList->GetLock(*object);
        if (!lock.empty())
            outcome.kept.push_back({object, lock});
    }
    if (!outcome.kept.empty()) {
        outcome.refusal = outcome.kept.size() == 1 ? CannotTakeOut(outcome.kept[0])
                                                   : wxString("the saved game needs what this edit takes away");
        group.TakeBack();
    }
    return outcome;
}

bool SaveGameFile::Apply(const EditStep& step, bool alone, EditOutcome& outcome)
{
    ObjDataListBlock& table = *m_objDataList;
    switch (step.kind) {
    case EditStep::Tick:
        ::Tick(table, *step.object, outcome);
        return outcome.IsDone();
    case EditStep::Untick:
        // Judged as an edit of several steps judges it once done, on the
        // selection it leaves: a name that stood twice still stands.
        if (alone && table.GetCarriedCount(*step.object) == 1) {
            const wxString lock = table.GetLock(*step.object);
            if (!lock.empty()) {
                outcome.kept.push_back({step.object, lock});
                outcome.refusal = CannotTakeOut(outcome.kept.back());
                return false;
            }
        }
        table.RemoveUnjudged(*step.object);
        return true;
    default:
        break;
    }
    if (step.company >= m_gameData->GetCompanies().size()) {
        outcome.refusal = wxString::Format("there is no company %zu", step.company);
        return false;
    }
    CompanyRecord& company = m_gameData->GetCompany(step.company);
    if (step.kind == EditStep::Allow || step.kind == EditStep::Deny) {
        outcome.refusal = company.SetVehicleAllowed(table, step.vehicle, step.kind == EditStep::Allow);
        return outcome.IsDone();
    }
    // A name the company holds twice (two of the file's slots carried it)
    // goes once for each.
    const bool allowed = step.kind == EditStep::AllowAll;
    bool changed = false;
    for (const ListedVehicle& listed : ListVehicles()) {
        const wxString vehicle = listed.entry ? listed.entry->GetName() : listed.name;
        while (company.HasVehicle(vehicle) != allowed) {
            if (allowed)
                company.AllowVehicle(vehicle);
            else
                company.DenyVehicle(vehicle);
            changed = true;
        }
    }
    return changed;
}

std::vector<ListedVehicle> SaveGameFile::ListVehicles() const
{
    std::vector<ListedVehicle> vehicles;
    if (!m_objDataList)
        return vehicles;
    for (const wxString& name : m_objDataList->GetSelected(VehicleClass))
        vehicles.push_back(ListedVehicle{m_catalogue.FindObjectNoCase(name), name});
    std::stable_sort(vehicles.begin(), vehicles.end(), [](const ListedVehicle& a, const ListedVehicle& b) {
        if (a.entry && b.entry)
            return ListsBefore(*a.entry, *b.entry);
        if (!a.entry != !b.entry)
            return a.entry != nullptr;  // the catalogue's first
        return a.name < b.name;
    });
    return vehicles;
}

const CompanyRecord& SaveGameFile::GetCompany(size_t company) const
{
    return m_gameData->GetCompany(company);
}

RequiredAddition SaveGameFile::AddRequired()
{
    RequiredAddition addition;
    if (!m_objDataList)
        return addition;
    addition = AddRequiredObjects(*m_objDataList);
    if (!addition.added.empty())
        NoteChanged();
    return addition;
}

void SaveGameFile::SetPacking(Packing packing)
{
    if (packing == m_packing)
        return;
    m_packing = packing;
    NoteChanged();
}
