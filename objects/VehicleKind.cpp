/*
 * Works out a vehicle's kind from its mode, reading type and flags for road vehicles only. The
 * catalogue overload screens the entry, then passes its three values to the numeric one.
 */
#include "objects/VehicleKind.h"

#include "objects/ObjDataFile.h"
#include "objects/ObjectClass.h"

namespace {

// These values are compared directly with the mode in the vehicle's data, so they must not be
// renumbered.
enum Mode { RailMode = 0, RoadMode = 1, AirMode = 2, WaterMode = 3 };

}  // namespace

VehicleKind VehicleKindOf(int mode, int type, int flags)
{
    switch (mode) {
    case RailMode:
        return VehicleKind::Rail;
    // Type 3 with flags 0 gives Tram; type 3 with flags 0x200 gives Road.
    case RoadMode:
        // A vehicle free to take any road is a bus or a lorry, whatever its type says.
        return type == VehicleTypeTram && !(flags & VehicleAnyRoadType) ? VehicleKind::Tram : VehicleKind::Road;
    case AirMode:
        return VehicleKind::Air;
    case WaterMode:
        return VehicleKind::Water;
    default:
        return VehicleKind::Unknown;
    }
}

VehicleKind VehicleKindOf(const ObjDataFile& entry)
{
    // A negative mode means no vehicle data was read.
    if (entry.GetObjectClass() != VehicleClass || entry.GetVehicleMode() < 0)
        return VehicleKind::Unknown;
    return VehicleKindOf(entry.GetVehicleMode(), entry.GetVehicleType(), entry.GetVehicleFlags());
}

wxString VehicleKindName(VehicleKind kind)
{
    switch (kind) {
    case VehicleKind::Rail:
        return "rail";
    case VehicleKind::Road:
        return "road";
    case VehicleKind::Tram:
        return "tram";
    case VehicleKind::Air:
        return "air";
    case VehicleKind::Water:
        return "water";
    case VehicleKind::Unknown:
        break;
    }
    return wxString();
}
