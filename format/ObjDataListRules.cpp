// What the game asks of a saved game's objects and what an edit may change:
// the classes it needs, the locks, a class's room and the required objects.
#include "format/ObjDataListBlock.h"

#include <algorithm>

namespace {

namespace C = ObjectClasses;

// What the game refuses to go without: an object of each of these classes,
// and among the roads a generic two-way one; each with the words for one
// object that meets the need.
struct Need {
    int objectClass;
    const char* one;
};
constexpr Need Needs[] = {
    {C::Region, "Region"},       {C::Scaffolding, "Scaffolding"}, {C::Industry, "Industry"},
    {C::Building, "Building"},   {C::Interface, "Interface"},     {C::Vehicle, "Vehicle"},
    {C::Ground, "Ground"},       {C::Currency, "Currency"},       {C::Water, "Water"},
    {C::TownNames, "Town names"}, {C::Crossing, "Crossing"},      {C::StreetLight, "Street light"},
    {C::Snow, "Snow"},           {C::Climate, "Climate"},         {C::HillShapes, "Hill shapes"},
    {C::Road, "generic two-way road"},
};
// Road flags: a generic road carries any road vehicle and runs both ways.
constexpr int AnyRoadType = 0x0008, OneWay = 0x0001;

const Need* FindNeed(int objectClass)
{
    for (const Need& need : Needs)
        if (need.objectClass == objectClass)
            return &need;
    return nullptr;
}

// Whether an object of the need's class meets it: any does, but among the
// roads only a generic one; a road whose data is not at hand (or a name
// without an object) may be generic, so it counts as one.
bool MeetsNeed(int objectClass, const ObjDataFile* entry)
{
    if (objectClass != C::Road || !entry)
        return true;
    const int flags = entry->GetRoadFlags();
    return flags < 0 || ((flags & AnyRoadType) && !(flags & OneWay));
}

// "A, B, C and 2 more".
wxString ListDescriptions(const std::vector<const ObjDataFile*>& objects)
{
    constexpr size_t Shown = 3;
    wxString text;
    for (size_t i = 0; i < objects.size() && i < Shown; ++i)
        text << (i == 0 ? "" : i + 1 == objects.size() ? " and " : ", ") << objects[i]->GetDescription();
    if (objects.size() > Shown)
        text << wxString::Format(" and %zu more", objects.size() - Shown);
    return text;
}

}  // namespace

void ObjDataListBlock::NoteNeedsMetWhenRead()
{
    for (const Need& need : Needs)
        m_needMetWhenRead[size_t(need.objectClass)] = IsNeedMet(need.objectClass, nullptr);
}

ObjDataListBlock::Health ObjDataListBlock::GetHealth(int objectClass) const
{
    Health health;
    for (int c = 0; c < ObjectClassCount; ++c) {
        if (objectClass != ObjectClassCount && c != objectClass)
            continue;
        for (const wxString& name : m_selected[size_t(c)]) {
            ++health.carried;
            const ObjDataFile* entry = EntryOf(c, name);
            health.lacked += !entry || IsLackedEntry(*entry);
            health.packed += entry && IsPackedEntry(*entry);
            health.inUse += entry && GetUse(*entry).Any();
        }
    }
    return health;
}

wxString ObjDataListBlock::NoRoomText(int objectClass)
{
    return wxString::Format("Too many items selected! The %s hold at most %d objects", ObjectClassName(objectClass),
                            ObjectClassCapacity(objectClass));
}

// A reference the catalogue cannot resolve still reaches a carried object the
// game directory lacks when its class and name bytes are that slot's.
const ObjDataFile* ObjDataListBlock::ResolveRequired(const RequiredObject& required) const
{
    if (required.entry)
        return required.entry;
    for (const auto& packed : m_packed) {
        if (IsPackedEntry(*packed) && packed->GetObjectClass() == required.reference.objectClass
            && std::equal(required.reference.nameBytes.begin(), required.reference.nameBytes.end(),
                          packed->GetHeader().begin() + HeaderNameOffset))
            return packed.get();
    }
    for (const auto& lacked : m_lacked) {
        if (lacked->GetObjectClass() == required.reference.objectClass
            && std::equal(required.reference.nameBytes.begin(), required.reference.nameBytes.end(),
                          lacked->GetHeader().begin() + HeaderNameOffset))
            return lacked.get();
    }
    return nullptr;
}

// As the game marks objects required by another: every object reached through
// required references, whether or not the reaching ones are carried.
const std::vector<const ObjDataFile*>& ObjDataListBlock::GetRequiredClosure(const ObjDataFile& entry) const
{
    const auto cached = m_closures.find(&entry);
    if (cached != m_closures.end())
        return cached->second;
    std::vector<const ObjDataFile*> reached;
    std::unordered_set<const ObjDataFile*> seen{&entry};
    std::vector<const ObjDataFile*> pending{&entry};
    while (!pending.empty()) {
        const ObjDataFile* next = pending.back();
        pending.pop_back();
        for (const RequiredObject& required : next->GetRequired()) {
            const ObjDataFile* target = ResolveRequired(required);
            if (target && seen.insert(target).second) {
                reached.push_back(target);
                pending.push_back(target);
            }
        }
    }
    return m_closures[&entry] = std::move(reached);
}

