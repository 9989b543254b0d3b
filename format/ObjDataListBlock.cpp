// The saved game's table of objects: its slots read and written, each matched
// with an installed or a packed object, and what each class carries.
#include "format/ObjDataListBlock.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include <wx/log.h>

#include "objects/ObjectCatalogue.h"

namespace {

using NameSet = std::unordered_set<wxString, NameHash>;

}  // namespace

ObjDataListBlock::ObjDataListBlock(wxInputStream& in, const ObjectCatalogue& catalogue,
                                   const std::vector<ObjDataFile>& packed)
    : Block(in), m_catalogue(catalogue), m_worldUse(std::make_unique<WorldUse>())
{
    if (IsOk() && m_data.size() < MinimumSize)
        m_problem = wxString::Format("it holds %zu bytes, fewer than the %zu of its first %zu slots",
                                     m_data.size(), MinimumSize, MinimumSlots);
    if (!IsOk())
        return;
    // Each packed object is named as the game would name its file, kept apart
    // from any other object of its class that already bears that name.
    for (const ObjDataFile& object : packed) {
        auto entry = std::make_unique<ObjDataFile>(object);
        entry->SetName(FreeName(entry->GetObjectClass(), entry->GetName()));
        entry->ResolveDependencies(m_catalogue);
        m_packed.push_back(std::move(entry));
    }
    ReadSlots();
}

ObjDataListBlock::~ObjDataListBlock() = default;

const ObjDataFile* ObjDataListBlock::FindPacked(const uint8_t* header) const
{
    for (const auto& object : m_packed)
        if (object->IsOk() && HeadersMatch(header, object->GetHeader().data()))
            return object.get();
    return nullptr;
}

// As the game looks a slot up when it loads the save: among the installed
// objects, of which those the save brings are a part once it installed them.
const ObjDataFile* ObjDataListBlock::FindPresent(const uint8_t* header) const
{
    if (const ObjDataFile* installed = m_catalogue.FindInstalled(header))
        return installed;
    return FindPacked(header);
}

// A name of a class stands for one object only.
wxString ObjDataListBlock::FreeName(int objectClass, const wxString& name) const
{
    wxString free = name;
    for (int n = 2; EntryOf(objectClass, free); ++n)
        free = wxString::Format("%s~%d", name, n);
    return free;
}

// Each slot is matched as the game matches it: its header against the
// installed objects' headers (class and name bytes; all 16 bytes between two
// custom objects), then against the objects the save brings packed. Community
// files are often named otherwise than their header says, so the file name
// plays no part. An object neither has becomes an entry of its own, so it can
// be listed, taken away and put back like any other.
void ObjDataListBlock::ReadSlots()
{
    const size_t slots = m_data.size() / SlotSize;
    m_slotNames.reserve(slots);
    for (size_t slot = 0; slot < slots; ++slot) {
        const uint8_t* header = m_data.data() + slot * SlotSize;
        const int objectClass = HeaderClass(header);
        wxString name = UpperCase(ReadString(slot * SlotSize + HeaderNameOffset, HeaderNameSize));
        const bool filed = !name.empty() && IsObjectClass(objectClass);
        if (filed) {
            if (const ObjDataFile* present = FindPresent(header))
                name = present->GetName();
            else
                name = LackedName(header, name);
        }
        m_slotNames.Add(name);
        m_keptAsRead.push_back(!name.empty() && !IsObjectClass(objectClass));
    }
    // Filed once every lacked object has its entry, which requirements may reach.
    for (size_t slot = 0; slot < slots; ++slot) {
        const int objectClass = HeaderClass(m_data.data() + slot * SlotSize);
        if (m_slotNames[slot].empty() || !IsObjectClass(objectClass))
            continue;
        AddName(objectClass, m_slotNames[slot]);
    }
    NoteNeedsMetWhenRead();
    for (const auto& packed : m_packed)
        if (!CarriesObject(packed->GetHeader().data()))
            m_packedWithoutSlot.push_back(packed->GetHeader());
}

bool ObjDataListBlock::WasPackedWithoutSlot(const uint8_t* header) const
{
    return std::any_of(m_packedWithoutSlot.begin(), m_packedWithoutSlot.end(),
                       [header](const std::array<uint8_t, ObjectHeaderSize>& packed) {
                           return std::equal(packed.begin(), packed.end(), header);
                       });
}

bool ObjDataListBlock::CarriesObject(const uint8_t* header) const
{
    return FindCarried(header) != nullptr;
}

