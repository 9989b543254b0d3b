/*
 * Unpacks each company's vehicle flags and vehicle-type mask from the game state and packs them
 * again for saving. In between, vehicles are held by name: reading turns a flagged slot into the
 * object table's name for it, edits change the name list, and saving looks the names up in the
 * table as it then stands, so an object may have moved to another slot meanwhile. The saving order
 * matters: UpdateVehicleFlags first, then UpdateVehicleTypes, which reads those flags, then
 * UpdateData, which writes both into the chunk.
 */
#include "format/GameDataBlock.h"

#include <unordered_set>

#include "format/ByteReader.h"
#include "format/ObjDataListBlock.h"
#include "objects/ObjectCatalogue.h"
#include "objects/ObjectClass.h"

namespace {

constexpr size_t FirstVehicleSlot = size_t(ObjectClassFirstSlot(VehicleClass));

}  // namespace

CompanyRecord::CompanyRecord(GameDataBlock* block, size_t offset, const wxString& name)
    : m_block(block), m_name(name), m_offset(offset)
{
}

void CompanyRecord::ReadVehicleFlags(const uint8_t* flags, const ObjDataListBlock* objectTable)
{
    for (size_t k = 0; k < VehicleSlots; ++k) {
        // Flags are packed lowest bit first: k = 10 is bit 2 of byte 1. StoreVehicleFlags must
        // keep the same order.
        m_vehicleFlags[k] = (unsigned(flags[k / 8]) >> (k % 8)) & 1u;
        if (!m_vehicleFlags[k] || !objectTable)
            continue;
        const size_t slot = FirstVehicleSlot + k;
        if (slot < objectTable->GetSlotCount() && !objectTable->GetSlotName(slot).empty())
            m_vehicles.Add(objectTable->GetSlotName(slot));
    }
}

wxString CompanyRecord::SetVehicleAllowed(const ObjDataListBlock& table, const wxString& name, bool allowed)
{
    for (const wxString& vehicle : table.GetSelected(VehicleClass)) {
        if (!EqualsNoCase(vehicle, name))
            continue;
        // The table's own spelling is passed on, not the caller's, because HasVehicle and
        // UpdateVehicleFlags compare names exactly; a name differing in case would never get its
        // flag.
        if (allowed)
            AllowVehicle(vehicle);
        else
            DenyVehicle(vehicle);
        return wxString();
    }
    return wxString::Format("%s is not among the vehicles selected in the saved game", name);
}

void CompanyRecord::AllowVehicle(const wxString& name)
{
    if (!HasVehicle(name))
        m_vehicles.Add(name);
}

void CompanyRecord::DenyVehicle(const wxString& name)
{
    const int at = m_vehicles.Index(name);
    if (at != wxNOT_FOUND)
        m_vehicles.RemoveAt(size_t(at));
}

void CompanyRecord::ReadVehicleTypes(uint16_t mask)
{
    m_vehicleTypes = mask;
    m_vehicleTypesAsRead = mask;
    // This copy is the baseline for VehiclesChangedSinceRead, so it has to be taken after
    // ReadVehicleFlags has filled m_vehicles.
    m_vehiclesAsRead = m_vehicles;
}

bool CompanyRecord::VehiclesChangedSinceRead() const
{
    const std::unordered_set<wxString, NameHash> now(m_vehicles.begin(), m_vehicles.end());
    const std::unordered_set<wxString, NameHash> before(m_vehiclesAsRead.begin(), m_vehiclesAsRead.end());
    return now != before;
}

void CompanyRecord::StoreVehicleTypes()
{
    PutU16LE(&(*m_block)[m_offset + GameState::VehicleTypesOffset], m_vehicleTypes);
}

void CompanyRecord::StoreVehicleFlags()
{
    uint8_t* flags = &(*m_block)[m_offset + GameState::VehicleFlagsOffset];
    for (size_t b = 0; b < GameState::VehicleFlagsSize; ++b) {
        uint8_t byte = 0;
        for (unsigned j = 0; j < 8; ++j)
            if (m_vehicleFlags[8 * b + j])
                byte = uint8_t(byte | 1u << j);
        flags[b] = byte;
    }
}

