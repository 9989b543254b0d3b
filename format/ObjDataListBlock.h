#pragma once

#include <cstddef>

#include "format/Block.h"

// Chunk 3 of a saved game: the object table, one 16-byte object header a slot.
// For now the chunk is carried as read; the slot names and per-class
// selections come with the object-table work.
class ObjDataListBlock : public Block {
public:
    static constexpr size_t SlotSize = 16;
    // The game's files hold 859 slots; the editor reads slots up to the end of
    // the vehicle range (class 24 starts at slot 613), so fewer is refused.
    static constexpr size_t MinimumSlots = 613;
    static constexpr size_t MinimumSize = MinimumSlots * SlotSize;

    // Reads the chunk; one too short for the slots the editor reads is invalid.
    explicit ObjDataListBlock(wxInputStream& in);
    ~ObjDataListBlock() override = default;

    // The first step of saving: brings the slots in line with the selection.
    // Nothing to do while the chunk is carried as read.
    void ReconcileSelection() {}
};