const ObjDataFile* ObjDataListBlock::FindCarried(const uint8_t* header) const
{
    const int objectClass = HeaderClass(header);
    if (!IsObjectClass(objectClass))
        return nullptr;
    for (const wxString& name : m_selected[size_t(objectClass)]) {
        const ObjDataFile* entry = EntryOf(objectClass, name);
        if (entry && HeadersMatch(header, entry->GetHeader().data()))
            return entry;
    }
    return nullptr;
}

// Slots with the same header share one lacked entry.
wxString ObjDataListBlock::LackedName(const uint8_t* header, const wxString& slotName)
{
    for (const auto& lacked : m_lacked)
        if (std::equal(lacked->GetHeader().begin(), lacked->GetHeader().end(), header))
            return lacked->GetName();
    ObjDataFile::Header bytes;
    std::copy(header, header + SlotSize, bytes.begin());
    const wxString name = FreeName(HeaderClass(header), slotName);
    m_lacked.push_back(std::make_unique<ObjDataFile>(name, bytes, name, wxArrayString()));
    m_lackedSet.insert(m_lacked.back().get());
    return name;
}

// The directory gained objects: a slot whose object was brought packed or
// lacked, and that the directory now has, becomes the directory's object.
void ObjDataListBlock::MatchInstalled()
{
    for (auto& object : m_packed)
        object->ResolveDependencies(m_catalogue);
    auto rename = [this](const std::vector<std::unique_ptr<ObjDataFile>>& entries) {
        for (const auto& entry : entries) {
            const ObjDataFile* installed = m_catalogue.FindInstalled(entry->GetHeader().data());
            const int objectClass = entry->GetObjectClass();
            if (!installed || !IsObjectClass(objectClass))
                continue;
            const wxString& from = entry->GetName();
            for (size_t slot = 0; slot < m_slotNames.size(); ++slot)
                if (m_slotNames[slot] == from && HeaderClass(m_data.data() + slot * SlotSize) == objectClass)
                    m_slotNames[slot] = installed->GetName();
            wxArrayString& selected = m_selected[size_t(objectClass)];
            for (size_t i = 0; i < selected.size(); ++i)
                if (selected[i] == from)
                    selected[i] = installed->GetName();
        }
    };
    rename(m_packed);
    rename(m_lacked);
    Recount();
}

void ObjDataListBlock::Recount()
{
    m_carried.clear();
    m_carriedNames.clear();
    m_neededBy.clear();
    m_closures.clear();
    for (int objectClass = 0; objectClass < ObjectClassCount; ++objectClass)
        for (const wxString& name : m_selected[size_t(objectClass)]) {
            ++m_carriedNames[name];
            Carry(EntryOf(objectClass, name), +1);
        }
}

const ObjDataFile* ObjDataListBlock::EntryOf(int objectClass, const wxString& name) const
{
    const ObjDataFile* entry = m_catalogue.FindObject(name);
    if (entry && entry->GetObjectClass() == objectClass)
        return entry;
    for (const auto& packed : m_packed)
        if (packed->IsOk() && packed->GetObjectClass() == objectClass && packed->GetName() == name)
            return packed.get();
    for (const auto& lacked : m_lacked)
        if (lacked->GetObjectClass() == objectClass && lacked->GetName() == name)
            return lacked.get();
    return nullptr;
}

std::vector<const ObjDataFile*> ObjDataListBlock::GetLackedEntries(int objectClass) const
{
    const auto byName = [](const ObjDataFile* a, const ObjDataFile* b) { return a->GetName() < b->GetName(); };
    std::vector<const ObjDataFile*> packed, lacked;
    for (const auto& entry : m_packed)
        if (entry->GetObjectClass() == objectClass && IsPackedEntry(*entry))
            packed.push_back(entry.get());
    for (const auto& entry : m_lacked)
        if (entry->GetObjectClass() == objectClass && !m_catalogue.FindInstalled(entry->GetHeader().data()))
            lacked.push_back(entry.get());
    std::sort(packed.begin(), packed.end(), byName);
    std::sort(lacked.begin(), lacked.end(), byName);
    packed.insert(packed.end(), lacked.begin(), lacked.end());
    return packed;
}

bool ObjDataListBlock::IsLackedEntry(const ObjDataFile& entry) const
{
    return m_lackedSet.count(&entry) != 0;
}

bool ObjDataListBlock::IsPackedEntry(const ObjDataFile& entry) const
{
    if (!entry.IsPacked() || !entry.IsOk() || m_catalogue.FindInstalled(entry.GetHeader().data()))
        return false;
    return std::any_of(m_packed.begin(), m_packed.end(), [&](const auto& packed) { return packed.get() == &entry; });
}

