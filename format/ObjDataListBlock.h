#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include <wx/arrstr.h>

#include "format/Block.h"
#include "objects/ObjectClass.h"

class ObjDataFile;

// Chunk 3 of a saved game: the object table, one 16-byte object header a slot,
// a consecutive range of slots for each object class. It is read into the name
// of every slot and, for each class, the list of selected object names; the
// editing pages change the lists, saving brings the slots in line with them.
class ObjDataListBlock : public Block {
public:
    static constexpr size_t SlotSize = ObjectHeaderSize;
    // The game's files hold 859 slots; the editor reads slots up to the end of
    // the vehicle range (class 24 starts at slot 613), so fewer is refused.
    static constexpr size_t MinimumSlots = 613;
    static constexpr size_t MinimumSize = MinimumSlots * SlotSize;

    // Reads the chunk; one too short for the slots the editor reads is invalid.
    explicit ObjDataListBlock(wxInputStream& in);
    ~ObjDataListBlock() override = default;

    size_t GetSlotCount() const { return m_slotNames.size(); }
    const wxString& GetSlotName(size_t slot) const { return m_slotNames[slot]; }
    // The class a slot's header names; outside 0 to 33 for empty or unknown slots.
    int GetSlotClass(size_t slot) const { return HeaderClass(m_data.data() + slot * SlotSize); }

    // The selected objects of a class, in the order they were added.
    const wxArrayString& GetSelected(int objectClass) const { return m_selected[size_t(objectClass)]; }
    // Whether a catalogue object stands in its class's selection.
    bool IsSelected(const ObjDataFile& entry) const;
    // How many of the class's catalogue objects stand in its selection: the
    // ticks the object list shows.
    int GetSelectedCount(int objectClass) const;
    // Names in the class's selection that match no catalogue object of the
    // class: objects the game directory lacks. They keep their slots and
    // cannot be turned off, so each takes one slot from the class.
    int GetMissingCount(int objectClass) const;
    // How many of the class's catalogue objects may be selected: its capacity
    // less the slots that missing objects hold.
    int GetSelectionCap(int objectClass) const;

    // Whether the selection of any class holds the name: the saved game
    // carries that object.
    bool IsSelectedInAnyClass(const wxString& name) const;

    // Editing. Selects a catalogue object in its class by appending its name,
    // unless it stands there already. Returns why not when the class has no
    // room left under its cap, and then changes nothing.
    wxString SelectObject(const ObjDataFile& entry);
    // Removes the first occurrence of the object's name from its class's
    // selection; nothing happens when it does not stand there.
    void DeselectObject(const ObjDataFile& entry);
    // The same, as a check mark sets it.
    wxString SetObjectSelected(const ObjDataFile& entry, bool selected);

    // The first step of saving: empties the slots of objects turned off, with
    // one warning each, then places newly selected objects in free slots of
    // their own class's range.
    void ReconcileSelection();
    // Writes every slot back from its name.
    void UpdateData() override;

    // One name a slot, upper-cased; empty for a slot without an object.
    wxArrayString m_slotNames;

private:
    // Tests build selections the editing operations never make (a name
    // listed twice, a name without an object) to try saving against them.
    friend struct SelectionTestAccess;

    // The selected objects of each class, in the order they were added. Only
    // this class changes them, so the rules of an edit live in one place.
    std::array<wxArrayString, ObjectClassCount> m_selected;
    void ReadSlots();
    // Slots with an object whose class byte names no class: they stand in no
    // selection list, so they are never emptied or rewritten, only kept.
    std::vector<bool> m_keptAsRead;
    void PlaceNewlySelected();
};
