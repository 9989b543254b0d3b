#pragma once

#include <wx/string.h>

class ObjDataFile;

// What a vehicle runs on, as a player sorts vehicles: the game's transport
// mode, with the road vehicles that the game files as trams told apart.
enum class VehicleKind { Unknown, Rail, Road, Tram, Air, Water };

constexpr int VehicleKindCount = 6;

// Where a vehicle's data keeps what the kind is worked out from.
constexpr size_t VehicleModeOffset = 2;  // B(2): 0 rail, 1 road, 2 air, 3 water
constexpr size_t VehicleFlagsOffset = 0xE0;  // W(224)
// The flag of a road vehicle that runs on any road: never a tram's.
constexpr int VehicleAnyRoadType = 0x200;
// B(3), the type the game files a vehicle under; 3 is its trams.
constexpr int VehicleTypeTram = 3;

// The kind from the vehicle's mode, type and flags; Unknown for a mode the
// game does not have.
VehicleKind VehicleKindOf(int mode, int type, int flags);
// The kind of a catalogue entry; Unknown for anything but a vehicle whose
// data was read.
VehicleKind VehicleKindOf(const ObjDataFile& entry);
// "rail", "road", "tram", "air", "water"; empty for Unknown.
wxString VehicleKindName(VehicleKind kind);