wxString ObjDataListBlock::GetLackReason(const ObjDataFile& entry) const
{
    wxString reason = NotInGameDirectoryText;
    for (const auto& packed : m_packed)
        if (!packed->IsOk() && HeaderClass(packed->GetHeader().data()) == entry.GetObjectClass()
            && std::equal(packed->GetHeader().begin() + HeaderNameOffset,
                          packed->GetHeader().begin() + HeaderNameOffset + HeaderNameSize,
                          entry.GetHeader().begin() + HeaderNameOffset)) {
            reason << "; the game skips the copy the saved game brings: " << packed->GetProblem();
            break;
        }
    return reason;
}

bool ObjDataListBlock::IsSlotLacked(size_t slot) const
{
    if (slot >= m_slotNames.size() || m_slotNames[slot].empty() || m_keptAsRead[slot])
        return false;
    const ObjDataFile* entry = EntryOf(GetSlotClass(slot), m_slotNames[slot]);
    return !entry || IsLackedEntry(*entry);
}

bool ObjDataListBlock::IsSelected(const ObjDataFile& entry) const
{
    const int objectClass = entry.GetObjectClass();
    return IsObjectClass(objectClass) && m_selected[size_t(objectClass)].Index(entry.GetName()) != wxNOT_FOUND;
}

bool ObjDataListBlock::IsSelectedInAnyClass(const wxString& name) const
{
    return m_carriedNames.count(name) != 0;
}

int ObjDataListBlock::GetCarriedCount(const ObjDataFile& entry) const
{
    const auto it = m_carried.find(&entry);
    return it == m_carried.end() ? 0 : it->second;
}

int ObjDataListBlock::GetSelectedCount(int objectClass) const
{
    return IsObjectClass(objectClass) ? int(m_selected[size_t(objectClass)].size()) : 0;
}

// Every change of the selections passes through these two, so what is carried
// and what requires what never fall out of step.
void ObjDataListBlock::AddName(int objectClass, const wxString& name)
{
    m_selected[size_t(objectClass)].Add(name);
    ++m_carriedNames[name];
    Carry(EntryOf(objectClass, name), +1);
}

bool ObjDataListBlock::RemoveName(int objectClass, const wxString& name)
{
    wxArrayString& selected = m_selected[size_t(objectClass)];
    const int at = selected.Index(name);
    if (at == wxNOT_FOUND)
        return false;
    selected.RemoveAt(size_t(at));
    const auto carried = m_carriedNames.find(name);
    if (--carried->second == 0)
        m_carriedNames.erase(carried);
    Carry(EntryOf(objectClass, name), -1);
    return true;
}

// Only the object's own requirement closure is touched.
void ObjDataListBlock::Carry(const ObjDataFile* entry, int delta)
{
    if (!entry)
        return;
    int& count = m_carried[entry];
    const bool was = count > 0;
    count += delta;
    const bool is = count > 0;
    if (was == is)
        return;
    for (const ObjDataFile* required : GetRequiredClosure(*entry)) {
        std::vector<const ObjDataFile*>& needers = m_neededBy[required];
        if (is) {
            needers.push_back(entry);
        } else {
            const auto it = std::find(needers.begin(), needers.end(), entry);
            if (it != needers.end())
                needers.erase(it);
        }
    }
}

// The closures depend on the objects alone, not on what is selected, so
// they stay cached across a state taken back.
ObjDataListBlock::SelectionState ObjDataListBlock::GetSelectionState() const
{
    return {m_selected, m_carried, m_carriedNames, m_neededBy};
}

void ObjDataListBlock::SetSelectionState(SelectionState state)
{
    m_selected = std::move(state.selected);
    m_carried = std::move(state.carried);
    m_carriedNames = std::move(state.carriedNames);
    m_neededBy = std::move(state.neededBy);
}

void ObjDataListBlock::SetWorldUse(WorldUse use)
{
    *m_worldUse = std::move(use);
}

std::vector<size_t> ObjDataListBlock::SlotsOf(const ObjDataFile& entry) const
{
    std::vector<size_t> slots;
    const int objectClass = entry.GetObjectClass();
    if (!IsObjectClass(objectClass))
        return slots;
    for (size_t slot : GetClassSlots(objectClass))
        if (m_slotNames[slot] == entry.GetName())
            slots.push_back(slot);
    return slots;
}

bool ObjDataListBlock::IsSlotCarried(size_t slot) const
{
    if (slot >= m_slotNames.size() || m_slotNames[slot].empty())
        return false;
    if (m_keptAsRead[slot])
        return true;
    const int objectClass = HeaderClass(m_data.data() + slot * SlotSize);
    if (IsObjectClass(objectClass) && m_selected[size_t(objectClass)].Index(m_slotNames[slot]) != wxNOT_FOUND)
        return true;
    return IsSelectedInAnyClass(m_slotNames[slot]);
}

