#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <wx/arrstr.h>

#include "format/Block.h"
#include "format/WorldUse.h"
#include "objects/ObjectCatalogue.h"
#include "objects/ObjectClass.h"

class ObjDataFile;
class ObjectCatalogue;
struct RequiredObject;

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
    // Slots are matched, as the game matches them, to the catalogue's objects
    // (which must outlive the table), else to the objects the save brings
    // packed inside it (ObjDataFile::FromPacked, in file order).
    ObjDataListBlock(wxInputStream& in, const ObjectCatalogue& catalogue,
                     const std::vector<ObjDataFile>& packed = {});
    ~ObjDataListBlock() override;

    // The game directory's objects the table was read against.
    const ObjectCatalogue& GetCatalogue() const { return m_catalogue; }

    size_t GetSlotCount() const { return m_slotNames.size(); }
    // The slots of a class's range the table holds.
    SlotRange GetClassSlots(int objectClass) const { return ClassSlots(objectClass, m_slotNames.size()); }
    const wxString& GetSlotName(size_t slot) const { return m_slotNames[slot]; }
    // One name a slot, upper-cased; empty for a slot without an object.
    const wxArrayString& GetSlotNames() const { return m_slotNames; }
    // The class a slot's header names; outside 0 to 33 for empty or unknown slots.
    int GetSlotClass(size_t slot) const { return HeaderClass(m_data.data() + slot * SlotSize); }

    // The selected objects of a class, in the order they were added.
    const wxArrayString& GetSelected(int objectClass) const { return m_selected[size_t(objectClass)]; }
    // Whether an object (a catalogue entry or one of GetLackedEntries) stands
    // in its class's selection.
    bool IsSelected(const ObjDataFile& entry) const;
    // How many objects the class's selection holds, each time a name stands
    // there: the slots the class will fill. Objects the game directory lacks
    // count like any other.
    int GetSelectedCount(int objectClass) const;
    // The class's capacity: no more objects than slots.
    int GetSelectionCap(int objectClass) const { return ObjectClassCapacity(objectClass); }
    // How many more objects the class's selection takes: the one rule of a
    // class's room, which ticks, their required objects and imports meet.
    int GetRoom(int objectClass) const { return GetSelectionCap(objectClass) - GetSelectedCount(objectClass); }
    // Why a class without room takes no more.
    static wxString NoRoomText(int objectClass);

    // The health of the selections, as the "General" page and the tool's
    // info and objects tell it: the objects carried (each time a name
    // stands), those the game directory lacks, those only the saved game
    // brings, those the world uses.
    struct Health {
        int carried = 0;
        int lacked = 0;
        int packed = 0;
        int inUse = 0;
    };
    // Of one class, or of all with ObjectClassCount.
    Health GetHealth(int objectClass = ObjectClassCount) const;

    // The objects of a class that the game directory lacks but the saved
    // game carries or brings packed inside it, sorted by name: those the
    // game would install from the save first, then those it would not find.
    // A lacked entry is named as its slot was and its header is the slot's 16
    // bytes as read, which is what it is written back with wherever it is
    // placed. An object the directory has gained since (InstallPacked) is
    // no longer among them.
    std::vector<const ObjDataFile*> GetLackedEntries(int objectClass) const;
    // Whether the game, loading the save with this game directory, would
    // not find the object: neither the directory has it nor the save brings
    // a copy it would install.
    bool IsLackedEntry(const ObjDataFile& entry) const;
    // Whether the object is one the save brings packed inside it, which the
    // game installs before it loads the save, and the directory lacks.
    bool IsPackedEntry(const ObjDataFile& entry) const;
    // Why a lacked object is not found: "not in the game directory", with
    // the reason the game would skip the save's own copy when it brings one.
    wxString GetLackReason(const ObjDataFile& entry) const;
    // Whether the object a slot holds is one the game would not find.
    bool IsSlotLacked(size_t slot) const;
    // The packed objects the save brings, as read, in file order.
    const std::vector<std::unique_ptr<ObjDataFile>>& GetPackedEntries() const { return m_packed; }
    // Whether the selection carries an object of that header: a packed copy
    // goes with its object when the player takes it out. Objects the save
    // brought packed without a slot for them travel on as they came.
    bool CarriesObject(const uint8_t* header) const;
    // The selected object the game would take for that header; null for none.
    const ObjDataFile* FindCarried(const uint8_t* header) const;
    bool WasPackedWithoutSlot(const uint8_t* header) const;
    // After the game directory gained objects (installed from this save or
    // another), matches every slot again, as the game would: an object
    // brought packed that the directory now has becomes the directory's.
    void MatchInstalled();
    // The entry a name of a class's selection stands for: the catalogue's
    // object of that class, or a lacked one; null for neither.
    const ObjDataFile* EntryOf(int objectClass, const wxString& name) const;

    // Whether the selection of any class holds the name: the saved game
    // carries that object.
    bool IsSelectedInAnyClass(const wxString& name) const;
    // How often the object stands in its class's selection: once for each
    // slot it will fill.
    int GetCarriedCount(const ObjDataFile& entry) const;

    // What the world uses, worked out when the saved game was read; until
    // then nothing is in use.
    void SetWorldUse(WorldUse use);
    const WorldUse& GetWorldUse() const { return *m_worldUse; }
    // The world's use of an object: the slots its name stands in, summed.
    ObjectUse GetUse(const ObjDataFile& entry) const;
    // The carried objects whose required objects reach this one, directly
    // or through others, itself left out, in the order they were selected.
    std::vector<const ObjDataFile*> GetNeededBy(const ObjDataFile& entry) const;
    // Whether taking the object away leaves its class, which the game needs,
    // without an object (for roads: without a generic two-way road).
    bool IsLastOfNeededClass(const ObjDataFile& entry) const;
    // Why the object may not be taken out of the saved game, judged on the
    // selection as it stands without it: the world uses it, another carried
    // object requires it, or the game needs its class and it is the last.
    // Empty when it may go.
    wxString GetLock(const ObjDataFile& entry) const;
    // The same, leaving out the last-of-class rule: what keeps an object of a
    // class of one slot from being replaced by another.
    wxString GetReplaceLock(const ObjDataFile& entry) const;
    // What keeps a slot's object in the saved game: its lock, or the world's
    // use of the slot when no object stands for it. Empty for none.
    wxString GetSlotLock(size_t slot) const;

    // Editing. Selects an object in its class by appending its name, unless
    // it stands there already. Returns why not when the class has no room
    // left, and then changes nothing.
    wxString SelectObject(const ObjDataFile& entry);
    // Selects all of them, in order, or none: the reason of the first that
    // cannot be selected comes back.
    wxString SelectObjects(const std::vector<const ObjDataFile*>& entries);
    // Removes the first occurrence of the object's name from its class's
    // selection without judging it: the saved game's edits (SaveGameFile::
    // Untick) judge it by its lock. Returns whether it stood there.
    bool RemoveUnjudged(const ObjDataFile& entry);
    // The objects an object's required references reach, directly or
    // through others, itself left out: what selecting it brings along.
    const std::vector<const ObjDataFile*>& GetRequiredClosure(const ObjDataFile& entry) const;

    // The selections with what follows from them, kept to take back edits
    // that were only tried out (an import worked out before it is made).
    struct SelectionState {
        std::array<wxArrayString, ObjectClassCount> selected;
        std::unordered_map<const ObjDataFile*, int> carried;
        std::unordered_map<wxString, int, NameHash> carriedNames;
        std::unordered_map<const ObjDataFile*, std::vector<const ObjDataFile*>> neededBy;
    };
    SelectionState GetSelectionState() const;
    void SetSelectionState(SelectionState state);

    // What would make a save of the selection as it stands break the world:
    // an object in use about to leave its slot, a need of the game the
    // selection met when read and no longer does. One line each; empty when none.
    std::vector<wxString> FindSaveBlockers() const;

    // The classes the game needs that the selection leaves without an
    // object, as "Currency" (and "generic two-way road" for roads).
    std::vector<wxString> FindEmptyNeededClasses() const;

    // The slots: whether a slot holds an object that the save will keep.
    bool IsSlotCarried(size_t slot) const;
    // The ids of a class's slots that hold an object.
    std::vector<int> GetCarriedIds(int objectClass) const;
    // The id of the first slot of objectClass holding an object whose header
    // has this class and these 8 name bytes, as the game matches headers; -1
    // when none does.
    int FindCarriedByHeader(int objectClass, int headerClass, const uint8_t* nameBytes8) const;

    // The first step of saving: empties the slots of objects turned off, then
    // places newly selected objects in free slots of their own class's range.
    // Each object turned off gets a warning when the world's use of it is not
    // known, else an info line.
    void ReconcileSelection();
    // Writes every slot back from its name.
    void UpdateData() override;

