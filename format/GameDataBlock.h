#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/arrstr.h>

#include "format/Block.h"
#include "objects/ObjectClass.h"

class ObjDataListBlock;

// Where things lie in the game state. The game has two layouts; everything
// after the company records of the older one sits 15 x 0x1E0 bytes earlier.
struct GameStateLayout {
    const char* name;
    size_t size;              // the decoded chunk length the layout needs
    size_t companyStride;     // distance between company records
    size_t userStringsOffset; // the table of user strings
    size_t industriesOffset;  // 128 industries
    size_t entitiesOffset;    // 20,000 entities: vehicles, effects, unused entries
};

namespace GameState {
// The u16 that tells the layouts apart: bit 0 or 1 set means the newer one.
constexpr size_t FixFlagsOffset = 0x434;
constexpr uint16_t NewerLayoutFixFlags = 0x3;
constexpr size_t CompaniesOffset = 0xB96C;
constexpr size_t CompanyCount = 15;
constexpr size_t VehicleFlagsOffset = 0x34;  // from a company record's start: 224 bits
constexpr size_t VehicleFlagsSize = 28;
// From a company record's start: one bit for each vehicle type among its
// unlocked vehicles. The game recomputes it only when it starts a scenario,
// in its scenario editor and when a vehicle is invented, never on load.
constexpr size_t VehicleTypesOffset = 0x50;
constexpr int VehicleTypeBits = 16;
constexpr size_t UserStringCount = 2048;
constexpr size_t UserStringSize = 32;
// Name references 0x8000 + i name user string i.
constexpr uint16_t FirstUserStringId = 0x8000;

inline constexpr GameStateLayout Newer = {"newer", 0x4A0644, 0x8FA8, 0x432A44, 0x9E744, 0x1B58C4};
inline constexpr GameStateLayout Older = {"older", 0x49EA24, 0x8DC8, 0x430E24, 0x9CB24, 0x1B3CA4};

inline const GameStateLayout& LayoutFor(uint16_t fixFlags)
{
    return (fixFlags & NewerLayoutFixFlags) != 0 ? Newer : Older;
}
}  // namespace GameState

class GameDataBlock;

// One of the 15 companies of a saved game: its name, one flag a vehicle slot,
// and the names of the vehicles it has flagged. The pages and the tool allow
// and deny vehicles; saving turns the names back into flags against the
// object table.
class CompanyRecord {
public:
    static constexpr size_t VehicleSlots = size_t(ObjectClassCapacity(VehicleClass));

    CompanyRecord(GameDataBlock* block, size_t offset, const wxString& name);

    // Reading: the 28 flag bytes of the record; a flagged slot that holds an
    // object adds its name, once for each such slot.
    void ReadVehicleFlags(const uint8_t* flags, const ObjDataListBlock* objectTable);
    // Reading, after the flags: the record's vehicle-type mask. The vehicles
    // read so far are what later edits are compared with.
    void ReadVehicleTypes(uint16_t mask);
    // Packs the flags into the record's 28 flag bytes of the chunk.
    void StoreVehicleFlags();
    // Writes the vehicle-type mask into the record.
    void StoreVehicleTypes();

    // Whether m_vehicles names other vehicles than when the file was read
    // (order and repeats aside).
    bool VehiclesChangedSinceRead() const;
    // The vehicle-type mask as the file held it.
    uint16_t GetVehicleTypesAsRead() const { return m_vehicleTypesAsRead; }

    const wxString& GetName() const { return m_name; }
    // Names of the flagged vehicles; compared exactly with the slot names.
    const wxArrayString& GetVehicles() const { return m_vehicles; }
    bool HasVehicle(const wxString& name) const { return m_vehicles.Index(name) != wxNOT_FOUND; }
    // Editing, as a tick on the company's "Vehicles" page and edit --allow
    // and --deny do it: a company is given, or loses, only a vehicle the
    // saved game carries, named in the table's vehicle selection (letters A
    // to Z in either case). Otherwise nothing changes and the reason comes back.
    wxString SetVehicleAllowed(const ObjDataListBlock& table, const wxString& name, bool allowed);
    // Appends the name unless it stands there already.
    void AllowVehicle(const wxString& name);
    // Removes the first occurrence of the name; nothing happens when it does
    // not stand there.
    void DenyVehicle(const wxString& name);

private:
    // Saving sets the flags and the mask from the vehicles.
    friend class GameDataBlock;

    std::array<uint8_t, VehicleSlots> m_vehicleFlags{};
    // One bit for each vehicle type (B(3) of a vehicle's object data) the
    // company can build.
    uint16_t m_vehicleTypes = 0;
    GameDataBlock* m_block;
    wxString m_name;
    size_t m_offset;

    // Only this class changes it, so the rules of an edit live in one place.
    wxArrayString m_vehicles;
    wxArrayString m_vehiclesAsRead;
    uint16_t m_vehicleTypesAsRead = 0;
};

// Chunk 4 of a saved game: the game state. The editor reads the user strings,
// from which company names come, and the 15 company records; it writes back
// only the vehicle flags and the vehicle-type masks.
class GameDataBlock : public Block {
public:
    // Reads the chunk; one shorter than its layout needs is invalid. The
    // object table is the chunk read just before; its vehicle slots name the
    // flagged vehicles.
    GameDataBlock(wxInputStream& in, ObjDataListBlock* objectTable);
    ~GameDataBlock() override = default;

    // Valid only when the chunk is (IsOk()).
    const GameStateLayout& GetLayout() const { return *m_layout; }

    // The second step of saving: a company's flag for a vehicle slot is set
    // exactly when the slot's object, after reconciling, is one of its vehicles.
    void UpdateVehicleFlags(const ObjDataListBlock& objectTable);
    // The third step: a company whose vehicles were changed gets the mask of
    // the types of its flagged vehicles, taken from their catalogue entries;
    // a flagged vehicle without one keeps the bits the file held besides.
    // Every other company gets back the mask it was read with.
    void UpdateVehicleTypes(const ObjDataListBlock& objectTable);
    // Packs every company's flags and vehicle-type mask into the chunk.
    void UpdateData() override;

    // The name a company's name reference stands for; empty for references
    // that are no user string (0 marks an unused company).
    wxString CompanyName(uint16_t reference) const;

    // The company records in record order, 15 once the chunk is read.
    const std::vector<CompanyRecord>& GetCompanies() const { return m_companies; }
    CompanyRecord& GetCompany(size_t i) { return m_companies[i]; }
    const CompanyRecord& GetCompany(size_t i) const { return m_companies[i]; }

protected:
    ObjDataListBlock* m_objectTable;
    const GameStateLayout* m_layout = &GameState::Newer;

private:
    void ReadCompanies();

    wxArrayString m_strings;  // the user strings, entry 0 first
    std::vector<CompanyRecord> m_companies;
};
