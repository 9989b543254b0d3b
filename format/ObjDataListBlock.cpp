#include "format/ObjDataListBlock.h"

#include <algorithm>
#include <unordered_set>

#include <wx/log.h>

#include "objects/ObjectCatalogue.h"

namespace {

using NameSet = std::unordered_set<wxString, NameHash>;

// The names of the catalogue's objects of a class: what its object list shows.
NameSet ListedNames(int objectClass)
{
    const ObjectCatalogue& catalogue = GetObjectCatalogue();
    NameSet names;
    for (size_t i = 0; i < catalogue.GetCount(); ++i)
        if (catalogue.Get(i).GetObjectClass() == objectClass)
            names.insert(catalogue.Get(i).GetName());
    return names;
}

}  // namespace

ObjDataListBlock::ObjDataListBlock(wxInputStream& in) : Block(in)
{
    if (IsOk() && m_data.size() < MinimumSize)
        m_problem = wxString::Format("it holds %zu bytes, fewer than the %zu of its first %zu slots",
                                     m_data.size(), MinimumSize, MinimumSlots);
    if (IsOk())
        ReadSlots();
}

// A slot whose name is no catalogue name is matched as the game matches it: to
// the first object of its class whose own file header holds the same name
// bytes. Community files are often named otherwise than their header says, and
// without this such an object would show as not selected and a tick would
// place it a second time.
void ObjDataListBlock::ReadSlots()
{
    const ObjectCatalogue& catalogue = GetObjectCatalogue();
    const size_t slots = m_data.size() / SlotSize;
    m_slotNames.reserve(slots);
    for (size_t slot = 0; slot < slots; ++slot) {
        const uint8_t* header = m_data.data() + slot * SlotSize;
        const int objectClass = HeaderClass(header);
        wxString name = UpperCase(ReadString(slot * SlotSize + HeaderNameOffset, HeaderNameSize));
        if (!name.empty() && IsObjectClass(objectClass) && !catalogue.FindObject(name)) {
            if (const ObjDataFile* entry = catalogue.FindByHeaderName(objectClass, header + HeaderNameOffset))
                name = entry->GetName();
        }
        m_slotNames.Add(name);
        m_keptAsRead.push_back(!name.empty() && !IsObjectClass(objectClass));
        if (!name.empty() && IsObjectClass(objectClass))
            m_selected[size_t(objectClass)].Add(name);
    }
}

bool ObjDataListBlock::IsSelected(const ObjDataFile& entry) const
{
    const int objectClass = entry.GetObjectClass();
    return IsObjectClass(objectClass) && m_selected[size_t(objectClass)].Index(entry.GetName()) != wxNOT_FOUND;
}

bool ObjDataListBlock::IsSelectedInAnyClass(const wxString& name) const
{
    for (const wxArrayString& names : m_selected)
        if (names.Index(name) != wxNOT_FOUND)
            return true;
    return false;
}

// Counted over the catalogue, as the object list counts its ticks: an object
// whose name stands twice in the selection is one tick.
int ObjDataListBlock::GetSelectedCount(int objectClass) const
{
    if (!IsObjectClass(objectClass))
        return 0;
    const wxArrayString& selected = m_selected[size_t(objectClass)];
    const NameSet names(selected.begin(), selected.end());
    const ObjectCatalogue& catalogue = GetObjectCatalogue();
    int count = 0;
    for (size_t i = 0; i < catalogue.GetCount(); ++i) {
        const ObjDataFile& entry = catalogue.Get(i);
        if (entry.GetObjectClass() == objectClass && names.count(entry.GetName()))
            ++count;
    }
    return count;
}

// Counted once for each time a name stands in the list: after reading, that
// is once for each slot that carries it.
int ObjDataListBlock::GetMissingCount(int objectClass) const
{
    if (!IsObjectClass(objectClass))
        return 0;
    const NameSet listed = ListedNames(objectClass);
    int count = 0;
    for (const wxString& name : m_selected[size_t(objectClass)])
        if (!listed.count(name))
            ++count;
    return count;
}

