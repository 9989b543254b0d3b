#pragma once

#include <cstddef>
#include <cstdint>

#include "format/Block.h"

class ObjDataListBlock;

// Where things lie in the game state. The game has two layouts; everything
// after the company records of the older one sits 15 x 0x1E0 bytes earlier.
struct GameStateLayout {
    const char* name;
    size_t size;              // the decoded chunk length the layout needs
    size_t companyStride;     // distance between company records
    size_t userStringsOffset; // the table of user strings
};

namespace GameState {
// The u16 that tells the layouts apart: bit 0 or 1 set means the newer one.
constexpr size_t FixFlagsOffset = 0x434;
constexpr uint16_t NewerLayoutFixFlags = 0x3;
constexpr size_t CompaniesOffset = 0xB96C;
constexpr size_t CompanyCount = 15;
constexpr size_t VehicleFlagsOffset = 0x34;  // from a company record's start: 224 bits
constexpr size_t VehicleFlagsSize = 28;
constexpr size_t UserStringCount = 2048;
constexpr size_t UserStringSize = 32;

inline constexpr GameStateLayout Newer = {"newer", 0x4A0644, 0x8FA8, 0x432A44};
inline constexpr GameStateLayout Older = {"older", 0x49EA24, 0x8DC8, 0x430E24};

inline const GameStateLayout& LayoutFor(uint16_t fixFlags)
{
    return (fixFlags & NewerLayoutFixFlags) != 0 ? Newer : Older;
}
}  // namespace GameState

// Chunk 4 of a saved game: the game state with the company records. For now
// the chunk is carried as read; the companies come with the object-table work.
class GameDataBlock : public Block {
public:
    // Reads the chunk; one shorter than its layout needs is invalid. The
    // object table is the chunk read just before.
    GameDataBlock(wxInputStream& in, ObjDataListBlock* objectTable);
    ~GameDataBlock() override = default;

    // Valid only when the chunk is (IsOk()).
    const GameStateLayout& GetLayout() const { return *m_layout; }

    // The second step of saving: recomputes the companies' vehicle flags from
    // the reconciled object table. Nothing to do while the chunk is carried as read.
    void UpdateVehicleFlags(ObjDataListBlock&) {}

protected:
    ObjDataListBlock* m_objectTable;
    const GameStateLayout* m_layout = &GameState::Newer;
};