private:
    // One name a slot, upper-cased; empty for a slot without an object.
    wxArrayString m_slotNames;

    // Tests build selections the editing operations never make (a name
    // listed twice, a name without an object) to try saving against them.
    friend struct SelectionTestAccess;

    // The selected objects of each class, in the order they were added. Only
    // this class changes them, so the rules of an edit live in one place.
    std::array<wxArrayString, ObjectClassCount> m_selected;
    const ObjectCatalogue& m_catalogue;
    void ReadSlots();
    void AddName(int objectClass, const wxString& name);
    bool RemoveName(int objectClass, const wxString& name);
    // Keeps the requirement index in step with what is carried.
    void Carry(const ObjDataFile* entry, int delta);
    const ObjDataFile* ResolveRequired(const RequiredObject& required) const;
    // The slots of the object's class range its name stands in.
    std::vector<size_t> SlotsOf(const ObjDataFile& entry) const;

    // Carried objects that the game directory lacks, one entry each, and
    // the objects packed in the save, which may stand for some of them.
    std::vector<std::unique_ptr<ObjDataFile>> m_lacked;
    std::unordered_set<const ObjDataFile*> m_lackedSet;
    std::vector<std::unique_ptr<ObjDataFile>> m_packed;
    std::vector<std::array<uint8_t, ObjectHeaderSize>> m_packedWithoutSlot;
    // The entry that stands for a slot's header, as the game finds it.
    const ObjDataFile* FindPresent(const uint8_t* header) const;
    const ObjDataFile* FindPacked(const uint8_t* header) const;
    wxString FreeName(int objectClass, const wxString& name) const;
    wxString LackedName(const uint8_t* header, const wxString& slotName);
    void Recount();
    std::unique_ptr<WorldUse> m_worldUse;
    // How often each object stands in the selections, and for each object
    // the carried objects that require it.
    std::unordered_map<const ObjDataFile*, int> m_carried;
    // How often each name stands in the selections of all classes.
    std::unordered_map<wxString, int, NameHash> m_carriedNames;
    std::unordered_map<const ObjDataFile*, std::vector<const ObjDataFile*>> m_neededBy;
    mutable std::unordered_map<const ObjDataFile*, std::vector<const ObjDataFile*>> m_closures;
    // Whether the selection as read met each need of the game (IsNeedMet).
    std::array<bool, ObjectClassCount> m_needMetWhenRead{};
    void NoteNeedsMetWhenRead();
    // Whether the class's selection, leaving out the object without (null
    // for none), meets what the game needs of it: any object, among the
    // roads a generic two-way one.
    bool IsNeedMet(int objectClass, const ObjDataFile* without) const;
    // Slots with an object whose class byte names no class: they stand in no
    // selection list, so they are never emptied or rewritten, only kept.
    std::vector<bool> m_keptAsRead;
    void PlaceNewlySelected();
};