GameDataBlock::GameDataBlock(wxInputStream& in, ObjDataListBlock* objectTable) : Block(in), m_objectTable(objectTable)
{
    if (!IsOk())
        return;
    ByteReader fixFlags = ReaderAt(m_data, GameState::FixFlagsOffset);
    const uint16_t flags = fixFlags.U16LE();
    if (!fixFlags.Ok()) {
        m_problem = wxString::Format("it holds %zu bytes, too few to tell its layout", m_data.size());
        return;
    }
    m_layout = &GameState::LayoutFor(flags);
    // The readers below use fixed offsets, and ReadCompanies hands out a raw pointer into m_data,
    // so a short chunk has to be turned away here. The strings and companies then stay empty.
    if (m_data.size() < m_layout->size) {
        m_problem = wxString::Format("it holds %zu bytes, fewer than the %zu of its %s layout",
                                     m_data.size(), m_layout->size, m_layout->name);
        return;
    }
    m_strings.reserve(GameState::UserStringCount);
    for (size_t t = 0; t < GameState::UserStringCount; ++t)
        m_strings.Add(ReadString(m_layout->userStringsOffset + t * GameState::UserStringSize,
                                 GameState::UserStringSize));
    ReadCompanies();
}

wxString GameDataBlock::CompanyName(uint16_t reference) const
{
    // With 2048 strings, 0x8005 gives entry 5 and 0x87FF the last one, while 0x8800 is already
    // past the table and gives an empty name.
    if (reference < GameState::FirstUserStringId
        || reference - GameState::FirstUserStringId >= int(m_strings.size()))
        return wxString();
    return m_strings[reference - GameState::FirstUserStringId];
}

// A flag on an empty vehicle slot names no vehicle: it is not listed, so the
// next save clears it instead of passing it on to whatever fills the slot.
void GameDataBlock::ReadCompanies()
{
    m_companies.reserve(GameState::CompanyCount);
    for (size_t i = 0; i < GameState::CompanyCount; ++i) {
        // The stride depends on the layout: company 1 starts at 0x14914 in the newer one and at
        // 0x14734 in the older.
        const size_t offset = GameState::CompaniesOffset + i * m_layout->companyStride;
        m_companies.emplace_back(this, offset, CompanyName(ReaderAt(m_data, offset).U16LE()));
        m_companies.back().ReadVehicleFlags(m_data.data() + offset + GameState::VehicleFlagsOffset, m_objectTable);
        m_companies.back().ReadVehicleTypes(ReaderAt(m_data, offset + GameState::VehicleTypesOffset).U16LE());
    }
}

void GameDataBlock::UpdateVehicleFlags(const ObjDataListBlock& objectTable)
{
    for (CompanyRecord& company : m_companies) {
        // A set spares a walk through the whole name list for each slot.
        const std::unordered_set<wxString, NameHash> vehicles(company.GetVehicles().begin(),
                                                              company.GetVehicles().end());
        for (size_t k = 0; k < CompanyRecord::VehicleSlots; ++k) {
            const size_t slot = FirstVehicleSlot + k;
            // A name that no vehicle slot holds simply sets no flag, and one held by two slots
            // flags both.
            const bool flagged = slot < objectTable.GetSlotCount() && !objectTable.GetSlotName(slot).empty()
                                 && vehicles.count(objectTable.GetSlotName(slot));
            company.m_vehicleFlags[k] = flagged ? 1 : 0;
        }
    }
}

// Without this a company given its first ship could not build ships until the
// game happened to recompute the mask.
void GameDataBlock::UpdateVehicleTypes(const ObjDataListBlock& objectTable)
{
    const ObjectCatalogue& catalogue = objectTable.GetCatalogue();
    for (CompanyRecord& company : m_companies) {
        // An untouched company keeps its mask bit for bit, even where it differs from what its
        // flagged vehicles would give.
        if (!company.VehiclesChangedSinceRead()) {
            company.m_vehicleTypes = company.GetVehicleTypesAsRead();
            continue;
        }
        // The mask is built afresh, so denying the last vehicle of a type also clears that type's
        // bit. Flagged vehicles of types 0 and 3 give 0x0009.
        unsigned types = 0;
        bool unknown = false;
        for (size_t k = 0; k < CompanyRecord::VehicleSlots; ++k) {
            const size_t slot = FirstVehicleSlot + k;
            if (!company.m_vehicleFlags[k] || slot >= objectTable.GetSlotCount())
                continue;
            const ObjDataFile* entry = catalogue.FindObject(objectTable.GetSlotName(slot));
            const int type = entry ? entry->GetVehicleType() : -1;
            if (type >= 0 && type < GameState::VehicleTypeBits)
                types |= 1u << type;
            else
                unknown = true;
        }
        // The type of an unknown vehicle may be one of the bits read, so none of them is dropped:
        // a known type 0 and a mask read as 0x0004 give 0x0005.
        if (unknown)
            types |= company.GetVehicleTypesAsRead();
        company.m_vehicleTypes = uint16_t(types);
    }
}

void GameDataBlock::UpdateData()
{
    for (CompanyRecord& company : m_companies) {
        company.StoreVehicleFlags();
        company.StoreVehicleTypes();
    }
}