ObjectUse ObjDataListBlock::GetUse(const ObjDataFile& entry) const
{
    ObjectUse use;
    for (size_t slot : SlotsOf(entry)) {
        const ObjectUse& slotUse = m_worldUse->ForSlot(slot);
        for (size_t k = 0; k < UseKindCount; ++k)
            use.counts[k] += slotUse.counts[k];
    }
    return use;
}

std::vector<const ObjDataFile*> ObjDataListBlock::GetNeededBy(const ObjDataFile& entry) const
{
    const auto it = m_neededBy.find(&entry);
    if (it == m_neededBy.end())
        return {};
    std::vector<const ObjDataFile*> needers;
    for (const ObjDataFile* needer : it->second)
        if (needer != &entry)
            needers.push_back(needer);
    return needers;
}

// The one rule of the game's needs: the lock of the last object, the save
// check and the verdict all ask it.
bool ObjDataListBlock::IsNeedMet(int objectClass, const ObjDataFile* without) const
{
    for (const wxString& name : m_selected[size_t(objectClass)])
        if ((!without || name != without->GetName())
            && (objectClass != C::Road || MeetsNeed(objectClass, EntryOf(objectClass, name))))
            return true;
    return false;
}

bool ObjDataListBlock::IsLastOfNeededClass(const ObjDataFile& entry) const
{
    const int objectClass = entry.GetObjectClass();
    return FindNeed(objectClass) && MeetsNeed(objectClass, &entry) && !IsNeedMet(objectClass, &entry);
}

wxString ObjDataListBlock::GetReplaceLock(const ObjDataFile& entry) const
{
    wxString reason;
    const ObjectUse use = GetUse(entry);
    if (use.Any())
        reason << "in use: " << use.Describe();
    const std::vector<const ObjDataFile*> needers = GetNeededBy(entry);
    if (!needers.empty())
        reason << (reason.empty() ? "" : "; ") << "needed by " << ListDescriptions(needers);
    return reason;
}

wxString ObjDataListBlock::GetLock(const ObjDataFile& entry) const
{
    wxString reason = GetReplaceLock(entry);
    if (IsLastOfNeededClass(entry)) {
        const Need* need = FindNeed(entry.GetObjectClass());
        reason << (reason.empty() ? "" : "; ") << "the game needs one " << (need ? need->one : "");
    }
    return reason;
}

wxString ObjDataListBlock::GetSlotLock(size_t slot) const
{
    const ObjDataFile* entry = EntryOf(GetSlotClass(slot), m_slotNames[slot]);
    const wxString lock = entry ? GetLock(*entry) : wxString();
    const ObjectUse& use = m_worldUse->ForSlot(slot);
    return lock.empty() && use.Any() ? "in use: " + use.Describe() : lock;
}

wxString ObjDataListBlock::SelectObject(const ObjDataFile& entry)
{
    const int objectClass = entry.GetObjectClass();
    if (!IsObjectClass(objectClass))
        return wxString::Format("%s belongs to no object class", DescribedName(entry));
    if (IsSelected(entry))
        return wxString();
    if (GetRoom(objectClass) <= 0)
        return NoRoomText(objectClass);
    AddName(objectClass, entry.GetName());
    return wxString();
}

wxString ObjDataListBlock::SelectObjects(const std::vector<const ObjDataFile*>& entries)
{
    std::vector<const ObjDataFile*> done;
    for (const ObjDataFile* entry : entries) {
        const bool already = IsSelected(*entry);
        const wxString problem = SelectObject(*entry);
        if (!problem.empty()) {
            for (auto it = done.rbegin(); it != done.rend(); ++it)
                RemoveName((*it)->GetObjectClass(), (*it)->GetName());
            return problem;
        }
        if (!already)
            done.push_back(entry);
    }
    return wxString();
}

bool ObjDataListBlock::RemoveUnjudged(const ObjDataFile& entry)
{
    return IsObjectClass(entry.GetObjectClass()) && RemoveName(entry.GetObjectClass(), entry.GetName());
}

std::vector<wxString> ObjDataListBlock::FindSaveBlockers() const
{
    std::vector<wxString> lines;
    for (size_t slot = 0; slot < m_slotNames.size(); ++slot) {
        const ObjectUse& use = m_worldUse->ForSlot(slot);
        if (!m_slotNames[slot].empty() && use.Any() && !IsSlotCarried(slot))
            lines.push_back(wxString::Format("%s is in use (%s) but was taken away", m_slotNames[slot],
                                             use.Describe()));
    }
    for (const Need& need : Needs)
        if (m_needMetWhenRead[size_t(need.objectClass)] && !IsNeedMet(need.objectClass, nullptr))
            lines.push_back(wxString::Format("the game needs one %s, and none is left", need.one));
    return lines;
}

std::vector<wxString> ObjDataListBlock::FindEmptyNeededClasses() const
{
    std::vector<wxString> empty;
    for (const Need& need : Needs)
        if (!IsNeedMet(need.objectClass, nullptr))
            empty.push_back(need.one);
    return empty;
}