int ObjDataListBlock::GetSelectionCap(int objectClass) const
{
    if (!IsObjectClass(objectClass))
        return 0;
    return std::max(0, ObjectClassCapacity(objectClass) - GetMissingCount(objectClass));
}

wxString ObjDataListBlock::SelectObject(const ObjDataFile& entry)
{
    const int objectClass = entry.GetObjectClass();
    if (!IsObjectClass(objectClass))
        return wxString::Format("%s belongs to no object class", entry.GetName());
    if (IsSelected(entry))
        return wxString();
    if (GetSelectedCount(objectClass) >= GetSelectionCap(objectClass)) {
        wxString why = wxString::Format("Too many items selected! The %s hold at most %d objects",
                                        ObjectClassName(objectClass), ObjectClassCapacity(objectClass));
        const int missing = GetMissingCount(objectClass);
        if (missing > 0)
            why << wxString::Format(", and %d of their slots hold objects the game directory lacks", missing);
        return why;
    }
    m_selected[size_t(objectClass)].Add(entry.GetName());
    return wxString();
}

void ObjDataListBlock::DeselectObject(const ObjDataFile& entry)
{
    const int objectClass = entry.GetObjectClass();
    if (!IsObjectClass(objectClass))
        return;
    wxArrayString& selected = m_selected[size_t(objectClass)];
    const int at = selected.Index(entry.GetName());
    if (at != wxNOT_FOUND)
        selected.RemoveAt(size_t(at));
}

wxString ObjDataListBlock::SetObjectSelected(const ObjDataFile& entry, bool selected)
{
    if (selected)
        return SelectObject(entry);
    DeselectObject(entry);
    return wxString();
}

void ObjDataListBlock::ReconcileSelection()
{
    NameSet selected;
    for (const wxArrayString& names : m_selected)
        selected.insert(names.begin(), names.end());

    for (size_t slot = 0; slot < m_slotNames.size(); ++slot) {
        wxString& name = m_slotNames[slot];
        if (name.empty() || m_keptAsRead[slot] || selected.count(name))
            continue;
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
    const ObjectCatalogue& catalogue = GetObjectCatalogue();
    NameSet inSlots(m_slotNames.begin(), m_slotNames.end());
    for (const wxArrayString& names : m_selected) {
        for (const wxString& name : names) {
            if (inSlots.count(name))
                continue;
            const ObjDataFile* entry = catalogue.FindObject(name);
            if (!entry)
                continue;
            const int objectClass = entry->GetObjectClass();
            const size_t first = size_t(ObjectClassFirstSlot(objectClass));
            const size_t end = std::min(size_t(ObjectClassFirstSlot(objectClass + 1)), m_slotNames.size());
            size_t slot = first;
            while (slot < end && !m_slotNames[slot].empty())
                ++slot;
            if (slot >= end) {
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
// them against the installed file when it loads the save.
void ObjDataListBlock::UpdateData()
{
    const ObjectCatalogue& catalogue = GetObjectCatalogue();
    for (size_t slot = 0; slot < m_slotNames.size(); ++slot) {
        uint8_t* header = m_data.data() + slot * SlotSize;
        const wxString& name = m_slotNames[slot];
        if (name.empty()) {
            WriteEmptyHeader(header);
            continue;
        }
        if (m_keptAsRead[slot])
            continue;
        const ObjDataFile* entry = catalogue.FindObject(name);
        if (!entry)
            continue;
        // The game takes a slot's class from the range it lies in: a file of
        // another class under the slot's name must not turn a vehicle into a cargo.
        const int objectClass = entry->GetObjectClass();
        if (int(slot) >= ObjectClassFirstSlot(objectClass) && int(slot) < ObjectClassFirstSlot(objectClass + 1))
            std::copy(entry->GetHeader().begin(), entry->GetHeader().end(), header);
        else
            wxLogWarning("Slot %zu keeps its object header as read: the game directory's %s is an object of the %s, "
                         "which the slot's range does not hold.",
                         slot, name, ObjectClassName(objectClass));
    }
}
