#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include <wx/arrstr.h>

#include "format/Block.h"
#include "objects/ObjectClass.h"

// Chunk 3 of a saved game: the object table, one 16-byte object header a slot,
// a consecutive range of slots for each object class. It is read into the name
// of every slot and, for each class, the list of selected object names; the
// editing pages change the lists, saving brings the slots in line with them.
class ObjDataListBlock : public Block {
public:
    static constexpr size_t SlotSize = ObjectHeaderSize;
    // The game's files hold 859 slots; the editor reads slots up to the end of
    // the vehicle range, so fewer is refused.
    static constexpr size_t MinimumSlots = size_t(ObjectClassFirstSlot(VehicleClass + 1));
    static constexpr size_t MinimumSize = MinimumSlots * SlotSize;

    // Reads the chunk; one too short for the slots the editor reads is invalid.
    explicit ObjDataListBlock(wxInputStream& in);
    ~ObjDataListBlock() override = default;

    size_t GetSlotCount() const { return m_slotNames.size(); }
    const wxString& GetSlotName(size_t slot) const { return m_slotNames[slot]; }
    // The class a slot's header names; outside 0 to 33 for empty or unknown slots.
    int GetSlotClass(size_t slot) const { return HeaderClass(m_data.data() + slot * SlotSize); }

    // The first step of saving: empties the slots of objects turned off, with
    // one warning each, then places newly selected objects in free slots of
    // their own class's range.
    void ReconcileSelection();
    // Writes every slot back from its name.
    void UpdateData() override;

    // One name a slot, upper-cased; empty for a slot without an object.
    wxArrayString m_slotNames;
    // The selected objects of each class, in the order they were added.
    std::array<wxArrayString, ObjectClassCount> m_selected;

private:
    void ReadSlots();
    // Slots with an object whose class byte names no class: they stand in no
    // selection list, so they are never emptied or rewritten, only kept.
    std::vector<bool> m_keptAsRead;
    void PlaceNewlySelected();
};