std::vector<int> ObjDataListBlock::GetCarriedIds(int objectClass) const
{
    std::vector<int> ids;
    const SlotRange slots = GetClassSlots(objectClass);
    for (size_t slot : slots)
        if (!m_slotNames[slot].empty())
            ids.push_back(int(slot - slots.First()));
    return ids;
}

int ObjDataListBlock::FindCarriedByHeader(int objectClass, int headerClass, const uint8_t* nameBytes8) const
{
    const SlotRange slots = GetClassSlots(objectClass);
    for (int id : GetCarriedIds(objectClass)) {
        const uint8_t* header = m_data.data() + (slots.First() + size_t(id)) * SlotSize;
        if (HeaderClass(header) == headerClass && std::memcmp(header + HeaderNameOffset, nameBytes8, HeaderNameSize) == 0)
            return id;
    }
    return -1;
}

// A name stands in the selection once for each slot it keeps: one taken
// away there frees the first of its slots, as unticking on the page does.
void ObjDataListBlock::ReconcileSelection()
{
    std::unordered_map<wxString, int, NameHash> selected, inSlots;
    for (const wxArrayString& names : m_selected)
        for (const wxString& name : names)
            ++selected[name];
    for (size_t slot = 0; slot < m_slotNames.size(); ++slot)
        if (!m_slotNames[slot].empty() && !m_keptAsRead[slot])
            ++inSlots[m_slotNames[slot]];

    for (size_t slot = 0; slot < m_slotNames.size(); ++slot) {
        wxString& name = m_slotNames[slot];
        if (name.empty() || m_keptAsRead[slot])
            continue;
        int& slotsLeft = inSlots[name];
        const auto kept = selected.find(name);
        if (kept != selected.end() && kept->second >= slotsLeft)
            continue;
        --slotsLeft;
        // The locks kept every object the world uses; only when its use is
        // unknown can an object taken away still be one the game looks up.
        if (m_worldUse->IsWorkedOut())
            wxLogVerbose("The file %s was taken out of the saved game: the world does not use it.", name);
        else
            wxLogWarning("The file %s was selected in the original file, but you've turned it off. "
                         "This may cause locomotion to crash.",
                         name);
        name.clear();
    }
    PlaceNewlySelected();
}

// The game works out an object's identity from the range its slot lies in, so
// an object is only ever placed within its own class's range.
void ObjDataListBlock::PlaceNewlySelected()
{
    NameSet inSlots(m_slotNames.begin(), m_slotNames.end());
    for (int objectClass = 0; objectClass < ObjectClassCount; ++objectClass) {
        for (const wxString& name : m_selected[size_t(objectClass)]) {
            if (inSlots.count(name) || !EntryOf(objectClass, name))
                continue;
            const SlotRange slots = GetClassSlots(objectClass);
            size_t slot = slots.First();
            while (slot < slots.First() + slots.size() && !m_slotNames[slot].empty())
                ++slot;
            if (slot >= slots.First() + slots.size()) {
                wxLogWarning("There is no free slot left for %s among the %s; it was not added to the saved game.",
                             name, ObjectClassName(objectClass));
                inSlots.insert(name);  // warned once, however often it is listed
                continue;
            }
            m_slotNames[slot] = name;
            inSlots.insert(name);
        }
    }
}

// A slot whose object is in the catalogue gets that object's own file header,
// all 16 bytes as the file holds them: the game writes the same and checks
// them against the installed file when it loads the save. Only an object of
// the slot range's own class goes in: a file of another class that happens to
// bear the slot's name leaves the slot as it was.
void ObjDataListBlock::UpdateData()
{
    for (size_t slot = 0; slot < m_slotNames.size(); ++slot) {
        uint8_t* header = m_data.data() + slot * SlotSize;
        const wxString& name = m_slotNames[slot];
        if (name.empty()) {
            WriteEmptyHeader(header);
            continue;
        }
        if (m_keptAsRead[slot])
            continue;
        const int rangeClass = std::min(SlotRangeClass(slot), ObjectClassCount - 1);
        const ObjDataFile* entry = EntryOf(rangeClass, name);
        if (entry)
            std::copy(entry->GetHeader().begin(), entry->GetHeader().end(), header);
        // The game takes a slot's class from the range it lies in: a file of
        // another class under the slot's name must not turn a vehicle into a cargo.
        const ObjDataFile* other = m_catalogue.FindObject(name);
        if ((!entry || IsLackedEntry(*entry)) && other && other->GetObjectClass() != rangeClass)
            wxLogWarning("Slot %zu keeps its object header as read: the game directory's %s is an object of the %s, "
                         "which the slot's range does not hold.",
                         slot, name, ObjectClassName(other->GetObjectClass()));
    }
}
